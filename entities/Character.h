#pragma once
// The base of the squirrel and of every creature: health, the hit timer and damage rule,
// one running sound at a time, the shield's zapping of nearby enemies, the off-screen
// arrow, the egg throw, the boost sparkle and the bookkeeping of an enemy's death.
#include <string>

#include <box2d/box2d.h>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/SpriteEX.h"

class LevelScene;

class Character : public SpriteEX {
public:
    Character() = default;
    ~Character() override;

    // ---- fields ----
    engine::Sprite* meter = nullptr;  // the off-screen arrow, a child of the level layer
    bool inView = false;
    int health = 0;
    float hitTimer = 11;
    bool canThrow = false;
    int soundId = -1;
    std::string hurtSound;
    bool deathHandled = false;
    int lifeState = eLifeAlive;
    float moveMarker = 0;
    bool becomeDynamic = false;
    bool alert = false;
    bool stepToggle = false;
    engine::Size size;
    b2Vec2 hitVelocity = b2Vec2(0, 0);

    // ---- hooks ----
    bool OnPreContact(SpriteEX* other) override;
    void OnBeginContact(SpriteEX* other, int otherFixtureCode) override;
    void OnTick() override;
    void OnContact(SpriteEX* other) override;
    virtual void OnDamage(int amount);
    // The level's lifetime count of this kind of enemy destroyed (birds, spiders, hives), or
    // null for a creature that keeps none.
    virtual int* destroyedTotal(LevelScene& level);

    bool isDead() const { return health <= 0; }
    // The damage rule of birds and spiders when an acorn or a blast hits them.
    void checkAttackTime(int damage);
    // Plays `file` unless one of this creature's sounds is still within its duration.
    void playSound(std::string file, float pitch, float gainFactor, float duration);
    void resetSoundID();
    void doneThrowing();
    // Throws an egg of picture `image` with node tag `tag` from this creature's body.
    void throwEgg(std::string image, int tag);
    // The sparkle burst of the squirrel's mid-air boost at p (level-layer pixels).
    void boost(engine::Vec2 p);
    // Places `meter` for the squirrel at squirrelPosition (metres) and sets `inView`.
    void trackEnemy(b2Vec2 squirrelPosition);
    // Sets `meter` and holds it, so it outlives the frame whether or not the level adds it.
    void setMeter(engine::Sprite* arrow) {
        meter = arrow;
        meterHeld_ = arrow;
    }
    // This enemy destroyed, counted once whichever way it died: 50 points, one more enemy
    // down, and one more on its kind's lifetime count.
    void countDestroyed();

private:
    engine::RefPtr<engine::Sprite> meterHeld_;
    bool destroyedCounted_ = false;
};
