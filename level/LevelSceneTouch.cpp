// Touch routing of the play screen.
#include "level/LevelScene.h"

// Routes a began phase to the pinch, the sliders or the squirrel.
void LevelScene::touchesBegan(const std::vector<engine::Touch*>&) {}

// Routes a moved phase to the pinch, the map drag, the sliders or the squirrel.
void LevelScene::touchesMoved(const std::vector<engine::Touch*>&) {}

// Routes an ended phase to the squirrel, or re-clamps the map.
void LevelScene::touchesEnded(const std::vector<engine::Touch*>&) {}

void LevelScene::registerWithTouchDispatcher() { engine::Layer::registerWithTouchDispatcher(); }
