/*
 * Exercises the replaceable sources of time and random numbers, both the fakes and the real ones
 * behind them. A test installs a fake through setBackend, reads it through the static calls, and
 * passes null to go back to the real source. That last step matters because the fakes are locals
 * and the static pointer would outlive them.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "engine/Clock.h"
#include "engine/Random.h"

using engine::Clock;
using engine::FakeClock;
using engine::FakeRandom;
using engine::Random;
using engine::RealRandom;

namespace {

TEST(ClockSeam, FakeClockStepsWholeWallSecondsAndMicroseconds) {
    FakeClock fake(1000);
    Clock::setBackend(&fake);
    EXPECT_EQ(Clock::wallSeconds(), 1000);
    EXPECT_EQ(Clock::processor(), 0);
    // 59/60 s is 983333 whole microseconds, and the wall clock stays at 1000 because it counts
    // finished seconds.
    for (int i = 0; i < 59; ++i) fake.advance(1.0 / 60);
    EXPECT_EQ(Clock::wallSeconds(), 1000) << "59 frames are not yet a second";
    EXPECT_EQ(Clock::processor(), 983333);
    fake.advance(1.0 / 60);
    // The fraction carries over: 1 s plus 1.5 s gives 1002 on the wall and 2500000 microseconds.
    fake.advance(1.5);
    EXPECT_EQ(Clock::wallSeconds(), 1002);
    EXPECT_EQ(Clock::processor(), 2500000);
    EXPECT_DOUBLE_EQ(Clock::diffSeconds(Clock::wallSeconds(), 1000), 2.0);

    fake.setWallSeconds(5000);
    fake.setProcessor(42);
    EXPECT_EQ(Clock::wallSeconds(), 5000);
    EXPECT_EQ(Clock::processor(), 42);
    fake.advance(-3);  // time never runs backwards
    EXPECT_EQ(Clock::wallSeconds(), 5000);

    Clock::setBackend(nullptr);
    time_t now = time(nullptr);
    // The two reads may straddle a second, hence the tolerance.
    EXPECT_LE(std::abs(Clock::diffSeconds(Clock::wallSeconds(), now)), 2.0);
}

TEST(RandomSeam, ScriptedValuesComeFirstThenASeededSequence) {
    FakeRandom a(7), b(7), c(8);
    a.script({5, 0xFFFFFFFFu, 0});
    Random::setBackend(&a);
    EXPECT_EQ(Random::next32(), 5u);
    EXPECT_EQ(Random::next32(), 0xFFFFFFFFu);
    EXPECT_EQ(Random::next32(), 0u);
    EXPECT_EQ(a.scriptedLeft(), 0u);
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        uint32_t x = Random::next32();
        // Generator b has the same seed and no script, so equality shows that scripted values use
        // up none of the seeded sequence.
        EXPECT_EQ(x, b.next32());
        if (x != c.next32()) differs = true;
    }
    EXPECT_TRUE(differs);
    // Scripted calls count too: 3 + 10.
    EXPECT_EQ(a.calls(), 13u);
    Random::setBackend(nullptr);
    std::set<uint32_t> seen;
    for (int i = 0; i < 16; ++i) seen.insert(Random::next32());
    EXPECT_GT(seen.size(), 8u);
}

TEST(RandomSeam, RealRandomIsASeededGeneratorOverTheWholeRange) {
    RealRandom a(42), b(42), c(43);
    bool differs = false, highHalf = false, lowHalf = false;
    for (int i = 0; i < 64; ++i) {
        const uint32_t x = a.next32();
        EXPECT_EQ(x, b.next32()) << "one seed gives one sequence";
        if (x != c.next32()) differs = true;
        (x >= 0x80000000u ? highHalf : lowHalf) = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(highHalf && lowHalf) << "numbers span all 32 bits, as the game's conversions expect";

    // Two generators seeded by the system do not repeat each other.
    RealRandom first, second;
    int same = 0;
    for (int i = 0; i < 8; ++i) same += first.next32() == second.next32();
    // A few chance matches are tolerated; only eight out of eight fails.
    EXPECT_LT(same, 8);
}

}  // namespace
