/*
 * Sends draws to whichever backend is installed, or to one lazily built RealRandom while none is.
 */
#include "engine/Random.h"

namespace engine {

namespace {
RandomBackend*& current() {
    static RandomBackend* backend = nullptr;
    return backend;
}
RealRandom& realRandom() {
    static RealRandom random;
    return random;
}
}  // namespace

uint32_t Random::next32() { return backend().next32(); }

// A draw of 13 with n = 5 gives 3.
int Random::below(int n) { return static_cast<int>(next32() % static_cast<uint32_t>(n)); }

void Random::setBackend(RandomBackend* backend) { current() = backend; }

RandomBackend& Random::backend() {
    RandomBackend* b = current();
    return b ? *b : realRandom();
}

RealRandom::RealRandom() : engine_(std::random_device{}()) {}

// Scripted values do not advance the generator; both kinds of draw are counted.
uint32_t FakeRandom::next32() {
    ++calls_;
    if (!queue_.empty()) {
        uint32_t v = queue_.front();
        queue_.pop_front();
        return v;
    }
    return static_cast<uint32_t>(engine_());
}

}  // namespace engine
