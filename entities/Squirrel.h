#pragma once
// The hero: a creature with a dynamic box body that stands on the branch blocks and the
// ground, aims and throws acorns, walks toward a held finger and jumps toward a release,
// blinks, takes damage, dies with a splat that restarts the level, and carries a timed
// shield. The level passes it single touches as level points (level-layer pixels).
#include <string>

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/Character.h"

class LevelScene;

class Squirrel : public Character {
public:
    // Autoreleased; the skin comes from the store variable "squirrel_name". Null when the
    // skin's standing frame cannot be shown.
    static Squirrel* create();

    Squirrel();
    ~Squirrel() override;

    // Body centre (x, y) in design points. The squirrel must already be a child of the level
    // layer: its world and the layer for the aim sprites are taken from the parent.
    void initSquirrel(int x, int y);

    // ---- fields, in declaration order ----
    bool shieldOn = false;
    float shieldRadius = 0;
    bool hurt = false;
    bool standingNow = false;
    bool walkRequested = false;
    bool walking = false;
    engine::RefPtr<engine::Action> landAction;
    engine::RefPtr<engine::Action> walkAction;
    engine::RefPtr<engine::Action> jumpAction;
    bool touchCancelled = false;
    char skinChar = '1';
    engine::Sprite* aimRing = nullptr;
    engine::Sprite* aimRingRed = nullptr;
    engine::Sprite* aimArrows[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* shieldRing = nullptr;
    engine::Sprite* eyes = nullptr;
    bool aiming = false;
    float aimAngle = 0;
    bool grounded = false;
    float walkOffset = 0;
    float walkTargetX = 0;
    float jumpTargetX = 0;
    float blockReenableY = 0;
    int hopTicks = 0;
    bool landPending = false;
    bool boostUsed = false;
    int walkHoldTicks = 0;
    float timeSinceThrow = 1.0f;
    b2Fixture* bodyFixture = nullptr;
    float blinkTimer = 0;
    float blinkInterval = 0;
    bool eyesEnabled = false;

    // ---- hooks ----
    bool OnPreContact(SpriteEX* other) override;
    void OnTick() override;
    void OnContact(SpriteEX* other) override;
    void OnBeginContactGround() override;

    // ---- contacts and damage ----
    void OnContactBlock(SpriteEX* block);
    void OnContactBird(SpriteEX* bird);
    void OnContactSpider(SpriteEX* spider);
    void OnContactDamage(SpriteEX* egg);
    void OnContactHive(SpriteEX* hive);
    // The squirrel's damage rule: one point per hit, then 3 s of grace.
    void checkAttackTime();
    void OnTimerDead();

    // ---- shield and eyes ----
    void TurnOnShield();
    void OnLoseShield();
    void upDateEyes();

    // ---- touches (level points), aiming and throwing ----
    void touchesBegan(engine::Vec2 p);
    void touchesMoved(engine::Vec2 p);
    void touchesEnded(engine::Vec2 p);
    void touchesCancelled();
    void setTargetOpacity(int ring, int redRing, int arrows);
    void updateTargetPos(b2Vec2 position);
    void setArrowMeter(float powerX, float powerY);
    void calcThrowType(engine::Vec2 p);
    void throwAcorn(engine::Vec2 p);
    void dropAcorn();

    // ---- jumping and walking ----
    void jump(engine::Vec2 target, b2Vec2 velocity, float tiltDegrees);
    void squirrelWalk();
    void walk();

    // The name of this skin's frame `n` ("sqrl%c_%d.png").
    std::string skinFrame(int n) const;

private:
    LevelScene* level() const;
    // The jump velocity and tilt for a release at p; turns the squirrel toward p.
    b2Vec2 releaseVelocity(engine::Vec2 p, float& tiltDegrees);
    // The aim radius factor: larger right after a throw.
    float aimFactor() const;
    float ringWidth() const;
    void showStandingFrame();
    void stopIfRunning(engine::Action* action);
    void restart(engine::Action* action);
    void applyFilter(const b2Filter& filter);
    void rotateAim(float degrees, bool ringsToo);
    void placeAim(engine::Vec2 at);
    void meterToward(engine::Vec2 p);
    void endWalk();
};
