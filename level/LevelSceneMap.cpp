// Map mode: the whole-level overview.
#include "level/LevelScene.h"

void LevelScene::onMap(engine::Node*) { toggleMap(); }

// Enters or leaves map mode.
void LevelScene::toggleMap() {
    if (levelEnded) return;
}

// Drags the level layer by one finger's move.
void LevelScene::moveMap(engine::Touch*) {}
