// The level's creature elements: what each factory builds, the elements it skips, and the
// one-time counting of every creature's death.
#include <functional>

#include <gtest/gtest.h>

#include "tests/entities/CreatureFixture.h"

namespace entity_test {
namespace {

// ---- factories ----

struct ElementCase {
    // Picks the factory in place(); the rows use the five names handled there.
    const char* element;
    const char* image;
    int tag;       // 0: nothing is made
    int z;
    int enemies;   // GameData.EnemyCount afterwards
    int ammo;      // the level's acornAmmo afterwards
};

class CreatureElement : public CreatureTest, public ::testing::WithParamInterface<ElementCase> {
protected:
    // Calls the level's own factory with fixed placement values, so the rows differ only in
    // element and picture.
    void place(const std::string& element, const std::string& image) {
        if (element == "bird") addBirdElement(level, 100, 300, 1.5, false, image, 0);
        if (element == "spider") addSpiderElement(level, 100, 300, 2, image, false);
        if (element == "egg") addEggElement(level, 100, 300, image, eEggRed);
        if (element == "nest") addNestElement(level, 100, 300, image, 3);
        if (element == "hive") addHiveElement(level, 100, 300, image, 20, eHiveNormal);
    }
};

TEST_P(CreatureElement, BuildsOrSkips) {
    const ElementCase& c = GetParam();
    // Has to exist before place() runs, so that the "Skipped" line is captured.
    engine::test::LogLines log;
    // Counts taken before the call let a skipped element prove that it left neither a body nor a
    // sprite behind.
    const int bodies = level->world->GetBodyCount();
    const size_t children = level->children().size();
    place(c.element, c.image);
    EXPECT_EQ(GameData.EnemyCount, c.enemies);
    EXPECT_EQ(level->acornAmmo, c.ammo);
    if (c.tag == 0) {
        EXPECT_EQ(level->world->GetBodyCount(), bodies);
        EXPECT_EQ(level->children().size(), children);
        EXPECT_TRUE(log.contains("Skipped")) << c.element;
        return;
    }
    auto* creature = dynamic_cast<Character*>(level->childByTag(c.tag));
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->zOrder(), c.z);
    ASSERT_NE(creature->body, nullptr);
    EXPECT_EQ(bodyEntity(creature->body), creature);
    // The picture already sits on the new body: the body walk reaches it only next frame.
    EXPECT_FLOAT_EQ(creature->position().x, creature->body->GetPosition().x * 32);
    EXPECT_FLOAT_EQ(creature->position().y, creature->body->GetPosition().y * 32);
    // Not every creature has a meter. Where there is one, it is a child of the level and not of
    // the creature, so it does not follow the creature through the node tree.
    if (creature->meter) {
        EXPECT_EQ(creature->meter->parent(), level);
        EXPECT_EQ(creature->meter->zOrder(), 98);
    }
}

// The skip rows cover an empty picture name, a bare extension and pictures that do not exist, and
// they must leave enemies and ammo at 0. Among the built rows an egg counts as two enemies and
// brings 4 acorns, a hive counts as one and brings 3, and a nest adds neither. The index in the
// test name keeps rows of the same element apart, as in bird_0 and bird_1.
INSTANTIATE_TEST_SUITE_P(
    Elements, CreatureElement,
    ::testing::Values(ElementCase{"bird", "bird_red.png", eTagBird, 53, 1, 2},
                      ElementCase{"bird", "", 0, 0, 0, 0}, ElementCase{"bird", ".png", 0, 0, 0, 0},
                      ElementCase{"bird", "bird_grey.png", 0, 0, 0, 0},
                      ElementCase{"spider", "spider_green.png", eTagSpider, 50, 1, 2},
                      ElementCase{"spider", "", 0, 0, 0, 0}, ElementCase{"spider", "spider_none.png", 0, 0, 0, 0},
                      ElementCase{"egg", "spider_egg.png", eTagEgg, 50, 2, 4}, ElementCase{"egg", "", 0, 0, 0, 0},
                      ElementCase{"egg", "no_egg.png", 0, 0, 0, 0},
                      ElementCase{"nest", "Birdnest.png", eTagNest, 52, 0, 0}, ElementCase{"nest", "", 0, 0, 0, 0},
                      ElementCase{"hive", "beehive.png", eTagBeehive, 50, 1, 3}),
    [](const auto& info) { return std::string(info.param.element) + "_" + std::to_string(info.index); });

TEST_F(CreatureTest, BirdOverlaysAndNestListOrder) {
    Bird* bird = addBird("bird_purple.png", 100, 300);
    ASSERT_NE(bird->madEyes, nullptr);
    EXPECT_EQ(bird->madEyes->parent(), bird);
    EXPECT_EQ(bird->madEyes->zOrder(), 2);
    EXPECT_EQ(bird->birdKind, eBirdPurple);
    EXPECT_TRUE(bird->canThrow);

    // New nests go to the front of the list: after two calls index 0 holds the second nest, which
    // is also lastNest, and index 1 the first.
    NestSprite* first = addNest(100, 300, 1);
    NestSprite* second = addNest(400, 300, 2);
    EXPECT_EQ(level->lastNest, second);
    ASSERT_EQ(level->nests.count(), 2u);
    EXPECT_EQ(level->nests.at(0), second);
    EXPECT_EQ(level->nests.at(1), first);
}

TEST_F(CreatureTest, HiveWithoutItsPictureIsSkipped) {
    // The file exists but cannot be decoded. The cache is emptied as well, since a texture loaded
    // earlier would hide the broken file. A hive that fails this way must leave no bees and no
    // enemy count.
    assets_.write("bumble_beehive.png", "not a picture");
    engine::TextureCache::instance().removeAll();
    addHiveElement(level, 100, 300, "bumble_beehive.png", 15, eHiveBumble);
    EXPECT_TRUE(all<HiveSprite>().empty());
    EXPECT_TRUE(all<BeeSprite>().empty());
    EXPECT_EQ(GameData.EnemyCount, 0);
}

// ---- one death, counted once ----

struct KillCase {
    // Shown when the score check fails; the test names use the index instead, because these texts
    // contain spaces and commas, which GoogleTest does not accept in a name.
    const char* name;
    // Run inside the test body, when the fixture and its level already exist; the table itself is
    // built before any level.
    std::function<Character*(CreatureTest&)> make;
    std::function<void(CreatureTest&, Character*)> kill;
    // A pointer to the level's counter for this kind, read as level->*c.total, so one test body
    // serves birds, spiders and hives.
    int LevelScene::*total;
};

class CreatureDeath : public CreatureTest, public ::testing::WithParamInterface<KillCase> {
public:
    // Thrown acorns of the current weapon, each in a new frame, until the creature is down.
    static void acorns(CreatureTest& t, Character* c, int n) {
        // The acorn starts 20 px left of the creature and moves right at addThrown's default
        // speed. The hooks are called directly, without a world step. The 40 ticks after each
        // throw, about 0.67 s, matter because a second hit in the same frame does no damage, as
        // the hive tests show.
        for (int i = 0; i < n; ++i) {
            Acorn* a = t.addThrown(c->position().x - 20, c->position().y);
            c->OnBeginContact(a, 0);
            c->OnContact(a);
            for (int k = 0; k < 40; ++k) t.tick(c);
        }
    }
    // Needs a squirrel in the level already. It is moved onto the creature, so the distance is
    // about 0 and well inside the radius of 100. Only the creature is ticked, as the creature's
    // own tick checks for the shield.
    static void shield(CreatureTest& t, Character* c) {
        Squirrel* s = t.level->squirrel;
        s->shieldOn = true;
        s->shieldRadius = 100;
        t.moveSquirrel(c->position().x, c->position().y);
        for (int k = 0; k < 5; ++k) t.tick(c);
    }
};

TEST_P(CreatureDeath, CountsOnce) {
    const KillCase& c = GetParam();
    // Far from the creatures at (300, 300), so nothing but the chosen kill touches them at first.
    addStillSquirrel(1500, 1500);
    Character* creature = c.make(*this);
    ASSERT_NE(creature, nullptr);
    c.kill(*this, creature);
    EXPECT_EQ(GameData.Score, 50) << c.name;
    EXPECT_EQ(GameData.EnemiesKilled, 1);
    EXPECT_EQ(level->*c.total, 1);

    // Whatever reaches the dead creature afterwards counts nothing more.
    c.kill(*this, creature);
    // Runs for every case, so a creature killed by acorns or a bomb also meets the shield after
    // its death.
    CreatureDeath::shield(*this, creature);
    creature->OnBeginContactGround();
    // 200 frames are about 3.3 s. The engine is stepped along with the creature so that running
    // actions, such as fades, can advance and any late count would show.
    for (int k = 0; k < 200; ++k) {
        tick(creature);
        headless().step(kFrame);
    }
    EXPECT_EQ(GameData.Score, 50);
    EXPECT_EQ(GameData.EnemiesKilled, 1);
    EXPECT_EQ(level->*c.total, 1);
}

// These helpers return the lambdas stored in the case table. The image pointer is captured as it
// is, which works because the table passes string literals that live as long as the program.
auto bird(const char* image) {
    return [image](CreatureTest& t) -> Character* { return t.addBird(image, 300, 300); };
}
auto spider(const char* image) {
    return [image](CreatureTest& t) -> Character* { return t.addSpider(image, 300, 300); };
}
auto hive(bool bumble) {
    return [bumble](CreatureTest& t) -> Character* { return t.addHive(bumble, 300, 300); };
}
// Relies on the single weapon that the fixture's SetUp selects.
auto singles(int n) {
    return [n](CreatureTest& t, Character* c) { CreatureDeath::acorns(t, c, n); };
}
// Sets the weapon at kill time and leaves it set, so the repeated kill on the dead creature is a
// bomb too. The next test's SetUp selects the single weapon again.
auto bomb() {
    return [](CreatureTest& t, Character* c) {
        GameData.Weapon = eWeaponBomb;
        CreatureDeath::acorns(t, c, 1);
    };
}
auto shieldKill() {
    return [](CreatureTest& t, Character* c) { CreatureDeath::shield(t, c); };
}

// Each group is killed by single acorns, by one bomb and by the shield, so every route to a death
// is held to the same single count. Three acorns match the hive's starting health of 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CreatureDeath,
    ::testing::Values(KillCase{"blue bird, one acorn", bird("bird_blue.png"), singles(1), &LevelScene::birdsDestroyedTotal},
                      KillCase{"red bird, two acorns", bird("bird_red.png"), singles(2), &LevelScene::birdsDestroyedTotal},
                      KillCase{"yellow bird, bomb", bird("bird_yellow.png"), bomb(), &LevelScene::birdsDestroyedTotal},
                      KillCase{"bird, shield", bird("bird_red.png"), shieldKill(), &LevelScene::birdsDestroyedTotal},
                      KillCase{"red spider, two acorns", spider("spider_red.png"), singles(2),
                               &LevelScene::spidersDestroyedTotal},
                      KillCase{"big yellow spider, bomb", spider("spider_yellow_big.png"), bomb(),
                               &LevelScene::spidersDestroyedTotal},
                      KillCase{"spider, shield", spider("spider_tan.png"), shieldKill(),
                               &LevelScene::spidersDestroyedTotal},
                      KillCase{"hive, three acorns", hive(false), singles(3), &LevelScene::hivesDestroyedTotal},
                      KillCase{"bumble hive, bomb", hive(true), bomb(), &LevelScene::hivesDestroyedTotal},
                      KillCase{"hive, shield", hive(false), shieldKill(), &LevelScene::hivesDestroyedTotal}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace entity_test
