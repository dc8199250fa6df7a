/*
 * Gives entities their common plumbing: one-fixture bodies, collision mask edits, fading pictures,
 * sounds and blinking. A circle plan passes through makeCircleBody into makeEntityBody, which
 * links entity and body both ways and then puts the picture on the body. The three mask setters go
 * through editMask. Resource paths, sound settings and the metre-to-pixel ratio come from
 * GameData.
 */
#include "entities/EntityEffects.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "entities/EntityTypes.h"
#include "entities/SpriteEX.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// The cast is unchecked, so the node's direct parent must be the level layer whenever it has a
// parent.
LevelScene* levelOf(const engine::Node* node) {
    return node ? static_cast<LevelScene*>(node->parent()) : nullptr;
}

int playEntityEffect(const std::string& file, float pitch, float gainFactor) {
    if (!GameData.SoundOn) return -1;
    return engine::AudioEngine::instance().playEffect(file, false, pitch, 0, GameData.SoundFxVolume * gainFactor);
}

void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds) {
    if (!layer) return;
    engine::Sprite* effect = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!effect) return;
    effect->setPosition(at);
    layer->addChild(effect, z);
    effect->runAction(engine::Sequence::create(engine::FadeOut::create(seconds),
                                               engine::RemoveSelf::create()));
}

const char* shieldZapPicture() {
    return GameData.ShieldType == eShieldAcorn ? "pop.png" : "zap.png";
}

b2Body* makeEntityBody(b2World* world, SpriteEX* entity, const BodyPlan& plan, const b2Shape& shape) {
    // Box2D cannot create a body during a step, hence the test before anything is touched.
    if (!world || !worldUnlocked(world, "creating an entity body")) return nullptr;
    b2BodyDef def;
    def.type = plan.type;
    def.position = plan.position;
    def.angle = plan.angleDegrees * kDegreesToRadians;
    def.bullet = plan.bullet;
    def.fixedRotation = plan.fixedRotation;
    def.allowSleep = plan.allowSleep;
    b2Body* body = world->CreateBody(&def);
    setBodyEntity(body, entity);

    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = plan.density;
    fixture.friction = plan.friction;
    fixture.restitution = plan.restitution;
    fixture.filter.categoryBits = plan.category;
    fixture.filter.maskBits = plan.mask;
    // CreateFixture clones the shape, which lets makeCircleBody pass one from its stack.
    body->CreateFixture(&fixture);

    entity->body = body;
    placeOnBody(entity, body);
    return body;
}

b2Body* makeCircleBody(b2World* world, SpriteEX* entity, const CircleBodyPlan& plan) {
    b2CircleShape circle;
    circle.m_radius = plan.radius;
    return makeEntityBody(world, entity, plan, circle);
}

void placeOnBody(SpriteEX* entity, b2Body* body) {
    entity->setPosition(body->GetPosition().x * GameData.PtmRatio, body->GetPosition().y * GameData.PtmRatio);
    // Box2D measures counterclockwise radians, the picture clockwise degrees: a body at π/2 shows
    // at -90.
    entity->setRotation(-body->GetAngle() * kRadiansToDegrees);
}

namespace {

void editMask(b2Body* body, uint16_t add, uint16_t remove) {
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    // Removal is applied last and wins over addition. setMaskBits relies on this: changing 94 to
    // 80 gives (94 | 80) & 80 = 80.
    filter.maskBits = static_cast<uint16_t>((filter.maskBits | add) & ~remove);
    // The filter above is a copy; writing it back also makes Box2D filter the fixture's existing
    // contacts again.
    fixture->SetFilterData(filter);
}

}  // namespace

void setMaskBits(b2Body* body, uint16_t mask) { editMask(body, mask, static_cast<uint16_t>(~mask)); }
void addMaskBits(b2Body* body, uint16_t bits) { editMask(body, bits, 0); }
void removeMaskBits(b2Body* body, uint16_t bits) { editMask(body, 0, bits); }

void showEyePicture(engine::Sprite* eyes, const char* picture) {
    if (engine::Texture* texture = engine::TextureCache::instance().add(GameData.getResourcePath(picture)))
        eyes->setTexture(texture);
}

void stepBlink(engine::Sprite* eyes, float& timer, float& interval, float (*nextInterval)(),
               const char* fullBlink, const char* halfBlink) {
    // The longer limit is tested first: otherwise a timer of 0.3 would stop at the 0.1 branch and
    // the eyes would stay shown. The caller advances the timer; it restarts here at each change of
    // visibility.
    if (eyes->isVisible()) {
        if (timer > 0.25f) {
            timer = 0;
            eyes->setVisible(false);
        } else if (timer > 0.1f) {
            showEyePicture(eyes, fullBlink);
        }
    } else if (timer > interval) {
        interval = nextInterval();
        showEyePicture(eyes, halfBlink);
        timer = 0;
        eyes->setVisible(true);
    }
}
