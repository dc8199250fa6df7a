// A level won the way a player wins it: a small level of the test's own on the generated
// pictures, the director stepped frame by frame and scripted touches only. The squirrel
// walks over an acorn and the first key, jumps onto the low branch, walks to the second
// key, jumps onto the high branch and walks into the opened golden acorn. Then the stored
// result, the results screen after its delay and fade, and the screen's three buttons.
#include <filesystem>
#include <ostream>

#include "engine/BitmapLabel.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "frontend/LevelCompletedScene.h"
#include "frontend/MenuScene.h"
#include "tests/level/SquirrelTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;

namespace squirrel_test {
namespace {

const std::string kGenerated = std::string(BRAMBLESHOT_BUILD_DIR) + "/assets";

// Ground 44; the low branch's surface 210 over x 470–750, the high (flipped) one's 350 over
// 750–990. An acorn and a key on the ground ahead, a key at x 710 on the low branch and the
// golden acorn (centre x 930) on the high one; no enemies.
std::string winLevel(int number) {
    return string_format(
        "<levelfile>\n"
        "  <level number=\"%d\" music=\"FluffingADuck.mp3\" next=\"%d\" width=\"1280\" height=\"720\"/>\n"
        "  <color location=\"top\" r=\"30\" g=\"156\" b=\"215\"/>\n"
        "  <color location=\"middle\" r=\"150\" g=\"200\" b=\"230\"/>\n"
        "  <color location=\"bottom\" r=\"244\" g=\"250\" b=\"253\"/>\n"
        "  <squirrel x=\"80\" y=\"53\"/>\n"
        "  <trunk x=\"460\" y=\"0\" image=\"trunk.png\" flipX=\"false\"/>\n"
        "  <trunk x=\"1000\" y=\"0\" image=\"trunk.png\" flipX=\"false\"/>\n"
        "  <branch x=\"450\" y=\"216\" image=\"branch9.png\" flipX=\"false\"/>\n"
        "  <block x=\"20\" y=\"-6\" width=\"132\" height=\"4\" angle=\"0\" tag=\"2\"/>\n"
        "  <block x=\"284\" y=\"-6\" width=\"8\" height=\"4\" angle=\"0\" tag=\"22\"/>\n"
        "  <branch x=\"750\" y=\"356\" image=\"branch3.png\" flipX=\"true\"/>\n"
        "  <block x=\"20\" y=\"-6\" width=\"112\" height=\"4\" angle=\"0\" tag=\"2\"/>\n"
        "  <block x=\"244\" y=\"-6\" width=\"8\" height=\"4\" angle=\"0\" tag=\"22\"/>\n"
        "  <acorn x=\"243\" y=\"72\" angle=\"0\" image=\"acorn.png\"/>\n"
        "  <key x=\"335\" y=\"75\" image=\"key.png\" flipX=\"false\"/>\n"
        "  <key x=\"695\" y=\"241\" image=\"key.png\" flipX=\"false\"/>\n"
        "  <super_acorn x=\"883\" y=\"383\" angle=\"0\" image=\"acorn_gold.png\"/>\n"
        "</levelfile>\n",
        number, number + 1);
}

class WinScenarioTest : public SquirrelTest {
protected:
    void SetUp() override {
        SquirrelTest::SetUp();
        namespace fs = std::filesystem;
        generated_ = fs::exists(kGenerated + "/Adventures/1/level0.xml");
        if (!generated_) return;
        // The generated pictures, sounds, fonts and lists beside level files of the test's own.
        for (const auto& entry : fs::directory_iterator(kGenerated)) {
            const std::string name = entry.path().filename().string();
            if (name == "Adventures" || fs::exists(assets_.root() + "/" + name)) continue;
            fs::create_symlink(entry.path(), assets_.root() + "/" + name);
        }
        writeLevel("Adventures/1/level5", winLevel(5));
        writeLevel("Adventures/1/level6", winLevel(6));
        kept_ = {GameData.NextLevel, GameData.Score, GameData.EnemyCount, GameData.EnemiesKilled,
                  GameData.MenuGridStartPage, GameData.Achievements,
                  {GameData.FontNumber[0], GameData.FontNumber[1], GameData.FontNumber[2], GameData.FontNumber[3]}};
        // The small window's pictures and fonts, and no achievement list, so that the
        // results screen follows the level directly.
        GameData.ResourceFolder = engine::String::create("IPhone/");
        GameData.FontNumber[eFontSmall] = 1;
        GameData.FontNumber[eFontMedium] = 3;
        GameData.FontNumber[eFontLarge] = 4;
        GameData.Achievements = nullptr;
        // As the level menu leaves them for the fifth level of the first adventure.
        GameData.CurrentWorld = 1;
        GameData.CurrentLevel = 5;
    }
    void TearDown() override {
        if (generated_) {
            GameData.NextLevel = kept_.next;
            GameData.Score = kept_.score;
            GameData.EnemyCount = kept_.enemyCount;
            GameData.EnemiesKilled = kept_.enemiesKilled;
            GameData.MenuGridStartPage = kept_.menuPage;
            GameData.Achievements = kept_.achievements;
            for (int i = 0; i < 4; ++i) GameData.FontNumber[i] = kept_.fonts[i];
        }
        SquirrelTest::TearDown();
    }

