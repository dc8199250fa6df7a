#include "frontend/LaterScreens.h"

#include "engine/Log.h"
#include "frontend/ScreenPieces.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

#if __has_include("frontend/IntroScene.h")
#include "frontend/IntroScene.h"
#define BRAMBLESHOT_HAS_INTRO 1
#endif

namespace {

void notBuiltYet(const char* screen) { engine::log("%s screen not built yet", screen); }

}  // namespace

void showSettingsScreen() { notBuiltYet("settings"); }
void showInstructionsScreen() { notBuiltYet("instructions"); }
void showAchievementsScreen() { notBuiltYet("achievements"); }
void showCreditsScreen() { notBuiltYet("credits"); }
void showDisclaimersScreen() { notBuiltYet("disclaimers"); }

void showStoryIntroduction() {
#ifdef BRAMBLESHOT_HAS_INTRO
    switchToScene(IntroScene::scene());
#else
    notBuiltYet("story introduction");
    GameData.CurrentWorld = 1;
    GameData.CurrentLevel = 1;
    switchToScene(LevelScene::scene(string_format("Adventures/%d/level%d", 1, 1)));
#endif
}
