#pragma once
// Level elements whose creatures are not part of the game yet. Each reads as its element
// would and skips it, with one log line per kind.
#include <string>

class LevelScene;

void addBirdElement(LevelScene* level, int x, int y, double speed, bool flipX,
                    const std::string& image, int nestId);
void addNestElement(LevelScene* level, int x, int y, const std::string& image, int id);
void addEggElement(LevelScene* level, int x, int y, const std::string& image, int kind);
void addSpiderElement(LevelScene* level, int x, int y, double speed, const std::string& image,
                      bool flipX);
void addHiveElement(LevelScene* level, int x, int y, const std::string& image, int bees,
                    int kind);
