// The rules a level file must meet: how the game's reader sees it, and whether the squirrel
// can reach every key and the golden acorn by chains of jumps. Shared by the level checker
// and the asset generator (which checks each level it writes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "entities/GameRules.h"

namespace levelcheck {

// Jump reach in design points: the highest step up and the widest gap between surfaces.
constexpr double kMaxRise = 200.0;
constexpr double kMaxGap = 200.0;
constexpr double kFloorY = 44.0;
// Standing squirrel: centre above its surface, body half sizes (the game's rules).
using game_rules::kStandHeight;
constexpr double kBodyHalfW = game_rules::kBodyHalfWidth;
constexpr double kBodyHalfH = game_rules::kBodyHalfHeight;

// A throw releases within the game's throw reach, clear of the distances where a release
// throws nothing by this margin; the acorn flies as the game's throw rule makes it.
using game_rules::kThrowReachDown;
using game_rules::kThrowReachUp;
using game_rules::kThrowReachX;
constexpr double kThrowMinOffset = game_rules::kThrowCancelDistance + 10;
// The longest flight a throw is aimed with (seconds): longer lobs rarely meet a moving enemy.
constexpr double kLongestThrowFlight = 70.0 / 60;
// Where moving enemies go, in design points: a bird patrols as the game says, up to this far
// above and below its line; a hatching egg throws its spiders up to this high and this far either side, and a
// spider walks on the ground this far either side of its start; a walking spider's body
// centre is this high above its surface, and its walk is checked at places this far apart.
constexpr double kBirdPatrol = game_rules::kBirdPatrol;
constexpr double kBirdPatrolHalfHeight = 32.0;
constexpr double kHatchRise = 110.0;
constexpr double kHatchReachX = 160.0;
constexpr double kSpiderAbove = 14.0;
constexpr double kEnemyPlaceStep = 40.0;
// An enemy is in reach where a throw from no farther than this (design points) meets it:
// farther throws at what moves or hatches rarely hit.
constexpr double kMovingEnemyReach = 270.0;
// The window the camera shows at the level's start, in design points.
constexpr double kFirstScreenW = 480.0;
constexpr double kFirstScreenH = 320.0;

struct Fault {
    int line = 0;
    std::string message;
};

struct Options {
    // Design size (pts) of a picture; the default uses the built-in table.
    std::function<bool(const std::string&, double&, double&)> pictureSize;
    // Name of the first band folder lacking the picture, "" when every band has it.
    // Unset: pictures are not checked.
    std::function<std::string(const std::string&)> missingBand;
    // The number the file name gives; unset (< 0) skips the number and next checks.
    int expectedNumber = -1;
};

// Design sizes of the pictures the rules measure (branches, key, acorns, the HUD's).
bool defaultPictureSize(const std::string& name, double& w, double& h);

// The next level the file should name.
int expectedNext(int number);

// The level number of a path ".../level<N>.xml"; false when the name has another form.
bool numberFromFileName(const std::string& path, int& number);

// Checks the bytes of one level file. An empty result means it passes.
std::vector<Fault> checkLevel(const std::string& bytes, const std::string& url, const Options& options);

// Whether an acorn thrown by a squirrel whose body centre is at (fromX, fromY) can reach the
// point (toX, toY) below the level's top edge at levelHeight (all design points).
bool throwReaches(double fromX, double fromY, double toX, double toY, double levelHeight);
// The same, for a throw of sure reach: no farther than kMovingEnemyReach.
bool throwMeets(double fromX, double fromY, double toX, double toY, double levelHeight);

// An item's box on the level (design points): its centre and half sizes.
struct ItemBox {
    double cx, cy, halfW, halfH;
};

// The HUD piece an item lies under on the screen a level starts with, for a squirrel starting
// at (squirrelX, squirrelY) in a level of the given size, at any of the device profiles' window
// shapes: "" when none. `sizeOf` gives the HUD pictures' design sizes.
std::string hudPieceOver(const ItemBox& item, double squirrelX, double squirrelY, double levelWidth, double levelHeight,
                         const std::function<bool(const std::string&, double&, double&)>& sizeOf);

// Reads a PNG file's pixel size from its header.
bool pngSize(const std::string& path, int& w, int& h);

} // namespace levelcheck
