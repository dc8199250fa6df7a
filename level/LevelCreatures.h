#pragma once
// The level file's creature elements: each makes its creature through the creature's own
// factory and places it in the level layer, or logs and skips the element when the
// creature cannot be made (missing or empty picture name).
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
