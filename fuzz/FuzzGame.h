#pragma once
// The game as the fuzz targets run it: launched once the way the desktop host launches it
// without drawing (480 x 320, the store in a fresh user folder, dialogs recorded), on an
// asset root that shows the generated assets and a folder "Fuzz" for the targets' inputs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Touch.h"
#include "engine/Types.h"

class FuzzGame {
public:
    static constexpr float kFrame = 1.0f / 60;

    static FuzzGame& instance();
    // A new folder under the system's temporary folder, removed when the run exits
    // normally (a crashing run leaves it for a look).
    static std::string tempDir(const char* prefix);
    // Millions of inputs would print millions of log lines; BRAMBLESHOT_FUZZ_LOG shows them.
    static void quietLog();
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    // Writes the bytes to "Fuzz/<file>" under the asset root and returns that asset name.
    std::string writeInput(const std::string& file, const uint8_t* data, size_t size) const;
    // A scratch folder of the run's own, ending in '/'.
    const std::string& scratchDir() const { return scratch_; }

    // Frames as the host delivers them, after closing any question left open (a question
    // would hold back the touches).
    void frames(int count);
    // One finger in window points (origin bottom-left), straight to the touch dispatcher.
    void touch(engine::TouchPhase phase, engine::Vec2 at);
    // Down at `from`, moved over `steps` frames to `to`, up there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps);

private:
    FuzzGame();
    std::string root_;
    std::string scratch_;
};