    // The screen layer of the running scene: a play screen's level layer (tag 1) or the
    // first child of any other screen's scene.
    engine::Node* runningLayer() const {
        engine::Scene* running = engine::Director::instance().runningScene();
        if (!running || running->children().empty()) return nullptr;
        if (engine::Node* level = running->childByTag(1); dynamic_cast<LevelScene*>(level)) return level;
        return running->children().front();
    }
    template <typename T>
    T* waitForLayer(int frames, const engine::Node* other = nullptr) {
        for (int i = 0; i < frames; ++i) {
            auto* layer = dynamic_cast<T*>(runningLayer());
            if (layer && layer != other) return layer;
            step();
        }
        return nullptr;
    }

    // Holds a finger at level point p until the squirrel is there or the level has ended.
    void walkTo(Vec2 p, int frames) {
        touch(TouchPhase::Began, p);
        for (int i = 0; i < frames && std::fabs(centre().x - p.x) > 10 && !level_->levelEnded; ++i) step();
        touch(TouchPhase::Ended, p);
        step();
    }
    bool standsOn(float surface) const { return std::fabs(centre().y - (surface + kHalfHeight)) < 1.5f; }

    // The whole play-through, touches only: level start to the burst of the golden acorn.
    void playToTheGoldenAcorn() {
        ASSERT_NE(startLevel("Adventures/1/level5"), nullptr);
        startFrame_ = headless().director().frameCount();
        ASSERT_NE(hero(), nullptr);
        ASSERT_NE(hero()->body, nullptr);
        ASSERT_EQ(level_->keysTotal, 2);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(standsOn(44));

        // Along the ground, over the acorn and the first key.
        walkTo({420, 60}, 150);
        EXPECT_NEAR(centre().x, 420, 12);
        ASSERT_TRUE(standsOn(44));
        EXPECT_EQ(level_->keysFound, 1);
        EXPECT_EQ(level_->acornAmmo, 1);
        EXPECT_NE(GameData.LockSprite, nullptr) << "the lock stays while a key is missing";

        // Up onto the low branch, then along it to the second key, which opens the lock.
        tapAt({560, 310});
        ASSERT_TRUE(settle());
        ASSERT_TRUE(standsOn(210)) << centre().x << ", " << centre().y;
        walkTo({725, 220}, 150);
        ASSERT_TRUE(standsOn(210));
        for (int i = 0; i < 30 && level_->keysFound < 2; ++i) step();
        ASSERT_EQ(level_->keysFound, 2);
        EXPECT_EQ(GameData.LockSprite, nullptr);
        EXPECT_FALSE(level_->levelEnded);

        // Up onto the high branch and on into the open golden acorn.
        tapAt({800, 450});
        ASSERT_TRUE(settle());
        ASSERT_TRUE(standsOn(350)) << centre().x << ", " << centre().y;
        EXPECT_FALSE(level_->levelEnded);
        walkTo({960, 360}, 120);
        ASSERT_TRUE(level_->levelEnded) << "squirrel at " << centre().x << ", " << centre().y;
        EXPECT_LT(centre().x, 930) << "the acorn is touched before its centre is reached";
    }

