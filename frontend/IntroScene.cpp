// The story introduction: the strip of panels, its timed slide, the Skip button and the
// start of the first level. The panels' contents are in StoryPanels.cpp.
#include "frontend/IntroScene.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frontend/ScreenKit.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

namespace {

constexpr engine::Color4B kBackground{255, 247, 215, 255};
constexpr engine::Color4B kFrameColour{0, 0, 0, 255};
constexpr engine::Color4B kNightTop{30, 30, 61, 255};
constexpr engine::Color4B kNightMiddle{45, 65, 120, 255};
constexpr engine::Color4B kNightBottom{109, 150, 173, 255};
constexpr engine::Color4B kDayTop{45, 202, 202, 255};
constexpr engine::Color4B kDayMiddle{185, 213, 158, 255};
constexpr engine::Color4B kDayBottom{249, 241, 149, 255};

constexpr float kSlide = 2.0f;
constexpr int kHillOverlap = 12;
constexpr int kStoryWorld = 1;

float s() { return GameData.Scale; }
engine::Size window() { return engine::Director::instance().windowSize(); }

// The panel places are summed in single precision and truncated, so that every panel lands
// on a whole pixel and the strip stops exactly under each panel's middle.
int advance(int from, double product, int gap) {
    // Used for both the panel places and the strip's stops, so the two truncate alike: from 100, a
    // product of 50.7 and a gap of 16 give 166.
    return static_cast<int>(static_cast<float>(from) + static_cast<float>(product) +
                            static_cast<float>(gap));
}

engine::FiniteTimeAction* slideTo(float hold, int x) {
    // The strip moves left to bring later panels into view, hence the negative x.
    return engine::Sequence::create(engine::Delay::create(hold),
                                    engine::MoveTo::create(kSlide, {-static_cast<float>(x), 0}));
}

// The strip, panel by panel: its contents, its sky, and the strip's stop under it. Each stop
// is the one before plus `advance` window widths (times the panel scale) and the gap; the
// strip holds `hold` seconds there before sliding on to the next. The first panel's stop is
// only where the second's is counted from: the strip starts at 0.
struct StoryPanel {
    void (IntroScene::*setup)(engine::Layer* panel);
    bool night;
    double advance;
    float hold;
};

constexpr StoryPanel kStoryPanels[] = {
    {&IntroScene::setupScene1, true, 0.25, 0},
    {&IntroScene::setupScene2, true, 0.375, 3.0f},
    {&IntroScene::setupScene3, true, 0.75, 2.0f},
    {&IntroScene::setupScene4, false, 0.75, 2.0f},
    {&IntroScene::setupScene5, false, 0.75, 2.0f},
};

// One "Skip" image: an invisible arrow carrying a black shadow and the label.
engine::Sprite* makeSkipImage(engine::Size& labelSize) {
    engine::Sprite* image = makePicture("backArrow.png");
    image->setOpacity(0);
    const std::string font = GameData.GetFontPath(eFontMedium);
    engine::BitmapLabel* shadow = engine::BitmapLabel::create("Skip", font);
    shadow->setAnchorPoint({0, -0.25f});
    shadow->setColor(engine::Color3B(0, 0, 0));
    shadow->setScale(1.05f);
    shadow->setPosition(-s(), -2 * s());
    image->addChild(shadow);
    engine::BitmapLabel* label = engine::BitmapLabel::create("Skip", font);
    label->setAnchorPoint({0, -0.25f});
    label->setPosition(0, 0);
    image->addChild(label);
    // Hands back the label's unscaled size, since the arrow picture's own size says nothing about
    // the text; addPlayButtons sizes the button from it.
    labelSize = label->contentSize();
    return image;
}

}  // namespace

IntroScene* IntroScene::create() { return engine::createWith<IntroScene>(); }

engine::Scene* IntroScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, only an empty one.
    if (IntroScene* layer = IntroScene::create()) scene->addChild(layer);
    return scene;
}

void IntroScene::useNightColours() {
    skyTop = kNightTop;
    skyMiddle = kNightMiddle;
    skyBottom = kNightBottom;
}

void IntroScene::useDayColours() {
    skyTop = kDayTop;
    skyMiddle = kDayMiddle;
    skyBottom = kDayBottom;
}

