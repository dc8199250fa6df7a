// Camera and zoom of the level layer.
#include "level/LevelScene.h"

// Follows the squirrel and moves the hill layers with the level.
void LevelScene::updateBackgroundPos() {}

// Applies a zoom request to the level layer.
void LevelScene::zoomLayer(float scale) {
    lastZoomRequest = scale;
    setScale(scale);
}

// Zooms by the distance between the two current fingers.
void LevelScene::updatePinchZoom(const std::vector<engine::Vec2>&) {}

// Rescales the bottom HUD buttons with the zoom.
void LevelScene::updateMenuScale() {}

// Pulls the layer back inside the level.
void LevelScene::resetLayerPosition() {}
