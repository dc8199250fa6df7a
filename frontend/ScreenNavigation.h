#pragma once
// Screen navigation from the menus: each call switches to a side screen or to the story
// introduction.

void showSettingsScreen();
void showInstructionsScreen();
void showAchievementsScreen();
void showCreditsScreen();
void showDisclaimersScreen();
// The story introduction before the first level of the first adventure.
void showStoryIntroduction();
