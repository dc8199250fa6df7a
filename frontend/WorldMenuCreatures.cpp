// The creatures on the adventure signs: walkers that slide out and back, patrolling
// spiders, hopping bees and still pictures, all in the sign item's own space.
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "frontend/ScreenKit.h"
#include "frontend/WorldMenuScene.h"
#include "state/GameData.h"

namespace {

// Shared by the walkers, spiders, bees and still pictures of the signs.
constexpr float kCreatureScale = 0.75f;

float s() { return GameData.Scale; }
engine::Vec2 at(float x, float y) { return {x * s(), y * s()}; }

// The walkers below fill this by position, without field names, so fields must not be reordered or
// inserted in the middle.
struct WalkerSpec {
    const char* sheet;
    const char* frame;
    engine::Vec2 start;  // design points
    bool flipped;
    float outDx;         // design points
    // True holds the creature at the far end before it returns; false lets it return at once and
    // rest at its start.
    bool pauseBeforeBack;
    float outSeconds, backSeconds, pauseSeconds;
    float startDelay;
};

// Both moves go to absolute points, so the creature ends exactly on its start however often the
// steps run. The start is scaled here, and callers pass design points.
engine::Sprite* makeWalker(const WalkerSpec& walker) {
    engine::Vec2 p = at(walker.start.x, walker.start.y);
    engine::Sprite* creature =
        makeDecorCreature(walker.sheet, walker.frame, p, kCreatureScale, walker.flipped);
    engine::FiniteTimeAction* out = engine::MoveTo::create(walker.outSeconds, {p.x + walker.outDx * s(), p.y});
    engine::FiniteTimeAction* back = engine::MoveTo::create(walker.backSeconds, p);
    engine::FiniteTimeAction* pause = engine::Delay::create(walker.pauseSeconds);
    if (walker.pauseBeforeBack) runDecorWalker(creature, walker.startDelay, {out, pause, back});
    else runDecorWalker(creature, walker.startDelay, {out, back, pause});
    return creature;
}

// Takes design points and scales them itself, unlike addSpider() and addBee(), which expect a
// position that is already scaled.
void addStill(engine::Node* sign, const char* picture, float x, float y, int z) {
    sign->addChild(makeDecorStill(picture, at(x, y), kCreatureScale), z);
}

}  // namespace

// Slides from x 60 to 10 in 2 seconds, darts back in half a second and rests for 2; the first run
// waits 1 second.
engine::Sprite* WorldMenuScene::addSquirrelBL() {
    return makeWalker({"squirrel1.plist", "sqrl1_1.png", {60, 30}, false, -50, false, 2, 0.5f, 2, 1});
}

// The mirror of the other squirrel: flipped, and sliding right from 185 to 235.
engine::Sprite* WorldMenuScene::addSquirrelMR() {
    return makeWalker({"squirrel1.plist", "sqrl1_1.png", {185, 80}, true, 50, false, 2, 0.5f, 2, 2});
}

// Birds do the reverse of the squirrels: a quick move out, here 190 to 240 in 1 second, a hold of
// 2 seconds in view and a slow 2 second return.
engine::Sprite* WorldMenuScene::addBlueBird() {
    return makeWalker({"bird_blue.plist", "flyB1.png", {190, 120}, false, 50, true, 1, 2, 2, 0.75f});
}

engine::Sprite* WorldMenuScene::addRedBird() {
    return makeWalker({"bird_red.plist", "flyR1.png", {55, 20}, true, -50, true, 0.75f, 2, 1.5f, 0.5f});
}

engine::Sprite* WorldMenuScene::addYellowBird() {
    return makeWalker({"bird_yellow.plist", "flyY1.png", {190, 75}, false, 50, true, 0.5f, 2, 2, 0.5f});
}

// Same timing and path as the red bird, but at height 120 instead of 20.
engine::Sprite* WorldMenuScene::addPurpleBird() {
    return makeWalker({"bird_purple.plist", "flyP1.png", {55, 120}, true, -50, true, 0.75f, 2, 1.5f, 0.5f});
}

// The code picks the two walking frames: "B" gives spiderB1.png and spiderB2.png. The position
// must already be scaled; only the walking distance is scaled here.
engine::Sprite* WorldMenuScene::addSpider(std::string sheet, std::string code,
                                          engine::Vec2 position, bool rightFirst) {
    std::string first = string_format("spider%s1.png", code.c_str());
    std::string second = string_format("spider%s2.png", code.c_str());
    engine::Sprite* spider = makeDecorCreature(sheet, first, position, kCreatureScale, false);
    constexpr float T = 4.0f;
    float dist = (rightFirst ? 200 : -200) * s();
    engine::FiniteTimeAction* out = engine::MoveTo::create(T, {position.x + dist, position.y});
    engine::FiniteTimeAction* back = engine::MoveTo::create(T, position);
    engine::FiniteTimeAction* flipOn = engine::Flip::create(true);
    engine::FiniteTimeAction* flipOff = engine::Flip::create(false);
    // The spider faces right unflipped. Walking right first, it flips at the far end; walking left
    // first, it flips before setting off. Either way the last steps leave it ready for the same
    // walk again.
    std::vector<engine::FiniteTimeAction*> walk =
        rightFirst ? std::vector<engine::FiniteTimeAction*>{out, flipOn, back, flipOff}
                   : std::vector<engine::FiniteTimeAction*>{flipOn, out, flipOff, back};
    constexpr float kStride = 0.25f;
    // The strides have to fill both legs: 2 * 4 / 0.25 = 32. The cast drops a fraction, so a
    // stride that does not divide 8 seconds evenly ends before the walk does.
    runDecorPatroller(spider, {first, second}, kStride, static_cast<unsigned>(2 * T / kStride), walk);
    return spider;
}

