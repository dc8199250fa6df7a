#pragma once
// The flying enemy: patrols a stretch of sky to the right of its start, dives at the squirrel
// when provoked, blinks, may throw eggs, and tumbles to the ground when destroyed. Its body
// is static and moved by its transform each tick; it becomes dynamic only when it dies.
#include <string>

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/Character.h"

enum eBirdKind {
    eBirdBlue = 201,
    eBirdRed = 202,
    eBirdYellow = 203,
    eBirdPurple = 204,
};

class Bird : public Character {
public:
    // The bird from its picture's sprite sheet; null when the first frame cannot be found.
    // Only image is used here.
    static Bird* create(float speed, bool flipX, int x, int y, std::string image, int nestId);

    Bird();
    ~Bird() override;

    // ---- fields ----
    bool diveBlocked = false;
    bool nestAlarm = false;
    bool provoked = false;
    engine::Sprite* madEyes = nullptr;  // "mad_eyes.png", opaque while diving
    float chaseTimer = 11;              // a dive lasts while it is below 8
    engine::Vec2 home;                  // pixels; left end of the patrol
    engine::Vec2 patrolEnd;             // pixels; right end of the patrol
    float flySpeed = 0;
    int birdKind = 0;
    engine::RefPtr<engine::Action> flyAction;
    int nestId = 0;  // below 1: guards no nest
    std::string screamSound = "Audio/Bird_scream.mp3";
    float blinkTimer = 0;
    float blinkInterval = 0;
    engine::Sprite* eyes = nullptr;  // child: the eyelids for blinking and dead eyes
    float tiltTarget = 0;
    int patrolPeriod = 0;

    // Sets up the bird that is already a child of the level layer. x, y: design points of
    // its centre. speed and flipX have no effect.
    void initBird(float speed, bool flipX, int x, int y, std::string image, int nestId);

    // ---- hooks ----
    void OnBeginContact(SpriteEX* other, int otherFixtureCode) override;
    void OnEndContact(SpriteEX* other, int otherFixtureCode) override;
    void OnTick() override;
    void OnBeginContactGround() override;
    void OnDamage(int amount) override;
    int* destroyedTotal(LevelScene& level) override;

    // One tick of flight; returns whether the bird is provoked.
    bool moveBird(b2Vec2 squirrelPos);
    void checkForNestAttack();
    void upDateEyes();
    void deathActions();
    void resetChase();
    void OnContactAcorn(SpriteEX* acorn);
    void OnContactSquirrel(SpriteEX* squirrel);

    void beginThrow();
    void doneFading(engine::Node* node);

private:
    // The overlay the level adds after initBird; held so it outlives the frame either way.
    engine::RefPtr<engine::Sprite> madEyesHeld_;
};
