#include "level/LevelNextScreen.h"

#include "engine/Scene.h"

#if __has_include("frontend/LevelCompletedScene.h")
#include "frontend/LevelCompletedScene.h"
engine::Scene* levelCompletedScreen() { return LevelCompletedScene::scene(); }
#else
engine::Scene* levelCompletedScreen() { return engine::Scene::create(); }
#endif

#if __has_include("screens/AwardScene.h")
#include "screens/AwardScene.h"
engine::Scene* achievementsScreen() { return AwardScene::scene(); }
#else
engine::Scene* achievementsScreen() { return levelCompletedScreen(); }
#endif