engine::Sprite* WorldMenuScene::addBee(engine::Vec2 position, std::string picture) {
    engine::Sprite* bee = makeDecorStill(picture, position, kCreatureScale);
    constexpr int kHops = 30;
    float step = 4 * s(), height = 2 * s();
    std::vector<engine::FiniteTimeAction*> left = decorHopLeg(position, -step, height, kHops);
    // The right leg starts where the left one ends: 30 hops of 4 design points are 120, so a bee
    // at x 180 turns at 60 and comes back to 180.
    std::vector<engine::FiniteTimeAction*> right =
        decorHopLeg({position.x - kHops * step, position.y}, step, height, kHops);
    std::vector<engine::FiniteTimeAction*> steps;
    // Copies the action pointers of a leg into the one list that is run. Each leg is appended
    // once, after the flip that turns the bee for it.
    auto append = [&steps](const std::vector<engine::FiniteTimeAction*>& leg) {
        steps.insert(steps.end(), leg.begin(), leg.end());
    };
    // Bees face left unflipped: the lower bee starts left, the upper one right.
    if (position.y < 60 * s()) {
        steps.push_back(engine::Flip::create(false));
        append(left);
        steps.push_back(engine::Flip::create(true));
        append(right);
    } else {
        steps.push_back(engine::Flip::create(true));
        append(right);
        steps.push_back(engine::Flip::create(false));
        append(left);
    }
    runDecorLoop(bee, steps);
    return bee;
}

// Adventures 1 to 6 have creatures; other numbers and a null sign add nothing. Squirrels and birds
// go in at z -1, behind the sign, so that they appear from its edge as they slide out. Spiders,
// bees and still pictures are at 0 or higher, on its face.
void WorldMenuScene::addLevelAnimations(engine::Node* sign, int adventure) {
    if (!sign) return;
    switch (adventure) {
        case 1:
            sign->addChild(addSquirrelBL(), -1);
            sign->addChild(addBlueBird(), -1);
            // At z 1 the spider passes in front of the hive, which has z 0.
            sign->addChild(addSpider("spider_black.plist", "B", at(20, 55), true), 1);
            addStill(sign, "beehive.png", 25, 80, 0);
            sign->addChild(addBee(at(180, 105), "bee.png"), 2);
            sign->addChild(addBee(at(180, 45), "bee.png"), 2);
            break;
        case 2:
            sign->addChild(addSquirrelMR(), -1);
            sign->addChild(addRedBird(), -1);
            sign->addChild(addSpider("spider_tan.plist", "T", at(20, 105), true), 0);
            // Starts at the right end and walks left first, so the two spiders move in opposite
            // directions on their rows.
            sign->addChild(addSpider("spider_tan.plist", "T", at(220, 55), false), 0);
            break;
        case 3:
            sign->addChild(addSquirrelBL(), -1);
            sign->addChild(addYellowBird(), -1);
            sign->addChild(addSpider("spider_black.plist", "B", at(20, 55), true), 0);
            addStill(sign, "spider_egg_hatched.png", 25, 131, 0);
            break;
        case 4:
            sign->addChild(addSquirrelMR(), -1);
            addStill(sign, "tan_spider_egg_hatched.png", 25, 84, 0);
            addStill(sign, "red_spider_egg_hatched.png", 219, 128, 0);
            sign->addChild(addSpider("spider_tan.plist", "T", at(20, 55), true), 0);
            sign->addChild(addSpider("spider_red.plist", "R", at(220, 155), false), 0);
            break;
        case 5:
            sign->addChild(addSquirrelBL(), -1);
            sign->addChild(addPurpleBird(), -1);
            addStill(sign, "bumble_beehive.png", 214, 76, 0);
            // The same two places as in adventure 1, so this pair also flies in opposite
            // directions.
            sign->addChild(addBee(at(180, 105), "bumble_bee.png"), 2);
            sign->addChild(addBee(at(180, 45), "bumble_bee.png"), 2);
            break;
        case 6:
            sign->addChild(addSquirrelMR(), -1);
            addStill(sign, "green_spider_egg_hatched.png", 32, 32, 0);
            sign->addChild(addSpider("spider_green.plist", "G", at(20, 105), true), 0);
            sign->addChild(addSpider("spider_green.plist", "G", at(220, 55), false), 1);
            break;
        default:
            break;
    }
}
