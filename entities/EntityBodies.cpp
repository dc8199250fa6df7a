#include "entities/EntityBodies.h"

#include "state/GameData.h"

b2Body* makeEntityBody(b2World* world, SpriteEX* entity, const BodyPlan& plan, const b2Shape& shape) {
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

b2Body* makeBoxBody(b2World* world, SpriteEX* entity, const BoxBodyPlan& plan) {
    b2PolygonShape box;
    box.SetAsBox(plan.halfWidth, plan.halfHeight);
    return makeEntityBody(world, entity, plan, box);
}

void placeOnBody(SpriteEX* entity, b2Body* body) {
    entity->setPosition(body->GetPosition().x * GameData.PtmRatio, body->GetPosition().y * GameData.PtmRatio);
    entity->setRotation(-body->GetAngle() * kRadiansToDegrees);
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

void setMaskBits(b2Body* body, uint16_t mask) { editMask(body, mask, static_cast<uint16_t>(~mask)); }
void addMaskBits(b2Body* body, uint16_t bits) { editMask(body, bits, 0); }
void removeMaskBits(b2Body* body, uint16_t bits) { editMask(body, 0, bits); }
