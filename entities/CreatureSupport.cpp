#include "entities/CreatureSupport.h"

#include "entities/EntityEffects.h"
#include "entities/SpriteEX.h"
#include "state/GameData.h"

std::string pictureBaseName(const std::string& image) {
    size_t dot = image.find('.');
    return dot == std::string::npos ? image : image.substr(0, dot);
}

void countEnemyKill(int* lifetimeTotal) {
    GameData.Score += 50;
    GameData.EnemiesKilled += 1;
    if (lifetimeTotal) *lifetimeTotal += 1;
}

engine::Sprite* makeEnemyMeter() {
    engine::Sprite* meter = engine::Sprite::create(GameData.getResourcePath("enemy_meter.png"));
    if (!meter) return nullptr;
    meter->setOpacity(0);
    meter->setAnchorPoint(engine::Vec2(0.5f, 0));
    return meter;
}

void switchOffBody(SpriteEX* entity) {
    if (!entity->body) return;
    // Box2D does not allow enabling or disabling a body during a step. The unlinking below happens
    // either way, so a locked world leaves the body enabled but without its entity.
    if (worldUnlocked(entity->body->GetWorld(), "switching a creature off")) entity->body->SetEnabled(false);
    setBodyEntity(entity->body, nullptr);
}
