// What the five story panels show: still pictures of the squirrel, its acorns, birds and
// spiders (night panels with stars and a moon, the last panel with a tree). Nothing on a
// panel moves; the whole strip does.
#include <vector>

#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frontend/IntroScene.h"
#include "frontend/ScreenKit.h"
#include "state/GameData.h"

namespace {

// Out of 255, so the stars are about 70 percent opaque.
constexpr int kStarOpacity = 180;

float s() { return GameData.Scale; }
// Turns design points into screen units: at(50, 45) with a Scale of 2 gives {100, 90}.
engine::Vec2 at(float x, float y) { return {x * s(), y * s()}; }

// The remainder of a random draw, 0 when the range is empty.
int randomBelow(int range) {
    // A range of 7 gives 0 to 6. The check also stops negative ranges, which the unsigned cast
    // would turn into huge ones.
    return range > 0 ? static_cast<int>(engine::Random::next32() % static_cast<uint32_t>(range)) : 0;
}

// Acorn comes first and is the default, so table entries that name no kind are acorns. A new kind
// also needs a case in fillPanel(), which uses the sprite straight after its switch.
enum class Kind { Acorn, BigAcorn, CutAcorn, Picture, Squirrel, BlueBird, BlackSpider };

// One picture of a panel, in design points.
struct PanelPicture {
    // The panel tables name only the fields that differ from these defaults. Designated
    // initializers must follow the declaration order, so moving a field here breaks the tables
    // that use it.
    Kind kind = Kind::Acorn;
    float x = 0, y = 0;
    int z = 5;
    // Goes into the frame name of a squirrel, bird or spider and counts from 1; the other kinds
    // ignore it.
    int frame = 1;
    // Read for Kind::Picture only, which must set it.
    const char* picture = nullptr;
    bool flip = false;
    float scale = 1;
    float rotation = 0;
    bool carriesAcorn = false;
};

using Panel = std::vector<PanelPicture>;

// The pile's left end: an acorn cut at the panel's left edge.
engine::Sprite* makeCutAcorn() {
    engine::Sprite* acorn = makePicture("acorn_icon.png");
    const engine::Size size = acorn->contentSize();
    const int w = static_cast<int>(size.width);
    acorn->setTextureRect({20, 0, w - 20 * s(), size.height});
    // Anchored at its left middle, so a table x of 0 puts the cut side exactly on the panel's
    // edge. With a centred anchor half of the acorn would hang outside.
    acorn->setAnchorPoint({0, 0.5f});
    return acorn;
}

// The acorn becomes a child of the bird, so it shrinks and turns with it: on a bird at 0.7 it
// appears at 0.7 * 0.9 = 0.63. At z -1 the bird covers its top.
void addCarriedAcorn(engine::Sprite* bird) {
    engine::Sprite* acorn = makePicture("acorn_icon.png");
    acorn->setRotation(-45);
    acorn->setScale(0.9f);
    acorn->setPosition(at(8, -12));
    bird->addChild(acorn, -1);
}

// Makes the sprites of one table and hangs them on the panel. A higher z is drawn in front, and
// entries with the same z are drawn in table order, so reordering a table can change what covers
// what.
void fillPanel(IntroScene& intro, engine::Layer* panel, const Panel& pictures) {
    for (const PanelPicture& p : pictures) {
        const engine::Vec2 position = at(p.x, p.y);
        engine::Sprite* sprite = nullptr;
        switch (p.kind) {
            case Kind::Acorn: sprite = makePicture("acorn_icon.png"); break;
            case Kind::BigAcorn: sprite = makePicture("acorn.png"); break;
            case Kind::CutAcorn: sprite = makeCutAcorn(); break;
            case Kind::Picture: sprite = makePicture(p.picture); break;
            case Kind::Squirrel: sprite = intro.addSquirrel(position, p.frame); break;
            case Kind::BlueBird: sprite = intro.addBlueBird(position, p.frame); break;
            case Kind::BlackSpider: sprite = intro.addBlackSpider(position, p.frame); break;
        }
        // The creature makers already received this position; for the acorns and plain pictures
        // this is the only place that sets it.
        sprite->setPosition(position);
        if (p.flip) sprite->setFlipX(true);
        // Exact comparison is enough here, because the values are either the default or literals
        // from the tables.
        if (p.scale != 1) sprite->setScale(p.scale);
        if (p.rotation != 0) sprite->setRotation(p.rotation);
        if (p.carriesAcorn) addCarriedAcorn(sprite);
        panel->addChild(sprite, p.z);
    }
}

// Null when the panel has no child with the tag or when that child is not a layer, so callers have
// to check.
engine::Layer* lowerBand(engine::Layer* panel) {
    return dynamic_cast<engine::Layer*>(panel->childByTag(IntroScene::kLowerBandTag));
}

// Night panels: the stars and the moon go on the lower sky band.
void addNightSky(IntroScene& intro, engine::Layer* panel) {
    // The range is already in screen units, as addStars() expects. Without a lower band the panel
    // gets neither stars nor moon.
    if (engine::Layer* band = lowerBand(panel))
        intro.addStars(kStarOpacity, band, static_cast<int>(340 * s()));
}

// The last panel's tree stands in its ground strip, the trunk behind the ground.
void addTree(engine::Layer* panel) {
    engine::Layer* band = lowerBand(panel);
    engine::Node* ground = band ? band->childByTag(IntroScene::kGroundTag) : nullptr;
    // The ground strip is looked up inside the lower band; when either is absent the panel simply
    // has no tree.
    if (!ground) return;
    // The full width is read from a separate picture that is never added to the panel. It sets
    // both the trunk's cut and the start of the branch.
    const float tw = makePicture("trunk.png")->boundingBox().size.width;
    const float ph = panel->contentSize().height;
    engine::Sprite* trunk = makePicture("trunk.png");
    trunk->setTextureRect({0, 0, tw, ph});
    // The trunk is cut to the panel's height and centred on half of it, so it spans 0 to ph in the
    // ground's space.
    trunk->setPosition(185 * s(), ph / 2);
    ground->addChild(trunk, -1);

    engine::Sprite* branch = makePicture("branch10.png");
    branch->setAnchorPoint({0, 0.5f});
    // Anchored at its left end, the branch grows from the middle of the trunk. The cast drops the
    // fraction: a trunk 101 wide puts it at 50.
    branch->setPosition(static_cast<float>(static_cast<int>(tw / 2)), 270 * s());
    trunk->addChild(branch);

    engine::Sprite* acorn = makePicture("acorn_icon.png");
    acorn->setRotation(-58);
    acorn->setPosition(at(110, -10));
    branch->addChild(acorn, -1);
}

}  // namespace

