// Creatures in a loaded level: what the reader places (and skips), and kills in the real
// play loop, through the contact listener and the level's walks.
#include <gtest/gtest.h>

#include "entities/Acorn.h"
#include "entities/BeeSprite.h"
#include "entities/Bird.h"
#include "entities/Egg.h"
#include "entities/HiveSprite.h"
#include "entities/NestSprite.h"
#include "entities/Spider.h"
#include "tests/entities/CreaturePictures.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// Fixture for the creature tests. It sets up the pictures and a known weapon, and its helpers find
// entities in the level and throw acorns at them. A play test loads a level, adds a squirrel (the
// level does not step without one), runs some frames, then reads the entities, the level's totals
// and GameData.
class LevelCreaturesTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        creature_test::writeCreaturePictures(assets_);
        // Handed over before the next line overwrites it, so that restore() in TearDown has the
        // earlier weapon to put back. GameData is global and outlives the test.
        weapon_.keep(GameData.Weapon);
        GameData.Weapon = eWeaponSingle;
    }
    void TearDown() override {
        weapon_.restore();
        LevelTest::TearDown();
    }
    // Looks at direct children of the level only, in child order, and also matches classes derived
    // from T. It reads level_, so a level must be started first.
    template <typename T>
    std::vector<T*> all() {
        std::vector<T*> found;
        for (engine::Node* child : level_->children())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    // A thrown acorn at (x, y) metres flying at v.
    Acorn* throwAt(float x, float y, b2Vec2 v) {
        Acorn* acorn = Acorn::create("acorn.png");
        acorn->setTag(eTagAcorn);
        acorn->thrown = true;
        level_->addChild(acorn, 98);
        b2Body* body = addBox(acorn, b2_dynamicBody, x, y, 0.2f, 0.2f, eCategoryAcorn,
                              eCategoryEnemy | eCategoryWall);
        // At 25 m/s the small box moves far in one step. Box2D sweeps a bullet against moving
        // bodies too, so it can't jump through a walking spider between two steps.
        body->SetBullet(true);
        body->SetLinearVelocity(v);
        return acorn;
    }
    game_test::KeptValues weapon_;
};