    engine::MenuItem* resultsButton(engine::Node* screen, size_t index) {
        for (auto* menu : engine::test::findAllOfType<engine::Menu>(screen)) {
            if (menu->children().size() != 3) continue;
            auto* first = dynamic_cast<engine::SpriteMenuItem*>(menu->children().front());
            auto* sprite = first ? dynamic_cast<engine::Sprite*>(first->normalImage()) : nullptr;
            const std::string name = sprite ? sprite->textureName() : "";
            if (name.size() >= 10 && name.compare(name.size() - 10, 10, "reload.png") == 0)
                return static_cast<engine::MenuItem*>(menu->children()[index]);
        }
        return nullptr;
    }
    void tapNode(const engine::Node* node) {
        const engine::Rect box = engine::test::worldBoundingBox(node);
        headless().tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    }
    static bool hasLabel(engine::Node* root, const std::string& text) {
        for (auto* label : engine::test::findAllOfType<engine::BitmapLabel>(root))
            if (label->string() == text) return true;
        return false;
    }

    // Plays the level and waits for the results screen.
    LevelCompletedScene* winToResults() {
        playToTheGoldenAcorn();
        if (::testing::Test::HasFatalFailure()) return nullptr;
        return waitForLayer<LevelCompletedScene>(static_cast<int>((0.75f + 0.5f) * 60) + 10);
    }

    bool generated_ = false;
    long startFrame_ = 0;  // the director's frame count when the level started
    struct {
        int next, score, enemyCount, enemiesKilled, menuPage;
        engine::Dictionary* achievements;
        int fonts[4];
    } kept_{};
};

TEST_F(WinScenarioTest, PlaysToTheGoldenAcornStoresTheWinOnceAndShowsTheResults) {
    if (!generated_) GTEST_SKIP() << "no generated assets in " << kGenerated;
    // Earlier play: the counters grow from these; the tenth gold finish gives a shield.
    GameData.Database->SetVarAsInt("keys_collected", 3);
    GameData.Database->SetVarAsInt("acorns_collected", 10);
    GameData.Database->SetVarAsInt("levels_played", 7);
    GameData.Database->SetVarAsInt("level5_played", 2);
    GameData.Database->SetVarAsInt("got_gold", 9);
    GameData.Database->SetVarAsInt("shields", 2);

    ASSERT_NO_FATAL_FAILURE(playToTheGoldenAcorn());
    LevelScene* level = level_.get();
    EXPECT_TRUE(level->paused);
    const long played = headless().director().frameCount() - startFrame_;
    SCOPED_TRACE(testing::Message() << "played " << played << " frames");

    // The level's row and the lifetime counters, read straight from the file.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM level"), 1);
    EXPECT_NEAR(storedInt("SELECT time FROM level WHERE id = 5"), played / 60.0, 1);
    EXPECT_EQ(storedInt("SELECT stars FROM level WHERE id = 5"), 0);
    EXPECT_EQ(storedInt("SELECT score FROM level WHERE id = 5"), 0);
    EXPECT_EQ(storedInt("SELECT enemy_count FROM level WHERE id = 5"), 0);
    EXPECT_EQ(storedInt("SELECT enemies_killed FROM level WHERE id = 5"), 0);
    const std::pair<const char*, int> counters[] = {
        {"keys_collected", 5}, {"acorns_collected", 11}, {"levels_played", 8}, {"level5_played", 3},
        {"got_gold", 10},      {"shields", 3}};
    const auto checkCounters = [&] {
        for (auto [name, value] : counters) EXPECT_EQ(storedVar(name), value) << name;
    };
    checkCounters();

    // The level stands still for 0.75 s; the squirrel touching the acorn again stores nothing.
    const Vec2 endedAt = centre();
    step(static_cast<int>(0.75f * 60) - 3);
    engine::Director& director = headless().director();
    EXPECT_EQ(runningLayer(), level);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.pendingScene(), nullptr);
    EXPECT_NEAR(centre().x, endedAt.x, 0.01f);
    EXPECT_NEAR(centre().y, endedAt.y, 0.01f);
    checkCounters();

