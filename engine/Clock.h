#pragma once
// Time seam: the game asks only these functions, so tests can drive time themselves.
#include <ctime>

namespace engine {

class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    virtual time_t wallSeconds() = 0;
    // Processor time in clock() units (CLOCKS_PER_SEC = 1'000'000: microseconds).
    virtual clock_t processor() = 0;
};

class Clock {
public:
    static time_t wallSeconds();
    static double diffSeconds(time_t later, time_t earlier);  // difftime()
    static clock_t processor();

    // Not owned; nullptr restores the real clock.
    static void setBackend(ClockBackend* backend);
    static ClockBackend& backend();
};

// time() and clock().
class RealClock : public ClockBackend {
public:
    time_t wallSeconds() override;
    clock_t processor() override;
};

// Wall time = base + whole seconds stepped; processor time = stepped time in microseconds.
// Either can also be set outright.
class FakeClock : public ClockBackend {
public:
    explicit FakeClock(time_t base = 1'700'000'000) : base_(base) {}
    time_t wallSeconds() override;
    clock_t processor() override;

    void advance(double seconds);
    void setWallSeconds(time_t t);
    void setProcessor(clock_t ticks);

private:
    time_t base_;
    double stepped_ = 0;        // seconds since base_, wall side
    double processorSeconds_ = 0;
};

}  // namespace engine
