// The heads-up display: counter texts, pulses, the weapon switch and the shield button.
#include "engine/BitmapLabel.h"
#include "engine/Sprite.h"
#include "engine/SystemLabel.h"
#include "engine/Texture.h"
#include "level/LevelHudTags.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// Reads either kind of label. For any other node, and for null, it returns a marker, so a wrong
// tag shows as a readable mismatch and not as a crash.
std::string text(engine::Node* node) {
    if (auto* b = dynamic_cast<engine::BitmapLabel*>(node)) return b->string();
    if (auto* s = dynamic_cast<engine::SystemLabel*>(node)) return s->string();
    return "<no label>";
}

// Fixture for the display tests. Most of them write the level's fields and GameData, call the
// display or button method directly and read the nodes by tag, so no frame has to run in between.
// TearDown zeroes the global counters for the tests that follow.
class LevelHudTest : public LevelTest {
protected:
    void TearDown() override {
        GameData.Score = 0;
        GameData.EnemyCount = 0;
        GameData.EnemiesKilled = 0;
        LevelTest::TearDown();
    }
    LevelScene* playableLevel() {
        LevelScene* level = startLevelText(levelXml(""));
        addSquirrel(3, 10);
        return level;
    }
};

// The first eight fields are written into the level and GameData. The last two are expected: the
// text of label 989 and the width scale of node 985.
struct CounterCase {
    int score, acorns, weapon, health, keysFound, keysTotal, killed, enemies;
    const char* throws;
    float bubbleScale;
};

TEST_F(LevelHudTest, CounterTexts) {
    LevelScene* level = playableLevel();
    const CounterCase cases[] = {
        {0, 0, eWeaponSingle, 3, 0, 0, 0, 0, "0", 1.0f},
        {150, 7, eWeaponBomb, 2, 1, 3, 2, 5, "1", 1.0f},
        {150, 7, eWeaponDouble, 1, 3, 3, 5, 5, "3", 1.0f},
        {40, 99, eWeaponSingle, 0, 0, 1, 0, 1, "99", 1.0f},
        {40, 100, eWeaponBomb, 3, 0, 1, 0, 1, "25", 1.45f},
        {40, 9, 777, 3, 0, 1, 0, 1, "9", 1.0f},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.acorns);
        GameData.Score = c.score;
        level->acornAmmo = c.acorns;
        GameData.Weapon = c.weapon;
        level->squirrel->health = c.health;
        level->keysFound = c.keysFound;
        level->keysTotal = c.keysTotal;
        GameData.EnemiesKilled = c.killed;
        GameData.EnemyCount = c.enemies;
        level->updateDisplayInfo();
        EXPECT_EQ(text(hud(kTagHudScore)), std::to_string(c.score));
        EXPECT_EQ(text(hud(kTagHudAcorns)), std::to_string(c.acorns));
        EXPECT_EQ(text(hud(kTagHudHealth)), string_format("%d/3", c.health));
        EXPECT_EQ(text(hud(kTagHudKeys)), string_format("%d/%d", c.keysFound, c.keysTotal));
        EXPECT_EQ(text(hud(kTagHudEnemies)), string_format("%d/%d", c.killed, c.enemies));
        EXPECT_EQ(text(hud(kTagThrowsLabel)), c.throws);
        EXPECT_FLOAT_EQ(hud(kTagThrowsBubble)->scaleX(), c.bubbleScale);
    }
}

TEST_F(LevelHudTest, EnemiesWakeAfterTwoWholeSeconds) {
    LevelScene* level = playableLevel();
    const std::pair<double, bool> cases[] = {{0, false}, {1.99, false}, {2.0, true}};
    for (auto [elapsed, active] : cases) {
        // Put back in each round, so that a true can only come from the call below.
        GameData.EnemiesActive = false;
        level->elapsed = elapsed;
        level->updateDisplayInfo();
        EXPECT_EQ(GameData.EnemiesActive, active) << elapsed;
    }
}

