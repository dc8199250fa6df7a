// The story introduction: the strip's timetable, the panels' skies, hills, stars and
// pictures, the level it leads to, starting that level only once, and its touch handling.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/TouchDispatcher.h"
#include "frontend/IntroScene.h"
#include "frontend/MenuScene.h"
#include "frontend/SlidingMenuGrid.h"
#include "level/LevelScene.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontend_test::endsWith;
using frontend_test::FrontendTest;

namespace {

// A page and the four glyphs of "Skip", so that the button has a size to tap.
const char* kSkipFont =
    "common lineHeight=16 base=12 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"intro_font.png\"\n"
    "char id=83 x=0 y=0 width=9 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n"
    "char id=107 x=10 y=0 width=9 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n"
    "char id=105 x=20 y=0 width=4 height=12 xoffset=0 yoffset=2 xadvance=5 page=0\n"
    "char id=112 x=26 y=0 width=9 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n";

// Panels are compared against this width three times over: the lower sky band, the black frame
// around it (360 + 4) and the point where a hill row has to end.
constexpr float kBandWidth = 360;  // 0.75 of the 480-pixel window

// Builds the intro against small generated pictures and a fixed random source, then reaches into
// its node tree by tag, draw order, type and texture name. Tests start the scene with runIntro(),
// move time with step() or stepTo(), and read the outcome through requestedLevel() or the stored
// counters.
class IntroSceneTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // The hills of one family all get different widths, from 90 to 135 pixels. For example,
        // hill45 is 90 + 9 * 3 = 117 wide and hill47 is 90 + 9 * 5 = 135. The hill row test relies
        // on this formula, so change both together.
        for (int n : {19, 20, 21, 22, 23, 24, 43, 44, 45, 46, 47, 48})
            assets.writePng(string_format("hill%d.png", n), 90 + 9 * static_cast<uint32_t>(n % 6), 40);
        for (const char* name : {"acorn.png", "star.png", "moon.png", "pow.png", "bam.png", "branch10.png"})
            assets.writePng(name, 30, 30);
        assets.writePng("trunk.png", 40, 128);
        assets.writePng("Fonts/intro_font.png", 64, 64);
        assets.write(GameData.GetFontPath(eFontMedium), kSkipFont);
        assets.write("Adventures/1/level0.xml", frontend_test::quietLevel(0, 1));
        // The engine keeps a pointer to a member of this fixture, so TearDown has to detach it
        // before the fixture is destroyed.
        engine::Random::setBackend(&random);
    }
    void TearDown() override {
        // The base teardown runs first, while the fake random source is still installed; only then
        // is the pointer to it cleared.
        FrontendTest::TearDown();
        engine::Random::setBackend(nullptr);
    }

    IntroScene* runIntro() {
        // A fatal ASSERT can't be used here because the method returns a value. A failed start is
        // therefore recorded and null is handed back to the caller.
        IntroScene* intro = runScreen<IntroScene>(IntroScene::scene());
        EXPECT_NE(intro, nullptr);
        return intro;
    }
    // Gives the strip's children in their stored order, which the tests read as panel 1 to panel
    // 5. The cast is unchecked, so a child of the strip that is not a Layer would break every test
    // that uses this.
    std::vector<engine::Layer*> panels(IntroScene* intro) {
        std::vector<engine::Layer*> found;
        for (engine::Node* child : intro->stripLayer->children())
            found.push_back(static_cast<engine::Layer*>(child));
        return found;
    }
    static engine::Node* lowerBand(engine::Node* panel) { return panel->childByTag(IntroScene::kLowerBandTag); }
    // The first child with draw order 0 decides the result. If that child is not a gradient, the
    // answer is null and later children are not tried.
    static engine::GradientLayer* upperBand(engine::Node* panel) {
        for (engine::Node* child : panel->children())
            if (child->zOrder() == 0) return dynamic_cast<engine::GradientLayer*>(child);
        return nullptr;
    }
    // The two hill rows of a panel: far hills first.
    static std::vector<engine::Node*> hillRows(engine::Node* panel) {
        // Compares the exact type name, so classes derived from Layer, such as the gradients, do
        // not count as hill rows. Whoever adds a plain Layer to the lower band changes the number
        // of rows found here.
        return engine::test::findAll(lowerBand(panel), [](engine::Node* n) {
            return engine::test::typeName(n) == "engine::Layer";
        });
    }
    static std::vector<engine::Sprite*> stars(engine::Node* panel) {
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : lowerBand(panel)->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                if (endsWith(sprite->textureName(), "star.png")) found.push_back(sprite);
        return found;
    }
    // Looks up the menu and then the item inside it by tag. Either one being absent gives null
    // rather than a crash.
    engine::SpriteMenuItem* skipButton(IntroScene* intro) {
        engine::Node* menu = intro->childByTag(IntroScene::kSkipMenuTag);
        return menu ? dynamic_cast<engine::SpriteMenuItem*>(menu->childByTag(IntroScene::kSkipItemTag)) : nullptr;
    }
    // Takes a time counted from the start of the story, not a duration, and runs just the frames
    // still needed at 60 a second. stepTo(2.5) followed by stepTo(3) runs 150 frames and then 30.
    // Rounding the total each time keeps errors from adding up. Times have to ascend, since an
    // earlier one would give a negative frame count.
    void stepTo(double seconds) {
        long target = std::lround(seconds * 60);
        headless().stepFrames(static_cast<int>(target - framesStepped), frontend_test::kFrame);
        framesStepped = target;
    }
    // Null means either that no scene change was requested or that the requested scene has no
    // LevelScene under tag 1. Tests that need to tell these apart check requestedScene() directly.
    LevelScene* requestedLevel() {
        engine::Scene* next = requestedScene();
        return next ? dynamic_cast<LevelScene*>(next->childByTag(1)) : nullptr;
    }
    // A name that was never stored reads as 0, the same as a stored 0.
    int storeInt(const char* name) { return GameData.Database->GetVarAsInt(name, 0); }

    // Every test runs on its own fixture object, so the draws start afresh and do not depend on
    // which tests ran before.
    engine::FakeRandom random{7};
    // Counts only what stepTo() has run. A test that also calls step() has to add that frame
    // itself, and one that starts a second intro has to set this back to 0.
    long framesStepped = 0;
};

}  // namespace

