// The adventure menu and the level menu: signs, gold counts, locks, medals, page memory,
// the buttons' destinations and the shared pieces they are made of.
#include <functional>
#include <set>

#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "frontend/MenuScene.h"
#include "frontend/IntroScene.h"
#include "frontend/ScreenKit.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelScene.h"
#include "tests/frontend/FrontendTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;
using frontend_test::FrontendTest;

namespace {

// The side screens the menus lead to, by their class names.
constexpr const char* kSettingsScreen = "SettingsScene";
constexpr const char* kInstructionsScreen = "InstructionScene";
constexpr const char* kAchievementsScreen = "AwardScene";
constexpr const char* kCreditsScreen = "CreditsScene";

// Each test builds a menu with runScreen, finds its buttons in the grid's innerMenu, and reads
// results from GameData, the level store or the Director's pending scene. Those inputs have to be
// filled before runScreen, because the signs and buttons already exist when it returns.
class MenuScreensTest : public FrontendTest {
protected:
    // The cast is unchecked, so the grid's innerMenu may hold nothing but SpriteMenuItems. Items
    // come back in child order, and the tests rely on that order when they pick signs[0] or
    // items.back().
    std::vector<engine::SpriteMenuItem*> gridItems(SlidingMenuGrid* grid) {
        std::vector<engine::SpriteMenuItem*> items;
        for (engine::Node* child : grid->innerMenu->children())
            items.push_back(static_cast<engine::SpriteMenuItem*>(child));
        return items;
    }
    // Level button of absolute level `level` in the running level menu.
    engine::SpriteMenuItem* levelButton(MenuScene* menu, int level) {
        // Tags carry the absolute level, so the first button of adventure 2 is found with 31, not
        // with 1.
        return static_cast<engine::SpriteMenuItem*>(menu->levelGrid->innerMenu->childByTag(level));
    }
    // Returns the complete set of open levels, so comparing it with an expected set catches a
    // level wrongly opened as well as one wrongly locked.
    std::set<int> enabledLevels(MenuScene* menu) {
        std::set<int> open;
        for (auto* item : gridItems(menu->levelGrid))
            if (item->isEnabled()) open.insert(item->tag());
        return open;
    }
    // One finger drags 60 points to the left, enough to turn a page. No frame runs in here, so the
    // caller has to step or run the clock before it looks at the grid or swipes again.
    void swipeLeft() {
        headless().touches(TouchPhase::Began, {{0, 240, 300}});
        headless().touches(TouchPhase::Moved, {{0, 180, 300}});
        headless().touches(TouchPhase::Ended, {{0, 180, 300}});
    }
    // The pointer is used unchecked, so this needs the audio engine to be running on its recording
    // backend.
    engine::RecordingAudioBackend& audio() { return *engine::AudioEngine::instance().recorder(); }
};

}  // namespace

// ---- adventure menu ----

