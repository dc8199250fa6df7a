#include "frontend/ScreenNavigation.h"

#include "frontend/IntroScene.h"
#include "frontend/ScreenKit.h"
#include "screens/AwardScene.h"
#include "screens/CreditsScene.h"
#include "screens/DisclaimersScene.h"
#include "screens/InstructionScene.h"
#include "screens/SettingsScene.h"

void showSettingsScreen() { switchToScene(SettingsScene::scene()); }
void showInstructionsScreen() { switchToScene(InstructionScene::scene()); }
void showAchievementsScreen() { switchToScene(AwardScene::scene()); }
void showCreditsScreen() { switchToScene(CreditsScene::scene()); }
void showDisclaimersScreen() { switchToScene(DisclaimersScene::scene()); }
void showStoryIntroduction() { switchToScene(IntroScene::scene()); }
