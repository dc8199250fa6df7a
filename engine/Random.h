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
    // Not owned; nullptr restores arc4random.
    static void setBackend(RandomBackend* backend);
    static RandomBackend& backend();
};

class RealRandom : public RandomBackend {
public:
    uint32_t next32() override;  // arc4random()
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