TEST_F(MenuScreensTest, AdventureMenuShowsSixAdventuresMoreLevelsAndCredits) {
    // 12 gold levels in adventure 2; a level without enemies never counts as gold.
    for (int level = 31; level < 43; ++level) GameData.Database->SetLevelData(level, 50, 0, 100, 4, 4);
    GameData.Database->SetLevelData(43, 50, 0, 100, 0, 0);
    // Level 44 was finished with 3 of 4 enemies, short of gold. With level 43 left out as well,
    // adventure 2 has to show 12/30, whereas counting finished levels would show 14/30.
    GameData.Database->SetLevelData(44, 50, 0, 100, 4, 3);

    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    ASSERT_NE(menu->worldGrid, nullptr);
    auto signs = gridItems(menu->worldGrid);
    std::vector<int> tags;
    for (auto* sign : signs) tags.push_back(sign->tag());
    // The order of the tags is the order of the pages. 1 to 6 are the adventure numbers, -1 is the
    // "More Levels" sign at index 6 and 999 the credits sign at index 7, which is why the checks
    // below use signs[6] and signs[7].
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, -1, 999}));
    EXPECT_EQ(menu->worldGrid->pageCount, 8);
    EXPECT_EQ(menu->dotMenu->childrenCount(), 8u);

    EXPECT_TRUE(frontend_test::hasLabel(signs[1], "Adventure 2"));
    EXPECT_TRUE(frontend_test::hasLabel(signs[1], "Red Feather Ridge"));
    EXPECT_TRUE(frontend_test::hasLabel(signs[1], "12/30 Gold"));
    EXPECT_TRUE(frontend_test::hasLabel(signs[0], "0/30 Gold"));
    // Numbers stored as text read the same.
    EXPECT_TRUE(frontend_test::hasLabel(signs[2], "0/30 Gold"));

    // "More Levels" is half transparent, its labels are not.
    engine::SpriteMenuItem* more = signs[6];
    EXPECT_EQ(more->normalImage()->opacity(), 150);
    for (auto* label : frontend_test::labelsWith(more, "More Levels")) EXPECT_NE(label->opacity(), 150);
    EXPECT_TRUE(frontend_test::hasLabel(more, "Coming Soon..."));
    EXPECT_TRUE(frontend_test::hasLabel(signs[7], "Credits"));

    // Each page centres the next sign.
    step();
    EXPECT_EQ(engine::test::worldPosition(signs[0]).x, 240);
    // Pages count from 0, so page 3 belongs to signs[3], the sign of adventure 4. The position is
    // compared without running a frame, so with false the grid has to be in place as soon as the
    // call returns.
    menu->worldGrid->currentPage = 3;
    menu->worldGrid->moveToCurrentPage(false);
    EXPECT_EQ(engine::test::worldPosition(signs[3]).x, 240);
}

TEST_F(MenuScreensTest, AdventureMenuOnIOSAddsDisclaimers) {
    // Set before the screen is made, since the number of signs and dots is settled by the time
    // runScreen returns.
    GameData.IsIOS = true;
    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    auto signs = gridItems(menu->worldGrid);
    ASSERT_EQ(signs.size(), 9u);
    // The disclaimer sign stands last although its tag is lower than the 999 of the credits, so
    // signs must not be sorted by tag.
    EXPECT_EQ(signs.back()->tag(), 998);
    EXPECT_TRUE(frontend_test::hasLabel(signs.back(), "Disclaimers"));
    EXPECT_EQ(menu->dotMenu->childrenCount(), 9u);
}

TEST_F(MenuScreensTest, AdventureMenuWithBrokenListKeepsItsPages) {
    // The list is keyed by adventure number. Entry 2 has a name but no level range, entry 5 a
    // range but no name, and 1, 3, 4 and 6 are absent, so one screen covers both kinds of
    // incomplete entry and the gaps.
    assets.write("Adventures.plist", R"(<plist version="1.0"><dict>
      <key>2</key><dict><key>Name</key><string>Only Two</string></dict>
      <key>5</key><dict><key>Start</key><integer>121</integer><key>End</key><integer>150</integer></dict>
    </dict></plist>)");
    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    auto signs = gridItems(menu->worldGrid);
    // Two signs for the entries 2 and 5, plus "More Levels" and the credits. The page count below
    // stays at 8 all the same: it does not follow the number of signs built from the list.
    ASSERT_EQ(signs.size(), 4u);
    EXPECT_EQ(signs[0]->tag(), 2);
    EXPECT_EQ(signs[1]->tag(), 5);
    EXPECT_EQ(menu->worldGrid->pageCount, 8);
    EXPECT_TRUE(frontend_test::hasLabel(signs[0], "Only Two"));
    EXPECT_TRUE(frontend_test::hasLabel(signs[0], ""));  // no Start or End: an empty gold line
    // Entry 5 has no name of its own, and the name of the entry before it must not be carried
    // over. Its range 121 to 150 is still enough for a gold line out of 30.
    EXPECT_FALSE(frontend_test::hasLabel(signs[1], "Only Two"));
    EXPECT_TRUE(frontend_test::hasLabel(signs[1], "0/30 Gold"));

    // An unreadable list leaves only the extra signs.
    engine::Director::instance().reset();
    assets.write("Adventures.plist", "not a plist");
    menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    EXPECT_EQ(gridItems(menu->worldGrid).size(), 2u);
}

