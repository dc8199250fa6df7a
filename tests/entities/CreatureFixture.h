#pragma once
// Enemy creatures inside a real level layer: the creatures' pictures and sheets, the game
// data they count into, and ticks that sync a body's picture first as the level does.
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "entities/Acorn.h"
#include "entities/BeeSprite.h"
#include "entities/Bird.h"
#include "entities/Egg.h"
#include "entities/EntityBodies.h"
#include "entities/HiveSprite.h"
#include "entities/NestSprite.h"
#include "entities/Spider.h"
#include "level/LevelCreatures.h"
#include "tests/entities/CreaturePictures.h"
#include "tests/entities/LevelFixture.h"

namespace entity_test {

class CreatureTest : public LevelTest {
protected:
    void SetUp() override {
        // Saved before the base SetUp runs, so the values put back are those from before this
        // test.
        creatureData_.keep(GameData.Score, GameData.EnemiesKilled, GameData.EnemyCount, GameData.EnemiesActive,
                           GameData.GroundLevel, GameData.LevelWidth, GameData.WidthScale);
        LevelTest::SetUp();
        creature_test::writeCreaturePictures(assets_);
        // Without gravity the creatures, acorns and fallen hives stay where a test puts them; a
        // test that needs a fall sets gravity again.
        level->world->SetGravity(b2Vec2(0, 0));
        GameData.Score = 0;
        GameData.EnemiesKilled = 0;
        GameData.EnemyCount = 0;
        GameData.EnemiesActive = true;
        GameData.GroundLevel = 44;
        GameData.LevelWidth = 4000;
        GameData.WidthScale = 1;
        GameData.Weapon = eWeaponSingle;
        engine::Random::setBackend(&random);
    }
    void TearDown() override {
        // The backend points at a member of this fixture, so it has to be cleared before the
        // fixture is destroyed.
        engine::Random::setBackend(nullptr);
        creatureData_.restore();
        LevelTest::TearDown();
    }

public:
    using LevelTest::level;

    // Collects matching children in the level's child order, subclasses included. The level keeps
    // the ownership, and the list is a snapshot that later additions do not change.
    template <typename T>
    std::vector<T*> all() {
        std::vector<T*> found;
        for (engine::Node* child : level->children())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }

    Bird* addBird(const std::string& image, int x, int y, int nestId = 0) {
        addBirdElement(level, x, y, 1.5, false, image, nestId);
        return lastChildOfType<Bird>();
    }
    Spider* addSpider(const std::string& image, int x, int y, bool flipX = false) {
        addSpiderElement(level, x, y, 2, image, flipX);
        return lastChildOfType<Spider>();
    }
    Egg* addEgg(const std::string& image, int kind, int x, int y) {
        addEggElement(level, x, y, image, kind);
        return lastChildOfType<Egg>();
    }
    NestSprite* addNest(int x, int y, int id) {
        addNestElement(level, x, y, "Birdnest.png", id);
        return lastChildOfType<NestSprite>();
    }
    // A normal hive gets 20 bees and a bumble hive 15; the swarm tests rely on both numbers.
    HiveSprite* addHive(bool bumble, int x, int y) {
        addHiveElement(level, x, y, bumble ? "bumble_beehive.png" : "beehive.png", bumble ? 15 : 20,
                       bumble ? eHiveBumble : eHiveNormal);
        return lastChildOfType<HiveSprite>();
    }
    // A thrown acorn (or, with eTagBlast, a blast) at (x, y) px moving at v m/s.
    Acorn* addThrown(float x, float y, b2Vec2 v = b2Vec2(5, 0), int tag = eTagAcorn) {
        Acorn* acorn = Acorn::create("acorn.png");
        acorn->setTag(tag);
        // False for a blast, whose tag alone marks it as something that hurts.
        acorn->thrown = tag == eTagAcorn;
        level->addChild(acorn, 98);
        // Positions are pixels at 32 per metre, so (320, 160) becomes (10, 5) m. The filter lets
        // the acorn collide with enemies only.
        addBox(acorn, b2_dynamicBody, x / 32, y / 32, 0.2f, 0.2f, eCategoryAcorn, eCategoryEnemy);
        acorn->body->SetLinearVelocity(v);
        acorn->setPosition(x, y);
        return acorn;
    }
    // A still squirrel whose picture sits on its body.
    Squirrel* addStillSquirrel(float x, float y) {
        Squirrel* squirrel = addSquirrel(x, y);
        // A static body is not pushed away or moved by gravity, so distances to the squirrel stay
        // as the test set them.
        squirrel->body->SetType(b2_staticBody);
        squirrel->health = 3;
        return squirrel;
    }
    // Moves the body and the picture together, because ticking a creature does not bring the
    // squirrel's picture up to date. Requires level->squirrel to be set.
    void moveSquirrel(float x, float y) {
        level->squirrel->body->SetTransform(b2Vec2(x / 32, y / 32), 0);
        level->squirrel->setPosition(x, y);
    }

    // What the level's body walk does for one entity.
    void tick(SpriteEX* e, float dt = kFrame) {
        // The frame time and the picture's place are set before OnTick, which therefore works with
        // this frame's values.
        e->frameDt = dt;
        if (e->body) placeOnBody(e, e->body);
        e->OnTick();
    }
    void ticks(SpriteEX* e, int n) {
        for (int i = 0; i < n; ++i) tick(e);
    }

    // Counts recorded playEffect calls with exactly this path; each comparison adds 0 or 1.
    size_t effectsPlayed(const std::string& file) {
        size_t n = 0;
        for (const auto& call : engine::AudioEngine::instance().recorder()->callsOf("playEffect")) n += call.path == file;
        return n;
    }
    // Reads the first fixture only, so the entity must have a body with a fixture.
    uint16_t mask(SpriteEX* e) { return e->GetFixtureList()->GetFilterData().maskBits; }

    engine::FakeRandom random;

private:
    game_test::KeptValues creatureData_;
};

}  // namespace entity_test
