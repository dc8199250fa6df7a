// A level file read into a real level scene, then played: the squirrel aims and throws,
// walks to the right and the level runs on for a second.
#include "engine/Node.h"
#include "entities/Squirrel.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/LevelFuzz.h"
#include "level/LevelScene.h"

namespace {

// The squirrel's place in window points, read again after every step since it moves.
bool squirrelAt(LevelScene* level, engine::Vec2& at) {
    if (!level || !level->squirrel || !level->squirrel->parent()) return false;
    at = level->squirrel->parent()->toWorldSpace(level->squirrel->position());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGame& game = FuzzGame::instance();
    engine::RefPtr<LevelScene> level(startFuzzedLevel(data, size));
    engine::Vec2 s;
    if (!squirrelAt(level.get(), s)) return 0;
    // Aim: pull back down-left from the squirrel and let go.
    game.drag(s, {s.x - 50, s.y - 35}, 6);
    game.frames(20);
    if (!squirrelAt(level.get(), s)) return 0;
    // Walk: hold a point to the right of the squirrel.
    game.drag({s.x + 150, s.y}, {s.x + 160, s.y}, 30);
    game.frames(30);
    return 0;
}
