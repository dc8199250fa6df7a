#pragma once
// Named stretches of the current frame's time, in milliseconds, added to by whoever does the
// work: the director times its update and its drawing, the game may time its own steps (its
// physics step, say) without the engine knowing what they are. A host that reports frames
// reads them after each frame and then starts the next one.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

class FrameTimings {
public:
    static FrameTimings& instance();

    void add(const char* section, double milliseconds);
    // 0 for a section not timed this frame.
    double milliseconds(const char* section) const;
    // Every section back to 0; the names stay, so a frame costs no allocation.
    void startFrame();

private:
    struct Section {
        std::string name;
        double milliseconds;
    };
    std::vector<Section> sections_;
};

// Adds the time from its making to its end to a section.
class TimedSection {
public:
    explicit TimedSection(const char* section)
        : section_(section), start_(std::chrono::steady_clock::now()) {}
    ~TimedSection() {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        FrameTimings::instance().add(section_, std::chrono::duration<double, std::milli>(elapsed).count());
    }
    TimedSection(const TimedSection&) = delete;
    TimedSection& operator=(const TimedSection&) = delete;

private:
    const char* section_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
