// In-level instructions: the tutorial's scripted demo hand and the pinch-zoom offer.
#include "level/LevelScene.h"

// Shows the level's instruction overlay, if it has one.
void LevelScene::loadInLevelInstructions() {}

// Passes the demo hand's position to the squirrel as a touch start.
void LevelScene::SimulateTouchesBegan(engine::Node*, void*) {}

// Passes the demo hand's position to the squirrel as a touch move.
void LevelScene::SimulateTouchesMoved(engine::Node*, void*) {}

// Passes the demo hand's position to the squirrel as a touch end.
void LevelScene::SimulateTouchesEnded(engine::Node*, void*) {}

// Changes the instruction label's text.
void LevelScene::updateLabelText(engine::Node*, void*) {}

// Ends the instruction overlay.
void LevelScene::hideLightBoxAndLabels(engine::Node*, void*) {}

// Places the demo hand of a level file.
void LevelScene::addHand(float, float, std::string) {}

// Asks whether pinch zoom should be switched on.
void LevelScene::OnEnablePinchZoom() {}

// Switches pinch zoom on a frame later.
void LevelScene::OnEnablePinchZoomYes(engine::Ref*) {}

// Leaves pinch zoom off.
void LevelScene::OnEnablePinchZoomNo(engine::Ref*) {}