TEST_F(MenuScreensTest, AdventureSignsOpenTheirLevelMenuAndMoreLevelsDoesNothing) {
    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    step();
    auto signs = gridItems(menu->worldGrid);
    // The sign is activated directly because it belongs to page 6 while the menu shows page 0. The
    // first sign is on the visible page, so a real tap can reach it.
    signs[6]->activate();
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
    tapNode(signs[0]);
    EXPECT_EQ(GameData.CurrentWorld, 1);
    EXPECT_NE(requestedScreen<MenuScene>(), nullptr);
}

TEST_F(MenuScreensTest, AdventureMenuRemembersItsPageWhileTheGameRuns) {
    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    step();
    // Seven swipes lead from page 0 to 7, the last of the eight pages. Each one gets half a second
    // to settle before the next finger goes down.
    for (int i = 0; i < 7; ++i) {
        swipeLeft();
        headless().runFor(0.5f);
    }
    EXPECT_EQ(menu->worldGrid->currentPage, 7);
    // The page is also written to GameData, which outlives the Director reset below. That is how
    // the second menu, a new object, can open on page 7.
    EXPECT_EQ(GameData.MenuGridStartPage, 7);
    auto dots = menu->dotMenu->children();
    EXPECT_FALSE(static_cast<engine::MenuItem*>(dots[7])->isEnabled());
    EXPECT_TRUE(static_cast<engine::MenuItem*>(dots[0])->isEnabled());

    engine::Director::instance().reset();
    menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    EXPECT_EQ(menu->worldGrid->currentPage, 7);
    // Compared straight after the screen starts, without a swipe or an explicit step: the grid has
    // to begin at the remembered page instead of having to be moved there.
    EXPECT_EQ(menu->worldGrid->position(), menu->worldGrid->GetPositionOfCurrentPage());
    EXPECT_FALSE(static_cast<engine::MenuItem*>(menu->dotMenu->children()[7])->isEnabled());
}

TEST_F(MenuScreensTest, AdventureMenuButtonsAndBackKey) {
    runScreen<WorldMenuScene>(WorldMenuScene::scene());
    auto* screen = runningScreen<WorldMenuScene>();
    // The handlers are called directly with a null sender, so they must not depend on which button
    // called them.
    screen->onFeedback(nullptr);
    ASSERT_EQ(engine::UrlOpener::opened().size(), 1u);
    EXPECT_EQ(engine::UrlOpener::opened()[0],
              std::string("mailto:") + kFeedbackAddress + "?subject=Brambleshot Feedback");
    screen->onFacebook(nullptr);
    EXPECT_EQ(frontend_test::javaCallsTo("facebookInvite"), 1u);

    // The first visit resets the level pages.
    EXPECT_EQ(GameData.getLevelMenuPage(0), 1);

    headless().backKey();
    step();
    EXPECT_TRUE(engine::Director::instance().hasEnded());
}