// ---- the strip ----

TEST_F(IntroSceneTest, StripHoldsOnEachPanelAndEndsAtSeventeenSeconds) {
    IntroScene* intro = runIntro();
    auto strip = panels(intro);
    ASSERT_EQ(strip.size(), 5u);
    // Panels stand 349 apart. Scaled by 0.925, a 360-wide panel covers 333, which leaves 16
    // between neighbouring panels.
    const float panelX[] = {0, 349, 698, 1047, 1396};
    for (size_t i = 0; i < strip.size(); ++i) {
        EXPECT_EQ(strip[i]->position().x, panelX[i]) << "panel " << i + 1;
        EXPECT_FLOAT_EQ(strip[i]->scale(), 0.925f);
        EXPECT_EQ(strip[i]->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    }

    // Time into the story and where the strip stands then.
    const struct {
        double seconds;
        float stripX;
    } timetable[] = {
        {0, 0},      {2.5, 0},       {3, 0},      {4, -146.5f}, {5, -293},  {7, -293},     {8, -467.5f},
        {9, -642},   {11, -642},     {13, -991},  {15, -991},   {16, -1165.5f},
    };
    for (const auto& row : timetable) {
        stepTo(row.seconds);
        SCOPED_TRACE(row.seconds);
        EXPECT_NEAR(intro->stripLayer->position().x, row.stripX, 0.01);
        EXPECT_EQ(requestedScene(), nullptr);
    }

    // Stops at frame 1019, one short of the end, so that the next call runs a single frame.
    // Together they pin the level request to frame 1020 exactly.
    stepTo(17 - 1.0 / 60);
    EXPECT_EQ(requestedScene(), nullptr);
    stepTo(17);
    EXPECT_NEAR(intro->stripLayer->position().x, -1340, 0.01);
    LevelScene* level = requestedLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Adventures/1/level0");
}

// ---- the panels ----

TEST_F(IntroSceneTest, PanelsHaveTheirSkiesStarsAndPictures) {
    IntroScene* intro = runIntro();
    auto strip = panels(intro);
    ASSERT_EQ(strip.size(), 5u);
    const struct {
        // The middle colour ends the upper gradient and also starts the lower one, so the two
        // bands meet without a visible seam.
        engine::Color3B top, middle, bottom;
        uint8_t hillGrey;
        size_t stars;
        // Counts the panel's direct children with a draw order of 5 or more; whatever hangs below
        // those is not included.
        size_t pictures;
        size_t carriedAcorns;
    } expected[] = {
        {{30, 30, 61}, {45, 65, 120}, {109, 150, 173}, 138, 10, 14, 0},
        {{30, 30, 61}, {45, 65, 120}, {109, 150, 173}, 138, 10, 15, 1},
        {{30, 30, 61}, {45, 65, 120}, {109, 150, 173}, 138, 10, 13, 3},
        {{45, 202, 202}, {185, 213, 158}, {249, 241, 149}, 255, 0, 5, 0},
        {{45, 202, 202}, {185, 213, 158}, {249, 241, 149}, 255, 0, 11, 0},
    };
    for (size_t i = 0; i < strip.size(); ++i) {
        SCOPED_TRACE("panel " + std::to_string(i + 1));
        engine::Layer* panel = strip[i];
        const auto& e = expected[i];

        auto* upper = upperBand(panel);
        auto* lower = dynamic_cast<engine::GradientLayer*>(lowerBand(panel));
        ASSERT_TRUE(upper && lower);
        EXPECT_EQ(upper->startColor(), e.top);
        EXPECT_EQ(upper->endColor(), e.middle);
        EXPECT_EQ(lower->startColor(), e.middle);
        EXPECT_EQ(lower->endColor(), e.bottom);
        // The lower band is 160 high, so the upper one has to start at 160 for the two to touch.
        EXPECT_EQ(upper->position(), engine::Vec2(0, 160));
        EXPECT_EQ(lower->contentSize(), engine::Size(kBandWidth, 160));

        // The black frame is a 2-pixel border behind everything else.
        auto* frame = dynamic_cast<engine::ColorLayer*>(panel->children().front());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->zOrder(), -1);
        EXPECT_EQ(frame->position(), engine::Vec2(-2, -2));
        EXPECT_EQ(frame->contentSize(), engine::Size(kBandWidth + 4, 324));

        for (engine::Node* row : hillRows(panel))
            for (engine::Node* piece : row->children())
                EXPECT_EQ(piece->color(), engine::Color3B(e.hillGrey, e.hillGrey, e.hillGrey));

        auto panelStars = stars(panel);
        EXPECT_EQ(panelStars.size(), e.stars);
        for (engine::Sprite* star : panelStars) {
            EXPECT_EQ(star->zOrder(), -1);
            EXPECT_EQ(star->opacity(), 180);
            // The small tolerance allows for float rounding when a star lands exactly on either
            // limit of the scale range.
            EXPECT_GE(star->scale(), 0.4f - 1e-6f);
            EXPECT_LE(star->scale(), 1.0f + 1e-6f);
            EXPECT_GE(star->position().x, 10);
            EXPECT_LE(star->position().x, 349);
        }
        bool hasMoon = engine::test::findFirst(lowerBand(panel), [](engine::Node* n) {
            auto* sprite = dynamic_cast<engine::Sprite*>(n);
            return sprite && endsWith(sprite->textureName(), "moon.png");
        }) != nullptr;
        // The moon belongs to the same panels as the stars, so the star count also tells whether
        // one is expected.
        EXPECT_EQ(hasMoon, e.stars > 0);

        size_t pictures = 0, carried = 0;
        for (engine::Node* child : panel->children()) {
            // Skips the frame at -1 and the sky bands at 0, along with anything else below the
            // pictures' range of 5 to 8.
            if (child->zOrder() < 5) continue;
            ++pictures;
            EXPECT_LE(child->zOrder(), 8);
            for (engine::Node* inner : child->children()) {
                auto* acorn = dynamic_cast<engine::Sprite*>(inner);
                // A carried acorn is recognised by being a direct child of a picture, drawn behind
                // it at -1. Acorns standing in the panel itself are counted as pictures instead.
                if (acorn && inner->zOrder() == -1 && endsWith(acorn->textureName(), "acorn_icon.png")) ++carried;
            }
        }
        EXPECT_EQ(pictures, e.pictures);
        EXPECT_EQ(carried, e.carriedAcorns);
    }

    // The first panel: the squirrel by its pile, the pile's left acorn cut at the frame.
    engine::Node* squirrel = engine::test::findFirst(strip[0], [](engine::Node* n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        return sprite && sprite->frameName() == "sqrl1_1.png";
    });
    ASSERT_NE(squirrel, nullptr);
    EXPECT_EQ(squirrel->position(), engine::Vec2(260, 60));
    EXPECT_EQ(squirrel->zOrder(), 6);
    // This acorn is found by its placement alone: anchored at the middle of its left edge and put
    // at x 0, the panel's edge. Its texture rectangle starts at 20, so the leftmost 20 pixels of
    // the picture are left out.
    auto* cut = dynamic_cast<engine::Sprite*>(engine::test::findFirst(strip[0], [](engine::Node* n) {
        return n->anchorPoint() == engine::Vec2(0, 0.5f) && n->position() == engine::Vec2(0, 45);
    }));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->textureRect().origin.x, 20);
    EXPECT_EQ(cut->textureRect().size.width, 30);
}

