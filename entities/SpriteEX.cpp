#include "entities/SpriteEX.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "state/GameData.h"

namespace {

// The one place that reads and writes Box2D's integer user data.
uintptr_t& userPointer(b2Body* body) { return body->GetUserData().pointer; }
uintptr_t& userPointer(b2Fixture* fixture) { return fixture->GetUserData().pointer; }

}  // namespace

bool isBlock(const SpriteEX* entity) {
    const int tag = entity->tag();
    return tag == eTagBlock || tag == eTagLeftBlock || tag == eTagRightBlock;
}

SpriteEX* bodyEntity(b2Body* body) {
    if (!body) return nullptr;
    return reinterpret_cast<SpriteEX*>(userPointer(body));
}

// A null entity stores 0, which bodyEntity then returns as null, so unlinking needs no separate
// marker.
void setBodyEntity(b2Body* body, SpriteEX* entity) {
    if (body) userPointer(body) = reinterpret_cast<uintptr_t>(entity);
}

int fixtureCode(b2Fixture* fixture) {
    if (!fixture) return 0;
    return static_cast<int>(userPointer(fixture));
}

void setFixtureCode(b2Fixture* fixture, int code) {
    if (fixture) userPointer(fixture) = static_cast<uintptr_t>(code);
}

// A null world counts as unlocked, so callers need no check of their own first.
bool worldUnlocked(const b2World* world, const char* what) {
    if (world && world->IsLocked()) {
        engine::log("%s skipped: the physics world is stepping", what);
        return false;
    }
    return true;
}

SpriteEX* SpriteEX::create(std::string file) {
    return engine::createVia<SpriteEX>(
        [&](SpriteEX* sprite) { return sprite->initWithFile(GameData.getResourcePath(file)); });
}

SpriteEX* SpriteEX::create(std::string file, engine::Rect rect) {
    return engine::createVia<SpriteEX>([&](SpriteEX* sprite) {
        std::string path = file == "8x42-pipe.png" ? file : std::string(GameData.getResourcePath(file));
        return sprite->initWithFile(path, rect);
    });
}

// The world owns the body and may already be gone; an entity never touches it here.
SpriteEX::~SpriteEX() = default;

bool SpriteEX::OnPreContact(SpriteEX*) { return true; }

void SpriteEX::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    if (otherFixtureCode == eFixtureGroundEdge) onGroundEdge = true;
    // Counts instead of setting a flag because neighbouring blocks can touch at the same time:
    // stepping from one onto the next goes 1, 2, 1 and never looks like leaving the branch.
    if (other && isBlock(other)) ++blockContactCount;
}

void SpriteEX::OnEndContact(SpriteEX* other, int otherFixtureCode) {
    if (otherFixtureCode == eFixtureGroundEdge) onGroundEdge = false;
    if (other && isBlock(other)) {
        --blockContactCount;
        // The pass-through state must last until no block is touched; clearing it earlier would
        // turn the branch solid while the entity is still inside it.
        if (blockContactCount == 0) passThroughBlocks = false;
    }
}

void SpriteEX::OnTick() {}
void SpriteEX::OnContact(SpriteEX*) {}
void SpriteEX::OnBeginContactGround() {}

void SpriteEX::SetLinearVelocity(float x, float y) { body->SetLinearVelocity(b2Vec2(x, y)); }
void SpriteEX::SetLinearVelocity(b2Vec2 v) { body->SetLinearVelocity(v); }
void SpriteEX::SetAngularVelocity(float w) { body->SetAngularVelocity(w); }

void SpriteEX::SetTransform(float x, float y, float angleDegrees) {
    SetTransform(b2Vec2(x, y), angleDegrees);
}

void SpriteEX::SetTransform(b2Vec2 position, float angleDegrees) {
    // The check must come before the call because Box2D does not allow a transform change during
    // its step. A refused move is dropped, not queued, so the caller has to ask again later.
    if (!worldUnlocked(body->GetWorld(), "SetTransform")) return;
    body->SetTransform(position, angleDegrees * kDegreesToRadians);
}

void SpriteEX::SetFixedRotation(bool fixed) {
    float w = body->GetAngularVelocity();
    body->SetFixedRotation(fixed);
    body->SetAngularVelocity(w);
}

b2Vec2 SpriteEX::GetLinearVelocity() const { return body->GetLinearVelocity(); }
float SpriteEX::GetAngularVelocity() const { return body->GetAngularVelocity(); }
b2Fixture* SpriteEX::GetFixtureList() const { return body->GetFixtureList(); }
b2Vec2 SpriteEX::GetPosition() const { return body->GetPosition(); }
float SpriteEX::GetAngle() const { return body->GetAngle(); }

void SpriteEX::flashSprite(int times, float t) {
    using namespace engine;
    // Scale and fade run side by side, so one pulse lasts 2t: with t = 0.25 and times = 5 the
    // flash takes 2.5 seconds. The fade stops at 254, so 255 is reached only through doneFlashing.
    auto* pulse = Spawn::create(Sequence::create(ScaleTo::create(t, 1.25f), ScaleTo::create(t, 1.0f)),
                                Sequence::create(FadeTo::create(t, 100), FadeTo::create(t, 254)));
    // A negative count becomes 0 before the cast; unsigned would otherwise turn -1 into a huge
    // number of repeats.
    runAction(Sequence::create(Repeat::create(pulse, static_cast<unsigned>(times < 0 ? 0 : times)),
                               Call::create(this, &SpriteEX::doneFlashing)));
}

void SpriteEX::doneFlashing() { setOpacity(255); }
