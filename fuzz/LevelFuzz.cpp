/*
 * Writes the input as a level file, makes it the running scene and lets four frames pass before
 * looking for its level layer.
 */
#include "fuzz/LevelFuzz.h"

#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "fuzz/FuzzGame.h"
#include "level/LevelScene.h"

LevelScene* startFuzzedLevel(const uint8_t* data, size_t size) {
    FuzzGame& game = FuzzGame::instance();
    game.writeInput("level.xml", data, size);
    engine::Scene* scene = LevelScene::scene("Fuzz/level");
    engine::Director::instance().replace(scene);
    game.frames(4);
    engine::Scene* running = engine::Director::instance().runningScene();
    // Those frames may have switched scenes, so `scene` is used only if it is still the running
    // one.
    return running == scene ? dynamic_cast<LevelScene*>(scene->childByTag(1)) : nullptr;
}
