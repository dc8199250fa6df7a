#pragma once
// The side screens and the story introduction that the menus open.

void showSettingsScreen();
void showInstructionsScreen();
void showAchievementsScreen();
void showCreditsScreen();
void showDisclaimersScreen();
// The story introduction before the first level of the first adventure.
void showStoryIntroduction();
