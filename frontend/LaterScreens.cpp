/*
 * Opens the screens that the menus lead to. For each one the preprocessor looks for the screen's
 * header at build time: if it is there, the opener macro expands to a switch to that scene,
 * otherwise to a log line that leaves the current screen up. The story introduction differs,
 * because its fallback starts the first level of adventure 1 instead of staying put.
 */
#include "frontend/LaterScreens.h"

#include "engine/Log.h"
#include "frontend/ScreenPieces.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// Each screen joins the menus as soon as it is part of the game.
#if __has_include("screens/SettingsScene.h")
#include "screens/SettingsScene.h"
#define BRAMBLESHOT_OPEN_SETTINGS() switchToScene(SettingsScene::scene())
#else
#define BRAMBLESHOT_OPEN_SETTINGS() notBuiltYet("settings")
#endif
#if __has_include("screens/InstructionScene.h")
#include "screens/InstructionScene.h"
#define BRAMBLESHOT_OPEN_INSTRUCTIONS() switchToScene(InstructionScene::scene())
#else
#define BRAMBLESHOT_OPEN_INSTRUCTIONS() notBuiltYet("instructions")
#endif
#if __has_include("screens/AwardScene.h")
#include "screens/AwardScene.h"
#define BRAMBLESHOT_OPEN_ACHIEVEMENTS() switchToScene(AwardScene::scene())
#else
#define BRAMBLESHOT_OPEN_ACHIEVEMENTS() notBuiltYet("achievements")
#endif
#if __has_include("screens/CreditsScene.h")
#include "screens/CreditsScene.h"
#define BRAMBLESHOT_OPEN_CREDITS() switchToScene(CreditsScene::scene())
#else
#define BRAMBLESHOT_OPEN_CREDITS() notBuiltYet("credits")
#endif
#if __has_include("screens/DisclaimersScene.h")
#include "screens/DisclaimersScene.h"
#define BRAMBLESHOT_OPEN_DISCLAIMERS() switchToScene(DisclaimersScene::scene())
#else
#define BRAMBLESHOT_OPEN_DISCLAIMERS() notBuiltYet("disclaimers")
#endif
#if __has_include("frontend/IntroScene.h")
#include "frontend/IntroScene.h"
#define BRAMBLESHOT_HAS_INTRO 1
#endif

namespace {

// Once every screen and the story have their headers, no call to this is left; the attribute keeps
// that build free of an unused-function warning.
[[maybe_unused]] void notBuiltYet(const char* screen) { engine::log("%s screen not built yet", screen); }

}  // namespace

void showSettingsScreen() { BRAMBLESHOT_OPEN_SETTINGS(); }
void showInstructionsScreen() { BRAMBLESHOT_OPEN_INSTRUCTIONS(); }
void showAchievementsScreen() { BRAMBLESHOT_OPEN_ACHIEVEMENTS(); }
void showCreditsScreen() { BRAMBLESHOT_OPEN_CREDITS(); }
void showDisclaimersScreen() { BRAMBLESHOT_OPEN_DISCLAIMERS(); }

void showStoryIntroduction() {
#ifdef BRAMBLESHOT_HAS_INTRO
    // The story chooses the level it leads to (levelToStart), so GameData is not set on this path.
    switchToScene(IntroScene::scene());
#else
    notBuiltYet("story introduction");
    // The results screen builds its title, replay path and next level from these two, so they must
    // agree with the level path opened below.
    GameData.CurrentWorld = 1;
    GameData.CurrentLevel = 1;
    switchToScene(LevelScene::scene(string_format("Adventures/%d/level%d", 1, 1)));
#endif
}