// Gives a still sprite, since no action is run on it. The position must already be scaled, and the
// frame has to exist in the sheet; the panels use 1 to 4.
engine::Sprite* IntroScene::addSquirrel(engine::Vec2 position, int frame) {
    return makeDecorCreature("squirrel1.plist", string_format("sqrl1_%d.png", frame), position, 1, false);
}

engine::Sprite* IntroScene::addBlueBird(engine::Vec2 position, int frame) {
    return makeDecorCreature("bird_blue.plist", string_format("flyB%d.png", frame), position, 1, false);
}

// The panels use frames 1 and 2 only.
engine::Sprite* IntroScene::addBlackSpider(engine::Vec2 position, int frame) {
    return makeDecorCreature("spider_black.plist", string_format("spiderB%d.png", frame), position, 1,
                             false);
}

void IntroScene::addStars(int opacity, engine::Layer* parent, int xRange) {
    const engine::Size size = parent->contentSize();
    const float w = size.width, h = size.height;
    // One star for each 32 by 170 design points of the band. At Scale 1 a band of 480 by 320 gives
    // 153600 / 32 / 170 = 28.2, so 28 stars. Dividing by the scale twice keeps the number steady
    // when the band grows with it.
    const int count = static_cast<int>((w * h / (32 * s())) / (170 * s()));
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(10 * s() + randomBelow(xRange));
        // Stars start just below the band's middle and go well above its top. With h = 160 and
        // Scale 1, y runs from 80 + 0 - 10 = 70 to 80 + 239 - 10 = 309.
        const int y = static_cast<int>((static_cast<int>(h / 2) + randomBelow(static_cast<int>(1.5f * h))) -
                                       10 * s());
        // 4 to 10, which becomes a scale of 0.4 to 1.0.
        const int k = 4 + randomBelow(7);
        engine::Sprite* star = makePicture("star.png");
        star->setPosition(static_cast<float>(x), static_cast<float>(y));
        star->setScale(k * 0.1f);
        // The opacity must be within 0 to 255; the cast wraps larger values, so 300 would come out
        // as 44.
        star->setOpacity(static_cast<uint8_t>(opacity));
        parent->addChild(star, -1);
    }
    engine::Sprite* moon = makePicture("moon.png");
    moon->setPosition(at(260, 230));
    // Added once per call and even when no star fits. Its z of 0 keeps it in front of the stars at
    // -1.
    parent->addChild(moon, 0);
}

