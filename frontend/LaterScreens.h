#pragma once
// Screens the menus lead to that the game does not have yet. Each logs the request and
// leaves the current screen as it is. The story introduction opens once it is part of the
// game; until then the first level starts directly.

void showSettingsScreen();
void showInstructionsScreen();
void showAchievementsScreen();
void showCreditsScreen();
void showDisclaimersScreen();
// Without the introduction: CurrentWorld 1, CurrentLevel 1 and "Adventures/1/level1".
void showStoryIntroduction();
