// A level file read into a real level scene, which then plays a few frames.
#include "fuzz/FuzzGame.h"
#include "fuzz/LevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (startFuzzedLevel(data, size)) FuzzGame::instance().frames(4);
    return 0;
}
