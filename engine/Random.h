#pragma once
// Random seam: uniform 32-bit numbers. The game converts to signed before subtracting.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace engine {

class RandomBackend {
public:
    virtual ~RandomBackend() = default;
    virtual uint32_t next32() = 0;
};

class Random {
public:
    static uint32_t next32();
    // A whole number from 0 to n - 1 (n > 0): next32() modulo n, as the game has always drawn them.
    static int below(int n);
    // Not owned; nullptr restores the process's own RealRandom.
    static void setBackend(RandomBackend* backend);
    static RandomBackend& backend();
};

// One seed from the system, then a generator: asking the kernel for every number made
// hundreds of system calls per level load.
class RealRandom : public RandomBackend {
public:
    RealRandom();
    explicit RealRandom(uint32_t seed) : engine_(seed) {}
    uint32_t next32() override { return static_cast<uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

// Scripted values first (in order), then a seeded generator.
class FakeRandom : public RandomBackend {
public:
    explicit FakeRandom(uint32_t seed = 1) : engine_(seed) {}
    uint32_t next32() override;

    void seed(uint32_t seed) { engine_.seed(seed); }
    void script(const std::vector<uint32_t>& values) { queue_.insert(queue_.end(), values.begin(), values.end()); }
    size_t scriptedLeft() const { return queue_.size(); }
    size_t calls() const { return calls_; }

private:
    std::mt19937 engine_;
    std::deque<uint32_t> queue_;
    size_t calls_ = 0;
};

}  // namespace engine