TEST_F(IntroSceneTest, HillRowsCoverTheBandEdgeToEdgeWithoutRepeatingAPicture) {
    // The far row of the first panel: start 35 pixels left of the band, hill 45, then two
    // more draws of 45 that must be drawn again, and hill 47.
    random.script({5, 2, 2, 2, 4});
    IntroScene* intro = runIntro();
    auto strip = panels(intro);
    ASSERT_EQ(strip.size(), 5u);

    auto firstRows = hillRows(strip[0]);
    ASSERT_EQ(firstRows.size(), 2u);
    auto* first = static_cast<engine::Sprite*>(firstRows[0]->children().at(0));
    auto* second = static_cast<engine::Sprite*>(firstRows[0]->children().at(1));
    EXPECT_TRUE(endsWith(first->textureName(), "hill45.png"));
    EXPECT_EQ(first->textureRect().origin.x, 35);
    // Hill 45 is 117 pixels wide and loses the 35 that lie left of the band, so 82 remain.
    EXPECT_EQ(first->textureRect().size.width, 90 + 9 * 3 - 35);
    EXPECT_TRUE(endsWith(second->textureName(), "hill47.png"));

    for (size_t p = 0; p < strip.size(); ++p) {
        auto rows = hillRows(strip[p]);
        ASSERT_EQ(rows.size(), 2u);
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE("panel " + std::to_string(p + 1) + (r == 0 ? " far" : " near"));
            const bool far = r == 0;
            const auto& pieces = rows[r]->children();
            ASSERT_GE(pieces.size(), 2u);
            // Carries the right edge of the previous piece along the row. With the scripted draws
            // the first piece ends at 82, so the second has to start at 82 or before.
            float right = 0;
            std::string previous;
            for (size_t i = 0; i < pieces.size(); ++i) {
                auto* piece = static_cast<engine::Sprite*>(pieces[i]);
                EXPECT_EQ(piece->anchorPoint(), engine::Vec2(0, 0));
                EXPECT_EQ(piece->position().y, far ? 52 : 4);
                const std::string name = piece->textureName();
                const int n = std::stoi(name.substr(name.find("hill") + 4));
                EXPECT_GE(n, far ? 43 : 19);
                EXPECT_LE(n, far ? 48 : 24);
                // Only neighbours are compared; the same hill may come back later in the row.
                EXPECT_NE(name, previous);
                previous = name;
                if (i == 0) EXPECT_EQ(piece->position().x, 0);
                else EXPECT_LE(piece->position().x, right) << "gap before piece " << i;
                right = piece->position().x + piece->contentSize().width;
            }
            // The match is exact: the last piece has to stop at the band's edge, neither short of
            // it nor sticking out past it.
            EXPECT_EQ(right, kBandWidth);
        }
    }
}

