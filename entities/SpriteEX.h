#pragma once
// The base of every physical object of a level: a sprite that keeps one Box2D body of the
// level's world, whose user data points back to it. The contact listener calls the hooks
// during the world step; the level calls OnTick, OnContact and OnBeginContactGround after it.
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/EntityTypes.h"

class SpriteEX : public engine::Sprite {
public:
    // Autoreleased, without a body; null (nothing kept) when the picture cannot be loaded.
    static SpriteEX* create(std::string file);
    // A rectangle of the picture; "8x42-pipe.png" is opened by that bare name.
    static SpriteEX* create(std::string file, engine::Rect rect);

    SpriteEX() = default;
    ~SpriteEX() override;

    // ---- fields ----
    b2Body* body = nullptr;
    int entityFlag = 0;
    bool done = false;
    bool fading = false;
    int branchIndex = 0;
    float frameDt = 0;
    bool onGroundEdge = false;
    int blockContactCount = 0;
    bool passThroughBlocks = false;

    // ---- hooks, in slot order ----
    // Pre-solve vote, only when both bodies carry an entity; true means solid.
    virtual bool OnPreContact(SpriteEX* other);
    // other is null for a body without entity; otherFixtureCode is eFixtureGroundEdge or 0.
    virtual void OnBeginContact(SpriteEX* other, int otherFixtureCode);
    virtual void OnEndContact(SpriteEX* other, int otherFixtureCode);
    virtual void OnTick();
    virtual void OnContact(SpriteEX* other);
    virtual void OnBeginContactGround();

    // ---- body wrappers (act on body; the caller makes sure it is set) ----
    // Changes to the body's state are refused (logged) while the world is stepping, since
    // Box2D aborts on them there.
    void SetLinearVelocity(float x, float y);
    void SetLinearVelocity(b2Vec2 v);
    void SetAngularVelocity(float w);
    void SetTransform(float x, float y, float angleDegrees);
    void SetTransform(b2Vec2 position, float angleDegrees);
    // Keeps the angular velocity: Box2D zeroes it whenever the flag changes.
    void SetFixedRotation(bool fixed);
    b2Vec2 GetLinearVelocity() const;
    float GetAngularVelocity() const;
    b2Fixture* GetFixtureList() const;
    b2Vec2 GetPosition() const;
    float GetAngle() const;

    // times × [scale 1.25 and back, fade to 100 and back to 254], each half lasting t; then
    // doneFlashing sets 255, so an opacity of exactly 255 means the flash is over.
    void flashSprite(int times, float t);
    void doneFlashing();
};

// The factors the bodies' angles (radians) and the pictures' rotations (degrees) are
// converted with.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// A branch block of any kind: plain, left end or right end.
bool isBlock(const SpriteEX* entity);

// The entity a body carries, or null. Box2D keeps the user data as an integer.
SpriteEX* bodyEntity(b2Body* body);
// Links (or, with null, unlinks) a body and its entity.
void setBodyEntity(b2Body* body, SpriteEX* entity);
// A fixture's code (eFixtureGroundEdge) or 0.
int fixtureCode(b2Fixture* fixture);
void setFixtureCode(b2Fixture* fixture, int code);

// False, with a log line naming `what`, when the world is inside its step and must not be
// changed; true when the change may go ahead.
bool worldUnlocked(const b2World* world, const char* what);
