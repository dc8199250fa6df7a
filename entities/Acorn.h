#pragma once
// Every small object of a level that is neither creature nor scenery: acorn pick-ups, the
// golden acorn, keys, thrown and dropped acorns, the eggs birds and spiders throw, and the
// blast of a bomb acorn. What an object is follows from its node tag and two flags.
#include <string>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/SpriteEX.h"

class Acorn : public SpriteEX {
public:
    // Autoreleased, no tag, no body; null when the picture cannot be loaded.
    static Acorn* create(std::string image);

    Acorn() = default;
    ~Acorn() override;

    // ---- fields ----
    int hitsLeft = 1;
    bool thrown = false;
    engine::Sprite* goldGlow = nullptr;  // the golden acorn's halo, a child; not owned
    bool impacted = false;
    bool glowShrinking = false;
    bool keyTaken = false;
    b2Vec2 blastPoint = b2Vec2(-999, -999);  // x of -999: no blast pending

    // ---- hooks ----
    bool OnPreContact(SpriteEX* other) override;
    void OnBeginContact(SpriteEX* other, int otherFixtureCode) override;
    void OnTick() override;

    // Makes a created acorn that is already a child of the level layer a pick-up or the
    // golden acorn, with its body. x, y: the picture's top-left in design points, y up.
    // The body goes into the level's world; `world` is not used.
    void addAcorn(float x, float y, int angle, bool golden, b2World* world);

    void OnContactSquirrel(SpriteEX* squirrel);
    void OnContactEnemy();
    void followFadeActions(std::string picture, SpriteEX* squirrel);
    void OnKeyCollected(engine::Node* node);
    void glowEffect();
    void doneFading(engine::Node* node);
    void cleanupSprite();
    bool isDead() const { return hitsLeft <= 0; }

    // ---- impacts and rings ----
    // The first impact of a thrown object on an entity other than the squirrel.
    void Pow(SpriteEX* other);
    // The bomb's blast at point (metres).
    void Kaboom(b2Vec2 point);
    // Rings of rays at point (level-layer pixels).
    void explode(engine::Vec2 point);
    void largeExplosion(engine::Vec2 point);
    void endingExplosion(engine::Vec2 point);
    void FadeShockWave(engine::Node* node, void* ray);
    void FadeEndingShockWave(engine::Node* node, void* ray);
    void cleanupDot(engine::Node* node, void* ray);

private:
    // Past a side of the level or below its bottom, by more than half the picture.
    bool outsideLevel() const;
    // Fades out in 1 s, then `done` switches the body off: how thrown objects end.
    void fadeAway();

    // The golden acorn's lock, held so GameData.LockSprite can be cleared only when it is ours.
    engine::RefPtr<engine::Node> lock_;
};