bool IntroScene::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    // The menu tune the level menu started keeps playing; only its volume follows the settings.
    engine::AudioEngine::instance().setMusicVolume(settingsMusicVolume());

    const double W = window().width;
    addChild(engine::ColorLayer::create(kBackground), 0);
    stripLayer = engine::Layer::create();
    addChild(stripLayer, 0);

    hillStyle = 1;
    panelScale = kPanelScale;
    panelGap = static_cast<int>(16 * s());

    std::vector<engine::FiniteTimeAction*> slides;
    int stop = 0;
    for (size_t i = 0; i < std::size(kStoryPanels); ++i) {
        const StoryPanel& panel = kStoryPanels[i];
        if (panel.night) useNightColours();
        else useDayColours();
        (this->*panel.setup)(addScene(0.75f, 1));
        if (i == 0) {
            stop = static_cast<int>(W * panel.advance * panelScale);
        } else {
            stop = advance(stop, W * panel.advance * panelScale, panelGap);
            slides.push_back(slideTo(panel.hold, stop));
        }
    }

    addPlayButtons();

    slides.push_back(engine::CallWithNode::create(this, &IntroScene::showPlayButton));
    stripLayer->runAction(engine::Sequence::create(slides));
    return true;
}

engine::Layer* IntroScene::addScene(float widthFactor, float heightFactor) {
    const engine::Size win = window();
    const float width = win.width * widthFactor;

    engine::Layer* panel = engine::Layer::create();
    panel->setContentSize(win);
    stripLayer->addChild(panel, 0);

    // The black layer is 4 scaled points larger than the panel and shifted by 2, which leaves an
    // even border on every side when heightFactor is 1.
    engine::ColorLayer* frame = engine::ColorLayer::create(kFrameColour, width + 4 * s(),
                                                           win.height * heightFactor + 4 * s());
    frame->setPosition(-2 * s(), -2 * s());
    panel->addChild(frame, -1);

    engine::GradientLayer* upper = engine::GradientLayer::create(skyTop, skyMiddle);
    upper->setContentSize({width, 0.5f * win.height});
    upper->setPosition(0, 0.5f * win.height);
    panel->addChild(upper, 0);

    // Both gradients use skyMiddle where they touch, so the sky shows no seam at half height.
    engine::GradientLayer* lower = engine::GradientLayer::create(skyMiddle, skyBottom);
    lower->setContentSize({width, 0.5f * win.height});
    lower->setPosition(0, 0);
    panel->addChild(lower, 1, kLowerBandTag);

    // The raised far row is added first so that the nearer row is drawn over it; the ground, at a
    // higher z, covers the feet of both.
    addMountains(engine::Color3B(10, 155, 20), 2, 20, lower);
    addMountains(engine::Color3B(5, 110, 13), 1, 0, lower);

    engine::Sprite* ground = makePicture("ground.png");
    const int g = static_cast<int>(ground->boundingBox().size.height);
    // Cuts 13 scaled points off the ground's height, and never goes below zero for a very low
    // picture.
    ground->setTextureRect({0, 0, width, std::max(0.0f, g - 13 * s())});
    ground->setAnchorPoint({0, 0});
    ground->setPosition(0, 0);
    lower->addChild(ground, 1, kGroundTag);

    panel->setScale(panelScale);
    panel->setPosition(static_cast<float>(nextPanelX), 0);
    nextPanelX = advance(nextPanelX, width * panelScale, panelGap);
    return panel;
}