TEST_F(MenuScreensTest, SideScreensOpenFromTheMenus) {
    struct Case {
        const char* what;
        std::function<void()> press;
        const char* screen;  // "" when the button opens nothing
    };
    // Wraps a handler of the adventure menu in a function that first builds the menu and then
    // calls the handler on it. Nothing happens until c.press() in the loop, so each case gets a
    // new screen after the Director has been reset.
    auto world = [this](void (WorldMenuScene::*handler)(engine::Ref*)) {
        return [this, handler] { (runScreen<WorldMenuScene>(WorldMenuScene::scene())->*handler)(nullptr); };
    };
    auto level = [this](void (MenuScene::*handler)(engine::Ref*)) {
        return [this, handler] { (runScreen<MenuScene>(MenuScene::scene())->*handler)(nullptr); };
    };
    auto credits = [this] {
        WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
        // The credits open from a sign of the grid and not from one of the handlers wrapped above,
        // so the sign is looked up by its tag 999 and activated.
        static_cast<engine::MenuItem*>(menu->worldGrid->innerMenu->childByTag(999))->activate();
    };
    const Case cases[] = {
        {"adventure menu: instructions", world(&WorldMenuScene::onInstructions), kInstructionsScreen},
        {"adventure menu: settings", world(&WorldMenuScene::onSettings), kSettingsScreen},
        {"adventure menu: achievements", world(&WorldMenuScene::onAwards), kAchievementsScreen},
        {"adventure menu: credits sign", credits, kCreditsScreen},
        {"level menu: instructions", level(&MenuScene::onInstructions), kInstructionsScreen},
        {"level menu: settings", level(&MenuScene::onSettings), kSettingsScreen},
        {"level menu: mail does nothing", level(&MenuScene::onFeedback), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        c.press();
        // An empty name marks a button that must not ask for a scene at all. That branch looks at
        // pendingScene and expects null.
        if (*c.screen) {
            engine::Scene* next = requestedScene();
            ASSERT_NE(next, nullptr);
            ASSERT_FALSE(next->children().empty());
            // A screen is the first child of the scene that carries it, so the class name is taken
            // from that child and not from the scene.
            EXPECT_EQ(engine::test::typeName(next->children().front()), c.screen);
        } else {
            EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
        }
    }
}

// ---- level menu ----

TEST_F(MenuScreensTest, LevelMenuLocksAndMedalsFollowTheStore) {
    struct Row {
        int level, time, enemies, killed;  // time -1: attempted only
    };
    // One row of the table is a complete state of the store together with what the menu has to
    // show for it. The rows are recorded with SetLevelData, and level1Played goes into the
    // variable level1_played, without which only the first button is open.
    struct Case {
        const char* what;
        int world;
        int level1Played;
        std::vector<Row> rows;
        // Open levels run from the adventure's first one to the one after the last completed. With
        // only level 7 completed these are 1 to 8, including 1 to 6, which have no record. In the
        // medals case level 5 was merely attempted, so the last completed is 4 and the set ends at
        // 5.
        std::set<int> open;
        // Only the levels worth checking are listed. In the medals case 7 of 10 gives silver, 4 of
        // 10 bronze and 1 of 10 the plain acorn. Level 5 keeps the plain acorn despite 10 of 10,
        // because it was only attempted.
        std::vector<std::pair<int, const char*>> pictures;
    } cases[] = {
        {"fresh store: only the first button", 1, 0, {}, {1}, {{1, "acorn_icon.png"}, {2, "acorn_icon_grey.png"}}},
        {"played, nothing completed", 1, 1, {}, {1}, {{30, "acorn_icon_grey.png"}}},
        {"another adventure opens its first level", 2, 1, {}, {31}, {{31, "acorn_icon.png"}}},
        {"completing level 7 opens 1 to 8", 1, 1, {{7, 40, 10, 10}}, {1, 2, 3, 4, 5, 6, 7, 8},
         {{7, "acorn_gold.png"}, {8, "acorn_icon.png"}, {9, "acorn_icon_grey.png"}}},
        {"until level 1 is played nothing else opens", 1, 0, {{7, 40, 10, 10}}, {1}, {}},
        {"medals by share; no enemies shows the plain acorn", 1, 1,
         {{1, 40, 10, 7}, {2, 40, 10, 4}, {3, 40, 10, 1}, {4, 40, 0, 0}, {5, -1, 10, 10}},
         {1, 2, 3, 4, 5},
         {{1, "acorn_silver.png"}, {2, "acorn_bronze.png"}, {3, "acorn_icon.png"}, {4, "acorn_icon.png"},
          {5, "acorn_icon.png"}}},
        {"an attempt above the last completed level shows no medal", 1, 1,
         {{2, 40, 4, 4}, {3, -1, 4, 4}}, {1, 2, 3}, {{2, "acorn_gold.png"}, {3, "acorn_icon.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        // Without emptying the store the cases would leak into each other: the completed level 7
        // of an earlier case would open levels 1 to 8 in the medals case, where only 1 to 5 are
        // expected.
        GameData.Database->Reset();
        GameData.Database->SetVarAsInt("level1_played", c.level1Played);
        for (const Row& r : c.rows) GameData.Database->SetLevelData(r.level, r.time, 0, 100, r.enemies, r.killed);
        GameData.CurrentWorld = c.world;
        MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
        ASSERT_NE(menu->levelGrid, nullptr);
        // Locked levels have buttons too. They are disabled and grey, so the count is 30 whatever
        // the store says.
        EXPECT_EQ(gridItems(menu->levelGrid).size(), 30u);
        EXPECT_EQ(enabledLevels(menu), c.open);
        for (const auto& [level, picture] : c.pictures)
            EXPECT_TRUE(frontend_test::endsWith(frontend_test::shownPicture(levelButton(menu, level)), picture))
                << "level " << level << " shows " << frontend_test::shownPicture(levelButton(menu, level));
    }
}

TEST_F(MenuScreensTest, LevelMenuButtonsNumberTheLevelsOfTheAdventure) {
    // Adventure 2 holds the levels 31 to 60. The tags below are these absolute numbers while the
    // labels count from 1 within the adventure, so tag 31 reads "1" and tag 60 reads "30".
    GameData.CurrentWorld = 2;
    MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
    EXPECT_TRUE(frontend_test::hasLabel(menu, "Adventure 2"));
    auto items = gridItems(menu->levelGrid);
    EXPECT_EQ(items.front()->tag(), 31);
    EXPECT_EQ(items.back()->tag(), 60);
    EXPECT_TRUE(frontend_test::hasLabel(items.front(), "1"));
    EXPECT_TRUE(frontend_test::hasLabel(items.back(), "30"));
    EXPECT_EQ(menu->levelGrid->pageCount, 2);
    EXPECT_EQ(menu->dotMenu->childrenCount(), 2u);

    // An adventure missing from the list: no buttons, still two pages and the title.
    engine::Director::instance().reset();
    GameData.CurrentWorld = 9;
    menu = runScreen<MenuScene>(MenuScene::scene());
    EXPECT_TRUE(gridItems(menu->levelGrid).empty());
    EXPECT_EQ(menu->levelGrid->pageCount, 2);
    EXPECT_TRUE(frontend_test::hasLabel(menu, "Adventure 9"));
}

TEST_F(MenuScreensTest, LevelMenuPageMemoryIsPerAdventure) {
    GameData.CurrentWorld = 1;
    MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
    step();
    swipeLeft();
    // One step follows the swipe here, against half a second for each swipe in the adventure
    // menu's test, so the stored page and the dots have to change soon after the finger lifts.
    step();
    EXPECT_EQ(GameData.getLevelMenuPage(1), 1);
    EXPECT_FALSE(static_cast<engine::MenuItem*>(menu->dotMenu->children()[1])->isEnabled());

    engine::Director::instance().reset();
    menu = runScreen<MenuScene>(MenuScene::scene());
    EXPECT_EQ(menu->levelGrid->currentPage, 1);
    EXPECT_FALSE(static_cast<engine::MenuItem*>(menu->dotMenu->children()[1])->isEnabled());
    EXPECT_TRUE(static_cast<engine::MenuItem*>(menu->dotMenu->children()[0])->isEnabled());

    engine::Director::instance().reset();
    GameData.CurrentWorld = 2;
    menu = runScreen<MenuScene>(MenuScene::scene());
    // Nothing was swiped in adventure 2, so it opens on its first page although adventure 1 still
    // remembers page 1. A single page shared by all adventures would fail here.
    EXPECT_EQ(menu->levelGrid->currentPage, 0);
}

TEST_F(MenuScreensTest, LevelMenuStartsTheChosenLevel) {
    GameData.Database->SetVarAsInt("level1_played", 1);
    // Completing level 32 opens 31 to 33. That makes 33 the last button that can start a level,
    // and 40 a locked one.
    GameData.Database->SetLevelData(32, 40, 0, 100, 3, 3);
    GameData.CurrentWorld = 2;
    MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
    step();

    // A locked button stays grey and starts nothing.
    tapNode(levelButton(menu, 40));
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
    EXPECT_TRUE(frontend_test::endsWith(frontend_test::shownPicture(levelButton(menu, 40)), "acorn_icon_grey.png"));

    tapNode(levelButton(menu, 33));
    EXPECT_EQ(GameData.CurrentLevel, 33);
    auto* level = dynamic_cast<LevelScene*>(requestedScene()->childByTag(1));
    ASSERT_NE(level, nullptr);
    // The path joins the adventure number with the absolute level. The button reads "3", but the
    // file is level33.
    EXPECT_EQ(level->levelName, "Adventures/2/level33");
}

TEST_F(MenuScreensTest, FirstLevelGoesThroughTheIntroduction) {
    MenuScene* menu = runScreen<MenuScene>(MenuScene::scene());
    step();
    // 9 is a marker that differs from the tapped level 1. If the menu stored the tapped level
    // before opening the introduction, the last check would find 1.
    GameData.CurrentLevel = 9;
    tapNode(levelButton(menu, 1));
    // The introduction chooses the level itself.
    EXPECT_NE(requestedScreen<IntroScene>(), nullptr);
    EXPECT_EQ(GameData.CurrentLevel, 9);
}

TEST_F(MenuScreensTest, LevelMenuBackGoesToTheAdventureMenu) {
    runScreen<MenuScene>(MenuScene::scene());
    // The menu music is the same tune on both: it runs on without a restart.
    audio().clearCalls();
    headless().backKey();
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
    // Until the switch is finished the adventure menu is only requested. The music can be judged
    // once it really runs.
    finishSwitch();
    // The record was cleared after the level menu had started, so a playMusic call found here
    // could only come from the change of screens.
    EXPECT_TRUE(audio().callsOf("playMusic").empty());
    EXPECT_NE(runningScreen<WorldMenuScene>(), nullptr);
}

// ---- shared pieces ----

TEST_F(MenuScreensTest, PageDotsRefreshAndShowNoSelectionBeyondTheirCount) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().run(scene);
    engine::Menu* dots = addPageDots(scene, 3, 1, [](engine::Ref*) {});
    // The selected dot is the disabled one, so the list of enabled states shows which page the
    // dots mark: {true, false, true} means page 1 of three.
    auto enabled = [dots] {
        std::vector<bool> states;
        for (engine::Node* n : dots->children()) states.push_back(static_cast<engine::MenuItem*>(n)->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true}));
    // The dot pictures are 10 wide and stand 10 apart, centred on the window.
    EXPECT_EQ(dots->position(), Vec2(240, 80));
    // Dots 10 wide with gaps of 10 are 20 apart from centre to centre. Three of them stand at -20,
    // 0 and 20 relative to the menu, so the first is at -20.
    EXPECT_EQ(dots->children()[0]->position().x, -20);
    // Index 5 matches none of the three dots, so all of them end up enabled, including dot 1,
    // which was selected before. The later call with 0 shows that a selection can return
    // afterwards.
    refreshPageDots(dots, 5);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    refreshPageDots(dots, 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true}));
}

