#pragma once
// What the two level targets share: the input becomes the level file of a real level scene,
// which replaces the running scene and plays its first frames.
#include <cstddef>
#include <cstdint>

class LevelScene;

// The level layer of the running scene, or null when the level did not come up.
LevelScene* startFuzzedLevel(const uint8_t* data, size_t size);
