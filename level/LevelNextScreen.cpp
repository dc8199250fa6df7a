/*
 * Forwards to the two scenes' own factories, so callers need neither scene's header.
 */
#include "level/LevelNextScreen.h"

#include "engine/Scene.h"
#include "frontend/LevelCompletedScene.h"
#include "screens/AwardScene.h"

engine::Scene* levelCompletedScreen() { return LevelCompletedScene::scene(); }
engine::Scene* achievementsScreen() { return AwardScene::scene(); }