// The colour argument is ignored; the hills get their tint from adjustSpriteBrightness. Kind 1
// draws from hill19 to hill24, any other kind from hill43 to hill48.
void IntroScene::addMountains(engine::Color3B, int kind, int yOffset, engine::Layer* parent) {
    const int width = static_cast<int>(parent->contentSize().width);
    const int first = kind == 1 ? 19 : 43;
    const float y = yOffset + 4 * s() + (kind == 2 ? 28 * s() : 0);
    // Starting 30 or more units left of the edge means the row opens with a cut hill, at a
    // different point in each panel.
    float x = -(static_cast<float>(engine::Random::next32() % 30) + 30 * s());

    engine::Layer* hills = engine::Layer::create();
    hills->setAnchorPoint({0.5f, 0});
    hills->setContentSize({static_cast<float>(width), window().height});
    parent->addChild(hills, 0);

    int last = 0;
    while (x < width) {
        int n;
        // Draws again until the picture differs from the previous one; last starts at 0, which no
        // picture number equals, so the first draw is accepted.
        do {
            n = first + static_cast<int>(engine::Random::next32() % 6);
        } while (n == last);
        last = n;
        const std::string name = string_format("hill%d.png", n);
        engine::Sprite* piece = makePicture(name);
        const float hw = piece->boundingBox().size.width;
        const float hh = static_cast<float>(static_cast<int>(piece->boundingBox().size.height));
        // A missing picture has no width and would never get the row across.
        if (hw <= 0) {
            engine::log("intro: hill picture \"%s\" missing, row left short", name.c_str());
            break;
        }

        if (x < 0) {
            // Keeps only the part inside the panel: a 100-wide hill at x -40 shows its last 60
            // units, placed at 0.
            const int v = hw + x < width ? static_cast<int>(hw + x) : width;
            piece->setTextureRect({-x, 0, static_cast<float>(v), hh});
            piece->setPosition(0, y);
        } else if (x > 0 && x + hw > width && x < width) {
            piece->setTextureRect({0, 0, static_cast<float>(static_cast<int>(width - x)), hh});
            piece->setPosition(x, y);
            // Moves x well past the edge so the loop ends after this cut piece, whatever the step
            // below adds.
            x = 2.0f * width;
        } else {
            piece->setPosition(x, y);
        }
        adjustSpriteBrightness(piece);
        piece->setAnchorPoint({0, 0});
        hills->addChild(piece, 1);

        const float stepX = piece->boundingBox().size.width - kHillOverlap * s();
        x += stepX;
        // Without this exit a piece no wider than the overlap would stall the row forever. The cut
        // last piece may be that narrow too, but x is already past the width, so it is not
        // reported.
        if (stepX <= 0 && x < width) {
            engine::log("intro: hill picture \"%s\" too narrow, row left short", name.c_str());
            break;
        }
    }
}

void IntroScene::adjustSpriteBrightness(engine::Sprite* sprite) {
    const int m = (skyMiddle.r + skyMiddle.g + skyMiddle.b) / 3;
    const engine::Color3B colour = sprite->color();
    const int c = (colour.r + colour.g + colour.b) / 3;
    // Dims hills to suit the sky. For a white sprite, the night middle averages 76 and gives grey
    // 138; the day middle averages 185 and would exceed 1, so it is capped and stays white. A
    // black sprite skips the division by zero.
    double k = c > 0 ? static_cast<double>(m) / c / 0.55 : 1.0;
    k = std::min(k, 1.0);
    const auto grey = static_cast<unsigned char>(k * 255);
    sprite->setColor(engine::Color3B(grey, grey, grey));
}

void IntroScene::addPlayButtons() {
    engine::Size labelSize;
    engine::Sprite* normal = makeSkipImage(labelSize);
    engine::Sprite* selected = makeSkipImage(labelSize);
    engine::SpriteMenuItem* skip = engine::SpriteMenuItem::create(
        normal, selected, [this](engine::Ref* sender) { onPlay(sender); });
    if (!skip) return;
    // Makes the button's area 1.3 times the label in each direction, so that it is easier to hit
    // than the bare text.
    skip->setContentSize({labelSize.width * 1.3f, labelSize.height * 1.3f});
    skip->setScale(1.2f);
    skip->setTag(kSkipItemTag);

    engine::Menu* menu = engine::Menu::create(skip);
    menu->alignHorizontally(50 * s());
    const engine::Size win = window();
    menu->setPosition(win.width - 60 * s(), win.height - 28 * s());
    addChild(menu, 1, kSkipMenuTag);
}

// ---- touches: the story takes every touch the Skip button leaves, and ignores it ----

void IntroScene::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

bool IntroScene::touchBegan(engine::Touch*) { return true; }
void IntroScene::touchMoved(engine::Touch*) {}
void IntroScene::touchEnded(engine::Touch*) {}
void IntroScene::touchCancelled(engine::Touch*) {}

// ---- the level start ----

int IntroScene::levelToStart() {
    SQLiteDatabase* db = GameData.Database;
    // Without a database, or before level1_played has risen above 0, the story leads to level 0;
    // afterwards it leads to level 1.
    const int played = db ? db->GetVarAsInt("level1_played", 0) : 0;
    return played > 0 ? 1 : 0;
}

void IntroScene::startLevel() {
    if (started) return;
    started = true;
    GameData.CurrentLevel = levelToStart();
    GameData.CurrentWorld = kStoryWorld;
    switchToScene(LevelScene::scene(levelpaths::path(kStoryWorld, GameData.CurrentLevel)));
}

void IntroScene::onPlay(engine::Ref*) { startLevel(); }

void IntroScene::showPlayButton(engine::Node*) { startLevel(); }