    // Then a 0.5 s fade to the results screen of level 1.5.
    EXPECT_EQ(waitForLayer<LevelCompletedScene>(3 + 3), nullptr) << "no results before the fade";
    EXPECT_TRUE(director.isInTransition() || director.pendingScene());
    auto* results = waitForLayer<LevelCompletedScene>(30 + 4);
    ASSERT_NE(results, nullptr) << engine::test::describeTree(engine::Director::instance().runningScene());
    EXPECT_TRUE(hasLabel(results, "Level 1.5 Completed"));
    EXPECT_TRUE(hasLabel(results, "0 of 0 enemies destroyed."));
    EXPECT_TRUE(hasLabel(results, "Gold Acorn achieved!"));
    checkCounters();
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM level"), 1);
}

// The results screen's buttons, each tapped in a fresh play-through.
struct ButtonCase {
    const char* name;
    size_t index;  // in the button row: replay, menu, next
    const char* level;  // the level that starts; null for the level menu
};

// Test names stay readable (and free of addresses) in the test list.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class WinScenarioButtonTest : public WinScenarioTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(WinScenarioButtonTest, TapOnTheResultsScreen) {
    if (!generated_) GTEST_SKIP() << "no generated assets in " << kGenerated;
    const ButtonCase& c = GetParam();
    LevelCompletedScene* results = winToResults();
    ASSERT_NE(results, nullptr);
    engine::MenuItem* button = resultsButton(results, c.index);
    ASSERT_NE(button, nullptr) << engine::test::describeTree(results);
    const LevelScene* won = level_.get();
    level_ = nullptr;

    tapNode(button);
    if (!c.level) {
        EXPECT_NE(waitForLayer<MenuScene>(45), nullptr)
            << engine::test::describeTree(engine::Director::instance().runningScene());
        EXPECT_EQ(GameData.CurrentLevel, 5);
        return;
    }
    LevelScene* next = waitForLayer<LevelScene>(45, won);
    ASSERT_NE(next, nullptr) << engine::test::describeTree(engine::Director::instance().runningScene());
    EXPECT_EQ(next->levelName, c.level);
    EXPECT_FALSE(next->levelEnded);
    EXPECT_FALSE(GameData.LevelEnding);
    EXPECT_EQ(next->keysFound, 0);
    EXPECT_EQ(next->keysTotal, 2);
    const int number = next->levelNumber;
    EXPECT_EQ(GameData.CurrentLevel, number);
    EXPECT_EQ(storedVar(string_format("level%d_played", number)), number == 5 ? 2 : 1);
    EXPECT_EQ(storedVar("levels_played"), 2);
    // The new level plays: the squirrel stands at the start and walks on a held finger.
    level_ = next;
    ASSERT_TRUE(settle());
    EXPECT_NEAR(centre().x, 80, 2);
    walkTo({200, 60}, 60);
    EXPECT_GT(centre().x, 150);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WinScenarioButtonTest,
                         ::testing::Values(ButtonCase{"Next", 2, "Adventures/1/level6"},
                                           ButtonCase{"Replay", 0, "Adventures/1/level5"},
                                           ButtonCase{"Menu", 1, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace squirrel_test