// The acorn pile rises in z as well as in height: the cut acorn at the edge has 5, the top one at
// (60, 140) has 8, so upper acorns overlap lower ones.
void IntroScene::setupScene1(engine::Layer* panel) {
    addNightSky(*this, panel);
    fillPanel(*this, panel,
              {
                  {.x = 50, .y = 45, .z = 6},
                  {.x = 90, .y = 50, .z = 6},
                  {.x = 70, .y = 80, .z = 6},
                  {.x = 120, .y = 45, .z = 6},
                  {.x = 100, .y = 85, .z = 6},
                  {.x = 80, .y = 115, .z = 7},
                  {.x = 60, .y = 140, .z = 8},
                  {.x = 50, .y = 115, .z = 6},
                  {.kind = Kind::CutAcorn, .x = 0, .y = 45, .z = 5},
                  {.x = 32, .y = 80, .z = 5},
                  {.x = 210, .y = 60, .z = 5, .flip = true},
                  {.kind = Kind::Squirrel, .x = 260, .y = 60, .z = 6, .frame = 1},
                  {.kind = Kind::BlueBird, .x = 180, .y = 195, .z = 5, .frame = 1, .flip = true, .scale = 0.6f},
                  {.kind = Kind::BlueBird, .x = 260, .y = 255, .z = 5, .frame = 3, .flip = true, .scale = 0.5f},
              });
}

// The pile repeats the first panel's coordinates without its two top acorns, so a change to one
// table usually belongs in the other too. The spider at (50, 45) has z 5 and sits behind the acorn
// at the same spot, which has z 6.
void IntroScene::setupScene2(engine::Layer* panel) {
    addNightSky(*this, panel);
    fillPanel(*this, panel,
              {
                  {.kind = Kind::Picture, .x = 270, .y = 56, .z = 5, .picture = "pop.png"},
                  {.x = 50, .y = 45, .z = 6},
                  {.x = 90, .y = 50, .z = 6},
                  {.x = 70, .y = 80, .z = 6},
                  {.x = 120, .y = 45, .z = 6},
                  {.x = 100, .y = 85, .z = 6},
                  {.x = 50, .y = 115, .z = 6},
                  {.kind = Kind::CutAcorn, .x = 0, .y = 45, .z = 5},
                  {.x = 32, .y = 80, .z = 5},
                  {.kind = Kind::Squirrel, .x = 235, .y = 65, .z = 6, .frame = 4, .flip = true},
                  {.kind = Kind::BlueBird, .x = 120, .y = 185, .z = 5, .frame = 1, .flip = true, .rotation = -45},
                  {.kind = Kind::BlueBird, .x = 270, .y = 255, .z = 5, .frame = 3, .scale = 0.7f, .carriesAcorn = true},
                  {.kind = Kind::BlackSpider, .x = 90, .y = 115, .z = 5, .frame = 1, .rotation = -10},
                  {.kind = Kind::BlackSpider, .x = 50, .y = 45, .z = 5, .frame = 2},
                  {.kind = Kind::BlackSpider, .x = 290, .y = 52, .z = 5, .frame = 1, .flip = true},
              });
}