TEST_F(LevelCreaturesTest, ReaderPlacesEveryCreatureAndSkipsThoseWithoutPictures) {
    // Created before the load, so that the skip messages checked at the end fall within its
    // lifetime.
    engine::test::LogLines log;
    LevelScene* level = startLevelText(levelXml(R"(
<bird x="300" y="400" speed="1.5" flipX="false" image="bird_red.png" nestid="1"/>
<bird x="300" y="400" speed="1.5" flipX="false" image="" nestid="1"/>
<nest x="500" y="300" image="Birdnest.png" id="1"/>
<nest x="520" y="300" image="Birdnest.png" id="2"/>
<nest x="500" y="300" id="3"/>
<egg x="600" y="200" image="spider_egg.png"/>
<egg x="600" y="200" image="red_spider_egg.png"/>
<spider x="700" y="300" speed="2" image="spider_tan.png" flipX="true"/>
<spider x="700" y="300" speed="2" image="" flipX="true"/>
<beehive x="800" y="400" image="beehive.png"/>
<hive x="100" y="400" image="bumble_beehive.png"/>
)"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(all<Bird>().size(), 1u);
    EXPECT_EQ(all<NestSprite>().size(), 2u);
    ASSERT_EQ(level->nests.count(), 2u);
    // The nest with id 2 comes second in the file but stands at index 0, so the list holds the
    // later nest first.
    EXPECT_EQ(static_cast<NestSprite*>(level->nests.at(0))->nestId, 2);
    EXPECT_EQ(all<Egg>().size(), 1u);
    EXPECT_EQ(all<Spider>().size(), 1u);
    EXPECT_EQ(all<HiveSprite>().size(), 2u);
    // The bees of both hives together. They add nothing to EnemyCount, which the other creatures
    // already fill.
    EXPECT_EQ(all<BeeSprite>().size(), 35u);
    EXPECT_EQ(all<Spider>()[0]->isFlipX(), true);
    // Bird 1, egg 3 spiders, spider 1, hives 2; the nests are no enemies.
    EXPECT_EQ(GameData.EnemyCount, 7);
    // Red bird 2, egg 4, tan spider 1, hives 3 each.
    EXPECT_EQ(level->acornAmmo, 13);
    EXPECT_TRUE(log.contains("Skipped bird"));
    EXPECT_TRUE(log.contains("Skipped nest"));
    EXPECT_TRUE(log.contains("Skipped egg"));
    EXPECT_TRUE(log.contains("Skipped spider"));

    // The level plays on with all of them.
    addSquirrel(25, 3);
    step(120);
    EXPECT_FALSE(level->paused);
}

TEST_F(LevelCreaturesTest, ThrownAcornKillsASpiderInPlay) {
    LevelScene* level = startLevelText(levelXml(R"(<spider x="300" y="60" speed="2" image="spider_tan.png" flipX="false"/>)"));
    ASSERT_NE(level, nullptr);
    addSquirrel(28, 3);
    Spider* spider = all<Spider>().at(0);
    step(60);  // it has dropped onto the ground and walks
    ASSERT_EQ(spider->lifeState, eLifeAlive);
    // Read only now, because the spider has moved since it was placed. From 1.5 m away at 25 m/s
    // the acorn needs about 0.06 s to arrive.
    const b2Vec2 p = spider->body->GetPosition();
    throwAt(p.x - 1.5f, p.y + 0.1f, b2Vec2(25, 0));
    step(10);
    EXPECT_EQ(spider->lifeState, eLifeDead);
    EXPECT_EQ(GameData.Score, 50);
    EXPECT_EQ(GameData.EnemiesKilled, 1);
    EXPECT_EQ(level->spidersDestroyedTotal, 1);
    step(150);  // falls, fades on the ground edge, and is switched off
    EXPECT_EQ(bodyEntity(spider->body), nullptr);
    // Checked again after the body is switched off: a kill counted at the hit and once more at the
    // removal would give 2.
    EXPECT_EQ(GameData.EnemiesKilled, 1);
}

TEST_F(LevelCreaturesTest, BombedHiveHopsFallsAndTakesItsSwarmDown) {
    LevelScene* level = startLevelText(levelXml(R"(<beehive x="400" y="300" image="beehive.png"/>)"));
    ASSERT_NE(level, nullptr);
    addSquirrel(28, 3);
    auto* hive = all<HiveSprite>().at(0);
    step(2);
    // Set after the load, because starting a level puts the weapon back to eWeaponSingle.
    GameData.Weapon = eWeaponBomb;
    const b2Vec2 p = hive->body->GetPosition();
    throwAt(p.x - 1.5f, p.y, b2Vec2(25, 0));
    // The start height, not a running maximum. The loop stops at the first frame in which the hive
    // is both dynamic and more than 0.01 m above it, so a hive that merely falls does not pass.
    float highest = p.y;
    bool hopped = false;
    for (int i = 0; i < 20 && !hopped; ++i) {
        step();
        if (hive->body->GetType() == b2_dynamicBody && hive->body->GetPosition().y > highest + 0.01f) hopped = true;
    }
    EXPECT_TRUE(hopped);
    EXPECT_EQ(level->hivesDestroyedTotal, 1);
    EXPECT_EQ(GameData.EnemiesKilled, 1);
    step(300);
    EXPECT_EQ(bodyEntity(hive->body), nullptr);
    for (BeeSprite* bee : all<BeeSprite>()) {
        // The fallen bees no longer point to their hive and have become dynamic, so gravity acts
        // on them.
        EXPECT_EQ(bee->hive, nullptr);
        EXPECT_EQ(bee->body->GetType(), b2_dynamicBody);
    }
    // Still one kill and 50 points: the swarm going down scores nothing beyond the hive itself.
    EXPECT_EQ(GameData.EnemiesKilled, 1);
    EXPECT_EQ(GameData.Score, 50);
}

}  // namespace
}  // namespace level_test
