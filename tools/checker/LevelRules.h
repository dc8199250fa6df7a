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

// Design sizes of the pictures the rules measure (branches, key, acorns).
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

// Reads a PNG file's pixel size from its header.
bool pngSize(const std::string& path, int& w, int& h);

} // namespace levelcheck
