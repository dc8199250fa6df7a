#pragma once
// Screens the menus lead to that the game does not have yet. Each logs the request and
// leaves the current screen as it is.

void showSettingsScreen();
void showInstructionsScreen();
void showAchievementsScreen();
void showCreditsScreen();
void showDisclaimersScreen();
// The story introduction before the first level of the first adventure.
void showStoryIntroduction();
