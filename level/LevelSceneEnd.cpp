// The end of a level: storing the result, the lifetime counters and the next screen.
#include "level/LevelScene.h"

#include "entities/Acorn.h"

void LevelScene::checkForEndOfLevel() {}
void LevelScene::goToLevelCompleted() {}
void LevelScene::stopForEndofLevel() {}
void LevelScene::onKeyCollected(Acorn*) {}