// A rotation of 180 puts the spiders on their backs. The one at (220, 50) has z 5 and is partly
// covered by the acorn at (210, 45) with z 6.
void IntroScene::setupScene3(engine::Layer* panel) {
    addNightSky(*this, panel);
    fillPanel(*this, panel,
              {
                  {.kind = Kind::BigAcorn, .x = 50, .y = 35, .z = 5},
                  {.kind = Kind::BigAcorn, .x = 90, .y = 45, .z = 5},
                  {.kind = Kind::BigAcorn, .x = 75, .y = 40, .z = 5},
                  {.kind = Kind::BigAcorn, .x = 275, .y = 55, .z = 6, .rotation = -45},
                  {.kind = Kind::BigAcorn, .x = 210, .y = 45, .z = 6, .rotation = -25},
                  {.kind = Kind::Squirrel, .x = 160, .y = 65, .z = 5, .frame = 2, .flip = true},
                  {.kind = Kind::BlueBird, .x = 100, .y = 185, .z = 5, .frame = 1, .rotation = -10, .carriesAcorn = true},
                  {.kind = Kind::BlueBird, .x = 240, .y = 245, .z = 5, .frame = 4, .scale = 0.7f, .carriesAcorn = true},
                  {.kind = Kind::BlueBird, .x = 300, .y = 255, .z = 5, .frame = 2, .scale = 0.5f, .carriesAcorn = true},
                  {.kind = Kind::BlackSpider, .x = 220, .y = 50, .z = 5, .frame = 1, .rotation = 180},
                  {.kind = Kind::BlackSpider, .x = 50, .y = 45, .z = 5, .frame = 2, .rotation = 180},
                  {.kind = Kind::BlackSpider, .x = 300, .y = 45, .z = 5, .frame = 1, .flip = true, .rotation = 180},
                  {.kind = Kind::BlackSpider, .x = 110, .y = 55, .z = 5, .frame = 2, .rotation = 180},
              });
}

// The only panel that adds neither a night sky nor a tree, so it does not look for the lower band.
void IntroScene::setupScene4(engine::Layer* panel) {
    fillPanel(*this, panel,
              {
                  {.kind = Kind::BigAcorn, .x = 160, .y = 165, .z = 6, .rotation = -25},
                  {.kind = Kind::Squirrel, .x = 70, .y = 105, .z = 5, .frame = 4, .flip = true, .rotation = -30},
                  {.kind = Kind::BlueBird, .x = 230, .y = 185, .z = 5, .frame = 1},
                  {.kind = Kind::BlackSpider, .x = 240, .y = 55, .z = 5, .frame = 1},
                  {.kind = Kind::BlackSpider, .x = 150, .y = 45, .z = 5, .frame = 2},
              });
}

void IntroScene::setupScene5(engine::Layer* panel) {
    // The tree hangs in the ground strip and not on the panel itself, so the z values in the table
    // below do not order the pictures against it; the z of the lower band does.
    addTree(panel);
    fillPanel(*this, panel,
              {
                  {.kind = Kind::Picture, .x = 110, .y = 155, .z = 6, .picture = "pow.png"},
                  {.kind = Kind::Picture, .x = 300, .y = 90, .z = 5, .picture = "bam.png"},
                  {.kind = Kind::Picture, .x = 240, .y = 185, .z = 5, .picture = "pop.png"},
                  {.kind = Kind::BigAcorn, .x = 275, .y = 55, .z = 6, .rotation = -45},
                  {.kind = Kind::BigAcorn, .x = 210, .y = 165, .z = 6, .rotation = -25},
                  {.kind = Kind::Squirrel, .x = 125, .y = 65, .z = 5, .frame = 3, .flip = true, .rotation = -20},
                  {.kind = Kind::BlueBird, .x = 100, .y = 185, .z = 5, .frame = 1, .flip = true, .rotation = 20},
                  {.kind = Kind::BlueBird, .x = 70, .y = 255, .z = 5, .frame = 2, .flip = true},
                  {.kind = Kind::BlackSpider, .x = 200, .y = 185, .z = 5, .frame = 1, .rotation = 70},
                  {.kind = Kind::BlackSpider, .x = 50, .y = 45, .z = 5, .frame = 2},
                  {.kind = Kind::BlackSpider, .x = 300, .y = 55, .z = 5, .frame = 1, .flip = true},
              });
}