TEST_F(MenuScreensTest, SparkleStaysInvisibleThroughItsDelay) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().run(scene);
    engine::Sprite* sparkle = addSparkle(scene, {50, 50}, 3, 6);
    EXPECT_EQ(sparkle->zOrder(), 1);
    headless().runFor(2.9f);
    EXPECT_EQ(sparkle->opacity(), 0);
    EXPECT_FLOAT_EQ(sparkle->scale(), 0.1f);
    // 2.9 s and 0.35 s make 3.25 s. A quarter of a second after the delay of 3 s the sparkle
    // already has to be fully opaque, long before its first turn is over.
    headless().runFor(0.35f);
    EXPECT_EQ(sparkle->opacity(), 255);
    // One twinkle: 1.5 s in, 1.5 s out (180 degrees each), then the pause.
    headless().runFor(2.75f);
    // 3.25 s and 2.75 s make 6 s: the delay of 3 s plus one whole twinkle of 3 s. The sparkle is
    // invisible again and has turned through 360 degrees.
    EXPECT_EQ(sparkle->opacity(), 0);
    EXPECT_NEAR(sparkle->rotation(), 360, 0.5);
}

TEST_F(MenuScreensTest, SignCreaturesMoveAsTheirSignsSay) {
    WorldMenuScene* menu = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    // Looks at direct children only and keeps their order, which the checks below need to tell the
    // upper bee from the lower and one spider from the other.
    auto sprites = [](engine::Node* sign, const std::string& picture) {
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : sign->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                if (frontend_test::endsWith(sprite->textureName(), picture)) found.push_back(sprite);
        return found;
    };
    engine::Node* first = menu->worldGrid->innerMenu->childByTag(1);
    engine::Node* second = menu->worldGrid->innerMenu->childByTag(2);
    auto bees = sprites(first, "bee.png");
    ASSERT_EQ(bees.size(), 2u);  // upper (y 105) first, lower (y 45) second
    auto spiders = sprites(second, "spider_tan.png");
    ASSERT_EQ(spiders.size(), 2u);  // from x 20 walking right, from x 220 walking left
    EXPECT_EQ(bees[0]->scale(), 0.75f);

    // The upper bee jumps 116 to the left in its first hop, then both hop apart.
    headless().runFor(0.1f);
    // Both bees begin at x 180. After 0.1 s the upper one has to be at 64 and the lower one at
    // 176, so the two first hops differ greatly in length.
    EXPECT_NEAR(bees[0]->position().x, 180 - 116, 0.01);
    EXPECT_NEAR(bees[1]->position().x, 180 - 4, 0.01);
    headless().runFor(2.9f);
    EXPECT_GT(bees[0]->position().x, 180 - 116);
    EXPECT_LT(bees[1]->position().x, 180 - 4);
    EXPECT_TRUE(bees[0]->isFlipX());
    EXPECT_FALSE(bees[1]->isFlipX());

    // The spiders meet halfway after 2 s and turn round after 4 s.
    EXPECT_NEAR(spiders[0]->position().x, 20 + 150, 1);
    // 3 s have passed in all. A spider covers its 200 points in 4 s, which is 50 a second, so the
    // first has come from 20 to 170 and the second from 220 to 70: they have already passed each
    // other.
    EXPECT_NEAR(spiders[1]->position().x, 220 - 150, 1);
    headless().runFor(1.0f);
    EXPECT_NEAR(spiders[0]->position().x, 220, 0.5);
    EXPECT_NEAR(spiders[1]->position().x, 20, 0.5);
    headless().runFor(0.1f);
    // For spiders the flip goes with walking left: the first is on its way back from 220, while
    // the second walks right from 20 unflipped. With the bees above it is the other way round, as
    // the flipped one has moved right.
    EXPECT_TRUE(spiders[0]->isFlipX());
    EXPECT_FALSE(spiders[1]->isFlipX());
    EXPECT_LT(spiders[0]->position().x, 220);
    EXPECT_GT(spiders[1]->position().x, 20);

    // A bee's cycle lasts 12 s: back where it began.
    headless().runFor(7.9f);
    EXPECT_NEAR(bees[1]->position().x, 180, 0.01);
    EXPECT_NEAR(bees[1]->position().y, 45, 0.01);

    engine::Sprite* bare = engine::Sprite::create();
    // A number beyond the six adventures has no creatures, so the call has to leave the sign
    // without children.
    menu->addLevelAnimations(bare, 7);
    EXPECT_EQ(bare->childrenCount(), 0u);
}
