// The heads-up display: counters, their pulses, weapon and shield buttons.
#include "level/LevelScene.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"

void LevelScene::addHud(engine::Scene*) {}
void LevelScene::updateDisplayInfo() {}
void LevelScene::flashHealth() {}
void LevelScene::flashAcorn() {}
void LevelScene::flashKey() {}
void LevelScene::flashEnemy() {}
void LevelScene::flashImage(engine::Sprite*, int, float) {}
void LevelScene::onWeapon(engine::Node*) { toggleWeapon(); }
void LevelScene::toggleWeapon() {}
void LevelScene::onUseShield(engine::Node*) {}
