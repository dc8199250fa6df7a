// Pause menu of the play screen.
#include "level/LevelScene.h"

#include "engine/Scene.h"

// Builds the hidden pause row (resume, menu, restart) on the scene.
void LevelScene::addPauseMenu(engine::Scene*) {}

// Opens or closes the pause menu.
void LevelScene::togglePause() {
    if (levelEnded) return;
}

void LevelScene::onPause(engine::Node*) { togglePause(); }

// Leaves for the level menu.
void LevelScene::onMenu(engine::Node*) { stopAllActions(); }

void LevelScene::onRestart(engine::Node*) { reset(); }

// Flips the stored pinch-zoom switch.
void LevelScene::onTogglePinchZoom(engine::Node*) {}

void LevelScene::keyBackClicked() {
    if (!paused)
        togglePause();
    else
        onMenu(nullptr);
}