TEST_F(LevelHudTest, StartValuesAndShieldKind) {
    const struct {
        int gotGold;
        int kind;
        const char* picture;
    } cases[] = {{0, eShieldAcorn, "acorn_shield_powerup.png"},
                 {39, eShieldAcorn, "acorn_shield_powerup.png"},
                 {40, eShieldElectric, "electric_powerup.png"},
                 {79, eShieldElectric, "electric_powerup.png"},
                 {80, eShieldSuperElectric, "super_electric_powerup.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gotGold);
        GameData.Database->SetVarAsInt("got_gold", c.gotGold);
        GameData.Database->SetVarAsInt("shields", 100);
        GameData.Weapon = eWeaponBomb;
        startLevelText(levelXml(""));
        EXPECT_EQ(GameData.ShieldType, c.kind);
        EXPECT_EQ(GameData.Weapon, eWeaponSingle);
        auto* shield = dynamic_cast<engine::Sprite*>(hud(kTagShieldSprite));
        ASSERT_NE(shield, nullptr);
        EXPECT_NE(shield->texture()->name().find(c.picture), std::string::npos);
        EXPECT_TRUE(hud(kTagWeapon1)->isVisible());
        EXPECT_FALSE(hud(kTagWeapon2)->isVisible());
        EXPECT_FALSE(hud(kTagWeapon3)->isVisible());
        EXPECT_FALSE(hud(kTagResumeMenu)->isVisible());
        EXPECT_EQ(text(hud(kTagShieldCount)), "100");
        EXPECT_FLOAT_EQ(hud(kTagShieldBubble)->scaleX(), 1.45f);
        level_ = nullptr;
        engine::Director::instance().reset();
    }
}

TEST_F(LevelHudTest, WeaponCycles) {
    LevelScene* level = playableLevel();
    const std::pair<int, int> cycle[] = {
        {eWeaponDouble, kTagWeapon2}, {eWeaponBomb, kTagWeapon3}, {eWeaponSingle, kTagWeapon1}};
    for (auto [weapon, shown] : cycle) {
        level->onWeapon(nullptr);
        EXPECT_EQ(GameData.Weapon, weapon);
        for (int tag : {kTagWeapon1, kTagWeapon2, kTagWeapon3})
            EXPECT_EQ(hud(tag)->isVisible(), tag == shown) << tag;
    }
    GameData.Weapon = 777;
    level->toggleWeapon();
    EXPECT_EQ(GameData.Weapon, 777);
    EXPECT_TRUE(hud(kTagWeapon1)->isVisible());
}

TEST_F(LevelHudTest, PulsesEndAtNormalSize) {
    LevelScene* level = playableLevel();
    level->paused = true;
    level->flashHealth();
    level->flashAcorn();
    level->flashKey();
    level->flashEnemy();
    headless().runFor(0.3f);
    for (int tag : {kTagHeart, kTagAcornIcon, kTagKeyIcon, kTagEnemyIcon})
        EXPECT_NE(hud(tag)->scaleX(), 1.0f) << tag;
    // Two pulses of 0.5 s and the return: the acorn is back after 1.125 s, the key after 2.125 s.
    headless().runFor(1.2f - 0.3f);
    EXPECT_FLOAT_EQ(hud(kTagAcornIcon)->scaleX(), 1.0f);
    EXPECT_GT(hud(kTagKeyIcon)->numberOfRunningActions(), 0u);
    headless().runFor(1.1f);
    for (int tag : {kTagHeart, kTagAcornIcon, kTagKeyIcon, kTagEnemyIcon}) {
        EXPECT_FLOAT_EQ(hud(tag)->scaleX(), 1.0f) << tag;
        EXPECT_EQ(hud(tag)->numberOfRunningActions(), 0u) << tag;
    }
}

TEST_F(LevelHudTest, ShieldButtonArmsThenSpends) {
    GameData.Database->SetVarAsInt("shields", 2);
    LevelScene* level = playableLevel();
    engine::Node* glow = hud(kTagShieldGlow);
    ASSERT_NE(glow, nullptr);
    level->onUseShield(nullptr);
    EXPECT_TRUE(level->shieldArmed);
    EXPECT_EQ(glow->opacity(), 255);
    EXPECT_EQ(storedVar("shields"), 2);
    level->onUseShield(nullptr);
    EXPECT_FALSE(level->shieldArmed);
    EXPECT_EQ(glow->opacity(), 0);
    EXPECT_EQ(storedVar("shields"), 1);
    EXPECT_EQ(text(hud(kTagShieldCount)), "1");
}

TEST_F(LevelHudTest, ShieldButtonRefusals) {
    // Each row breaks a single condition and leaves the other two fulfilled, so that each refusal
    // is tested by itself.
    struct Case {
        const char* name;
        int shields;
        bool paused;
        int health;
    };
    const Case cases[] = {{"noShields", 0, false, 3}, {"paused", 5, true, 3}, {"dead", 5, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData.Database->SetVarAsInt("shields", c.shields);
        LevelScene* level = playableLevel();
        level->paused = c.paused;
        level->squirrel->health = c.health;
        level->onUseShield(nullptr);
        // The second press matters: if the first were wrongly accepted, only this one would take a
        // shield from the store.
        level->onUseShield(nullptr);
        EXPECT_FALSE(level->shieldArmed);
        EXPECT_EQ(storedVar("shields"), c.shields);
        level_ = nullptr;
        engine::Director::instance().reset();
    }
}

TEST_F(LevelHudTest, ShieldCountBubbleWidth) {
    for (auto [n, scale] : {std::pair{100, 1.0f}, std::pair{101, 1.45f}}) {
        SCOPED_TRACE(n);
        GameData.Database->SetVarAsInt("shields", n);
        LevelScene* level = playableLevel();
        level->onUseShield(nullptr);
        level->onUseShield(nullptr);
        EXPECT_EQ(storedVar("shields"), n - 1);
        EXPECT_FLOAT_EQ(hud(kTagShieldBubble)->scaleX(), scale);
        level_ = nullptr;
        engine::Director::instance().reset();
    }
}

// Where the HUD nodes stand on a 480 × 320 phone (Scale 1) and how they draw.
TEST_F(LevelHudTest, LayoutOnAPhone) {
    playableLevel();
    struct Node {
        int tag;
        float x, y;
        int z;
        bool visible;
    };
    const Node nodes[] = {
        {kTagPauseMenu, 458, 22, 62, true},
        {kTagPauseSprite, 458, 26, 61, true},
        {kTagMapMenu, 402, 22, 62, true},
        {kTagMapSprite, 402, 26, 61, true},
        {kTagResumeMenu, 458, 22, 62, false},
        {kTagResumeSprite, 458, 26, 61, false},
        {kTagMapModeLabel, 240, 320 / 1.75f, 61, false},
        {kTagWeapon1, 24, 20, 61, true},
        {kTagWeapon2, 24, 20, 61, false},
        {kTagWeapon3, 24, 20, 61, false},
        {kTagWeaponMenu, 24, 20, 62, true},
        {kTagThrowsBubble, 24 + 0.7f * 25, 11, 61, true},
        {kTagShieldMenu, 80, 20, 60, true},
        {kTagShieldSprite, 80, 20, 61, true},
        {kTagShieldGlow, 80, 20, 62, true},
        {kTagShieldBubble, 80 + 0.7f * 15, 11, 61, true},
        {kTagHudLevel, 15, 315, 61, true},
        {kTagHudScore, 85, 315, 61, true},
        {kTagHeart, 160, 305, 61, true},
        {kTagHudHealth, 175, 315, 61, true},
        {kTagAcornIcon, 230, 305, 61, true},
        {kTagHudAcorns, 245, 315, 61, true},
        {kTagKeyIcon, 300, 305, 61, true},
        {kTagHudKeys, 325, 315, 61, true},
        {kTagEnemyIcon, 395, 305, 61, true},
        {kTagHudEnemies, 410, 315, 61, true},
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.tag);
        engine::Node* node = hud(n.tag);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->position().x, n.x);
        // The zoom sets the heights of the bottom buttons; the top row stays where it is built.
        if (n.y > 100) {
            EXPECT_FLOAT_EQ(node->position().y, n.y);
        }
        EXPECT_EQ(node->zOrder(), n.z);
        EXPECT_EQ(node->isVisible(), n.visible);
    }
    // The buttons' menus are invisible touch areas over their pictures.
    for (int tag : {kTagPauseMenu, kTagMapMenu, kTagResumeMenu, kTagWeaponMenu, kTagShieldMenu})
        EXPECT_EQ(hud(tag)->opacity(), 0) << tag;
    EXPECT_EQ(hud(kTagPauseSprite)->opacity(), 200);
    EXPECT_EQ(hud(kTagWeapon1)->opacity(), 180);
    EXPECT_EQ(hud(kTagShieldGlow)->opacity(), 0);
    EXPECT_FLOAT_EQ(hud(kTagShieldSprite)->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(hud(kTagShieldGlow)->scaleX(), 0.7f);
    // The pause item's touch area is 2.2 picture widths wide.
    EXPECT_FLOAT_EQ(hud(kTagPauseMenu)->children().at(0)->contentSize().width, 66);
    for (int tag : {kTagHudLevel, kTagHudScore, kTagHudHealth, kTagHudAcorns, kTagHudKeys, kTagHudEnemies}) {
        EXPECT_FLOAT_EQ(hud(tag)->anchorPoint().x, 0) << tag;
        EXPECT_FLOAT_EQ(hud(tag)->anchorPoint().y, 1) << tag;
    }
}

}  // namespace
}  // namespace level_test
