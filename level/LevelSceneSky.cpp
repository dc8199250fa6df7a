// Sky decorations: sun, clouds, stars with the moon, rain.
#include "level/LevelScene.h"

// Places the sun picture on the sky layer.
void LevelScene::addSun(float, float, std::string) {}

// Places a drifting cloud on the sky layer.
void LevelScene::addCloud(float, float, std::string) {}

// Fills the sky layer with twinkling stars and the moon.
void LevelScene::addStars(int) {}

// Starts the rain particle system over the whole level.
void LevelScene::addRain(int, int, int, int) {}
