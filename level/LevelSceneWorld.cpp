// Building a level's static world: walls, ground, hills, trunks, branches, blocks, keys.
#include "level/LevelScene.h"

#include "engine/Sprite.h"

void LevelScene::loadSettings() {}
void LevelScene::loadWalls() {}
void LevelScene::addGround() {}
void LevelScene::addMountains(engine::Color4B, int, int) {}
void LevelScene::adjustSpriteBrightness(engine::Sprite*) {}
void LevelScene::addTrunk(float, float, std::string, bool) {}
void LevelScene::addBranch(int, int, std::string, bool) {}
void LevelScene::addBlock(float, float, float, float, int, int, int) {}
void LevelScene::addKey(float, float, std::string, bool) {}
