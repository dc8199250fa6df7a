#pragma once
// Screens the menus lead to that the game does not have yet. Each logs the request and
// leaves the current screen as it is, except the story introduction, which for now starts
// the first level directly.

void showSettingsScreen();
void showInstructionsScreen();
void showAchievementsScreen();
void showCreditsScreen();
void showDisclaimersScreen();
// Sets CurrentWorld 1 and CurrentLevel 1 and starts "Adventures/1/level1".
void showStoryIntroduction();
