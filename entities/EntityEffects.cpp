#include "entities/EntityEffects.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "entities/EntityTypes.h"
#include "entities/SpriteEX.h"
#include "state/GameData.h"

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

b2Body* makeCircleBody(b2World* world, SpriteEX* entity, const CircleBodySpec& spec) {
    b2BodyDef def;
    def.type = spec.type;
    def.position = spec.position;
    def.bullet = spec.bullet;
    def.fixedRotation = spec.fixedRotation;
    b2Body* body = world->CreateBody(&def);
    setBodyEntity(body, entity);

    b2CircleShape circle;
    circle.m_radius = spec.radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = spec.density;
    fixture.friction = spec.friction;
    fixture.restitution = spec.restitution;
    fixture.filter.categoryBits = spec.category;
    fixture.filter.maskBits = spec.mask;
    body->CreateFixture(&fixture);

    entity->body = body;
    placeOnBody(entity, body);
    return body;
}

void placeOnBody(SpriteEX* entity, b2Body* body) {
    entity->setPosition(body->GetPosition().x * GameData.PtmRatio, body->GetPosition().y * GameData.PtmRatio);
    entity->setRotation(-body->GetAngle() * 57.29578f);
}

namespace {

void editMask(b2Body* body, uint16_t add, uint16_t remove) {
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    filter.maskBits = static_cast<uint16_t>((filter.maskBits | add) & ~remove);
    fixture->SetFilterData(filter);
}

}  // namespace

void addMaskBits(b2Body* body, uint16_t bits) { editMask(body, bits, 0); }
void removeMaskBits(b2Body* body, uint16_t bits) { editMask(body, 0, bits); }
