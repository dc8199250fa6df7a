/*
 * Answers time queries through a replaceable back end, so tests can drive time by hand. The static
 * calls go through backend(), which picks the installed pointer or, while that is null, a
 * RealClock built on first use. FakeClock keeps wall and processor time as separate sums that
 * advance() moves together.
 */
#include "engine/Clock.h"

#include <cmath>

namespace engine {

namespace {
ClockBackend*& current() {
    static ClockBackend* backend = nullptr;
    return backend;
}
RealClock& realClock() {
    static RealClock clock;
    return clock;
}
}  // namespace

time_t Clock::wallSeconds() { return backend().wallSeconds(); }

double Clock::diffSeconds(time_t later, time_t earlier) { return difftime(later, earlier); }

clock_t Clock::processor() { return backend().processor(); }

void Clock::setBackend(ClockBackend* backend) { current() = backend; }

ClockBackend& Clock::backend() {
    ClockBackend* b = current();
    return b ? *b : realClock();
}

time_t RealClock::wallSeconds() { return time(nullptr); }

clock_t RealClock::processor() { return clock(); }

time_t FakeClock::wallSeconds() { return base_ + static_cast<time_t>(std::floor(stepped_)); }

clock_t FakeClock::processor() {
    return static_cast<clock_t>(std::llround(processorSeconds_ * CLOCKS_PER_SEC));
}

void FakeClock::advance(double seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    stepped_ += seconds;
    processorSeconds_ += seconds;
}

void FakeClock::setWallSeconds(time_t t) {
    base_ = t;
    // Drops the fraction stepped so far, so wallSeconds() then returns exactly t; processor time
    // is untouched.
    stepped_ = 0;
}

void FakeClock::setProcessor(clock_t ticks) {
    processorSeconds_ = static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

}  // namespace engine