TEST_F(IntroSceneTest, LastPanelsTreeStandsBehindItsGround) {
    IntroScene* intro = runIntro();
    engine::Node* ground = lowerBand(panels(intro).at(4))->childByTag(IntroScene::kGroundTag);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->anchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(ground->contentSize(), engine::Size(kBandWidth, 64 - 13));

    auto* trunk = dynamic_cast<engine::Sprite*>(ground->children().front());
    ASSERT_NE(trunk, nullptr);
    EXPECT_TRUE(endsWith(trunk->textureName(), "trunk.png"));
    EXPECT_EQ(trunk->zOrder(), -1);
    // The test picture is only 128 high, so a height of 320 asks for two and a half repeats of it.
    EXPECT_EQ(trunk->textureRect().size, engine::Size(40, 320));
    EXPECT_EQ(trunk->position(), engine::Vec2(185, 160));
    ASSERT_EQ(trunk->childrenCount(), 1u);
    auto* branch = static_cast<engine::Sprite*>(trunk->children().front());
    EXPECT_TRUE(endsWith(branch->textureName(), "branch10.png"));
    EXPECT_EQ(branch->anchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(branch->position(), engine::Vec2(20, 270));
    ASSERT_EQ(branch->childrenCount(), 1u);
    engine::Node* hanging = branch->children().front();
    EXPECT_EQ(hanging->zOrder(), -1);
    EXPECT_EQ(hanging->rotation(), -58);
    EXPECT_EQ(hanging->position(), engine::Vec2(110, -10));
}

TEST_F(IntroSceneTest, MissingHillPicturesLeaveTheRowShortInsteadOfHanging) {
    // A second asset tree with just the shared frontend files takes the place of the one SetUp
    // filled, so the hill pictures can't be found. The log capture also has to exist before the
    // intro is built, since the message is written during construction.
    engine::test::AssetTree bare;
    frontend_test::writeFrontendAssets(bare);
    engine::test::LogLines log;
    IntroScene* intro = runIntro();
    ASSERT_EQ(panels(intro).size(), 5u);
    EXPECT_TRUE(log.contains("row left short"));
    // Lets the story run on for a second to show that a scene with short rows still steps
    // normally.
    headless().runFor(1);
}

// ---- the level it starts ----

TEST_F(IntroSceneTest, SkipStartsTheTutorialUntilLevelOneHasBeenStarted) {
    const struct {
        const char* what;
        int level1Played;  // -1: never stored
        const char* levelName;
        int currentLevel;
    } cases[] = {
        {"first play", -1, "Adventures/1/level0", 0},
        {"stored as 0", 0, "Adventures/1/level0", 0},
        {"level 1 started once", 1, "Adventures/1/level1", 1},
        {"level 1 started often", 4, "Adventures/1/level1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        // The first case stores nothing, which tests a name that is absent. It has to stay first,
        // because the later cases write to the same store.
        if (c.level1Played >= 0) GameData.Database->SetVarAsInt("level1_played", c.level1Played);
        // World 3 and level 9 match none of the expected values, so the checks below pass only if
        // the intro has set both itself.
        GameData.CurrentWorld = 3;
        GameData.CurrentLevel = 9;
        IntroScene* intro = runIntro();
        step();
        tapNode(skipButton(intro));
        LevelScene* level = requestedLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->levelName, c.levelName);
        EXPECT_EQ(GameData.CurrentWorld, 1);
        EXPECT_EQ(GameData.CurrentLevel, c.currentLevel);
    }
}

TEST_F(IntroSceneTest, AStoreThatCannotAnswerStartsTheTutorial) {
    SQLiteDatabase* opened = GameData.Database;
    SQLiteDatabase unopened;
    GameData.Database = &unopened;
    IntroScene* intro = runIntro();
    // Calls the handler directly, since this test is about the level choice and not about the
    // button.
    intro->onPlay(nullptr);
    LevelScene* level = requestedLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Adventures/1/level0");
    engine::Director::instance().reset();
    GameData.Database = opened;
}

TEST_F(IntroSceneTest, TheLevelIsStartedAndCountedOnce) {
    const struct {
        const char* what;
        std::function<void(IntroScene*)> play;
    } cases[] = {
        {"Skip twice at once", [](IntroScene* intro) {
             // Both calls come within one frame, before the requested scene change has had time to
             // advance.
             intro->onPlay(nullptr);
             intro->onPlay(nullptr);
         }},
        {"Skip tapped twice", [this](IntroScene* intro) {
             tapNode(skipButton(intro));
             step();
             tapNode(skipButton(intro));
         }},
        {"Skip just before the story ends", [this](IntroScene* intro) {
             // Frame 1008 is 12 frames before the story's own end at 1020. Running on to frame
             // 1032 lets that moment pass during the fade, when it must not start the level a
             // second time.
             stepTo(16.8);
             tapNode(skipButton(intro));
             stepTo(17.2);
         }},
        {"Skip during the fade after the story", [this](IntroScene* intro) {
             // Here the order is reversed: the story has already requested the level at frame
             // 1020, and Skip follows six frames later.
             stepTo(17.1);
             intro->onPlay(nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        // The new intro starts at time zero, so stepTo() has to count from zero again.
        framesStepped = 0;
        // The cases share one store, so counts left by the previous case would otherwise add up.
        GameData.Database->SetVarAsInt("levels_played", 0);
        GameData.Database->SetVarAsInt("level0_played", 0);
        IntroScene* intro = runIntro();
        step();
        // step() is not seen by stepTo(), so its frame is added by hand; without this, the times
        // in the cases would all be one frame late.
        ++framesStepped;
        c.play(intro);
        // Completes the scene change, so that the counters and the running scene are read with the
        // level in place.
        finishSwitch();
        EXPECT_EQ(storeInt("levels_played"), 1);
        EXPECT_EQ(storeInt("level0_played"), 1);
        auto* level = dynamic_cast<LevelScene*>(headless().runningScene()->childByTag(1));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->levelName, "Adventures/1/level0");
    }
}

// ---- touches, keys and music ----

namespace {

// A multi-touch layer standing beside the story, counting what reaches it.
class TouchProbe : public engine::Layer {
public:
    static TouchProbe* create() { return engine::createWith<TouchProbe>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // Adds the number of touches rather than the number of calls, so two fingers arriving together
    // count as two.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override { received += touches.size(); }
    size_t received = 0;
};

}  // namespace

TEST_F(IntroSceneTest, TouchesAwayFromSkipAndTheBackKeyDoNothing) {
    engine::Scene* scene = IntroScene::scene();
    TouchProbe* probe = TouchProbe::create();
    // The probe joins the same scene before it runs, so it is there for the very first tap.
    scene->addChild(probe, 10);
    IntroScene* intro = runScreen<IntroScene>(scene);
    ASSERT_NE(intro, nullptr);
    auto& dispatcher = engine::Director::instance().touchDispatcher();
    // The story is registered as a targeted delegate, the kind that can claim a touch and keep it
    // from others. The cast selects that base class, so that the pointer matches the registered
    // one.
    EXPECT_TRUE(dispatcher.hasDelegate(static_cast<engine::TargetedTouchDelegate*>(intro)));
    step();

    for (engine::Vec2 p : {engine::Vec2(240, 160), engine::Vec2(20, 300), engine::Vec2(470, 10)}) {
        headless().tap(p.x, p.y);
        step();
    }
    headless().backKey();
    step();
    EXPECT_EQ(requestedScene(), nullptr);
    EXPECT_EQ(probe->received, 0u) << "the story claims and swallows every touch it gets";

    // The Skip menu is served before the story.
    tapNode(skipButton(intro));
    EXPECT_NE(requestedLevel(), nullptr);
}

TEST_F(IntroSceneTest, MusicVolumeFollowsTheSettingsAndTheTuneRunsOn) {
    auto& audio = *engine::AudioEngine::instance().recorder();
    const struct {
        bool musicOn;
        float volume, expected;
    } cases[] = {{true, 0.4f, 0.4f}, {false, 0.8f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.musicOn ? "music on" : "music off");
        engine::Director::instance().reset();
        GameData.MusicOn = c.musicOn;
        GameData.MusicVolume = c.volume;
        // Drops sounds recorded by earlier cases, so that the empty lists below speak for this
        // intro alone.
        audio.clearCalls();
        runIntro();
        step();
        // With music off the volume goes to 0 although 0.8 is stored. The checks after it show
        // that the tune is only silenced, neither stopped nor started again.
        EXPECT_FLOAT_EQ(engine::AudioEngine::instance().musicVolume(), c.expected);
        EXPECT_TRUE(audio.callsOf("playMusic").empty());
        EXPECT_TRUE(audio.callsOf("stopMusic").empty());
    }
}

// Goes the whole way through real taps: level menu, story, tutorial. Each finishSwitch() is needed
// before the next lookup, because the new scene has to be the running one by then.
TEST_F(IntroSceneTest, LevelMenusFirstButtonLeadsThroughTheStoryToTheTutorial) {
    MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
    ASSERT_NE(menu, nullptr);
    step();
    tapNode(menu->levelGrid->innerMenu->childByTag(1));
    finishSwitch();
    auto* intro = runningScreen<IntroScene>();
    ASSERT_NE(intro, nullptr);
    tapNode(skipButton(intro));
    finishSwitch();
    auto* level = dynamic_cast<LevelScene*>(headless().runningScene()->childByTag(1));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Adventures/1/level0");
    // One pass through the menu and the story counts as a single level started.
    EXPECT_EQ(storeInt("levels_played"), 1);
}
