#include "level/LevelNextScreen.h"

#include "engine/Scene.h"
#include "frontend/LevelCompletedScene.h"

engine::Scene* levelCompletedScreen() { return LevelCompletedScene::scene(); }

#if __has_include("screens/AwardScene.h")
#include "screens/AwardScene.h"
engine::Scene* achievementsScreen() { return AwardScene::scene(); }
#else
// The achievements screen is not part of the game yet; the results follow directly.
engine::Scene* achievementsScreen() { return levelCompletedScreen(); }
#endif
