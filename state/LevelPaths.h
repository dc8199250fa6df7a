#pragma once
// Level numbers and adventures: which adventure a level belongs to, its first and last
// levels, the "a.b" the screens show, and where a level's file lies in the asset root.
// Header-only, so the asset generator (built without the game library) writes the files
// exactly where the game and the level bot read them.
#include <string>

namespace levelpaths {

constexpr int kLevelsPerAdventure = 30;
constexpr int kAdventureCount = 6;
constexpr int kLastLevel = kAdventureCount * kLevelsPerAdventure;

// The tutorial, level 0, belongs to the first adventure.
constexpr int adventureOf(int level) { return level <= 0 ? 1 : (level - 1) / kLevelsPerAdventure + 1; }
constexpr int firstLevelOf(int adventure) { return (adventure - 1) * kLevelsPerAdventure + 1; }
constexpr int lastLevelOf(int adventure) { return adventure * kLevelsPerAdventure; }
// 1 to 30 within its adventure; the tutorial stays 0.
constexpr int numberInAdventure(int level) { return level - firstLevelOf(adventureOf(level)) + 1; }
// The last level of one of the adventures: nothing follows it within the adventure.
constexpr bool endsAdventure(int level) {
    return level >= 1 && level <= kLastLevel && level == lastLevelOf(adventureOf(level));
}

struct ShownNumber {
    int adventure;
    int level;
};
// The "a.b" of the heads-up display and the results screen. A number past the last
// adventure is shown as the second adventure's, 30 less, as the game always did.
constexpr ShownNumber shownNumber(int level) {
    if (level > kLastLevel) return {2, level - kLevelsPerAdventure};
    return {adventureOf(level), numberInAdventure(level)};
}

// "Adventures/<adventure>/level<level>", the name LevelScene::scene takes.
inline std::string path(int adventure, int level) {
    return "Adventures/" + std::to_string(adventure) + "/level" + std::to_string(level);
}
// The level's file in the asset root: its path with ".xml".
inline std::string fileName(int adventure, int level) { return path(adventure, level) + ".xml"; }

}  // namespace levelpaths
