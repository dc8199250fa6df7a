/*
 * Simulates short-lived particles on the CPU and draws each as one textured quad. Every update
 * first emits new particles while the system is active, then ages and moves all of them and drops
 * the dead, and last may detach the finished system from its parent. Emission stores per-second
 * rates of change in the particle, so later steps only add rate times dt. The position type must
 * agree between emission and drawing: free particles are stored in world space, grouped ones in
 * the system's own space.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr int kMaxParticles = 100000;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Clamps first because interpolated colours can overshoot their range; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }

}  // namespace

ParticleSystem* ParticleSystem::create(int totalParticles) {
    return createWith<ParticleSystem>(totalParticles);
}

ParticleSystem* ParticleSystem::createRain(int totalParticles) {
    ParticleSystem* rain = create(totalParticles);
    if (!rain) return nullptr;
    // No emission rate is set, so it follows from total and life: 1000 particles over 4.5 s give
    // about 222 per second.
    rain->setDuration(kForever);
    rain->setAngle(-90);
    rain->setAngleVar(5);
    rain->setSpeed(130);
    rain->setGravity({10, -10});
    rain->setLife(4.5f);
    rain->setStartSize(4);
    rain->setEndSize(kSizeOfStart);
    rain->setStartColor({0.7f, 0.8f, 1.f, 1.f});
    rain->setEndColor({0.7f, 0.8f, 1.f, 0.5f});
    return rain;
}

ParticleSystem* ParticleSystem::createSun(int totalParticles) {
    ParticleSystem* sun = create(totalParticles);
    if (!sun) return nullptr;
    sun->setDuration(kForever);
    sun->setAngle(90);
    sun->setAngleVar(360);
    sun->setSpeed(20);
    sun->setGravity({0, 0});
    sun->setLife(1);
    sun->setLifeVar(0.5f);
    sun->setStartSize(40);
    sun->setEndSize(kSizeOfStart);
    sun->setStartColor({0.76f, 0.25f, 0.12f, 1.f});
    sun->setEndColor({0, 0, 0, 0});
    sun->setBlendAdditive(true);
    return sun;
}

bool ParticleSystem::init(int totalParticles) {
    if (!Node::init()) return false;
    setTotalParticles(totalParticles);
    scheduleFrameUpdate();
    return true;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setTotalParticles(int total) {
    total_ = std::clamp(total, 0, kMaxParticles);
    // Shrinking drops the particles at the end of the list at once. The reserve below lets
    // emission fill up to the total without reallocating.
    if (particles_.size() > size_t(total_)) particles_.resize(size_t(total_));
    particles_.reserve(size_t(total_));
}

float ParticleSystem::emissionRate() const {
    // Zero is a real setting that emits nothing; only a negative rate falls back to total over
    // life.
    if (emissionRate_ >= 0) return emissionRate_;
    return life_ > 0 ? float(total_) / life_ : 0;
}

bool ParticleSystem::setTextureFile(const std::string& name) {
    Texture* texture = TextureCache::instance().add(name);
    if (!texture) {
        // On failure the previous texture stays in place.
        log("particles: no picture \"%s\"", name.c_str());
        return false;
    }
    texture_ = texture;
    return true;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCarry_ = 0;
}

float ParticleSystem::random11() {
    // xorshift32: small, fast and the same on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Maps the 32-bit state to 0..2, then shifts it to −1..1. The state must never be zero, which
    // xorshift would repeat forever; setRandomSeed turns a zero seed into 1.
    return float(rng_) / 2147483647.5f - 1.f;
}

void ParticleSystem::emit(const AffineTransform& toWorld) {
    Particle p;
    p.timeToLive = life_ + lifeVar_ * random11();
    Vec2 start(posVar_.x * random11(), posVar_.y * random11());
    float radians = (angle_ + angleVar_ * random11()) * float(std::numbers::pi) / 180.f;
    float speed = speed_ + speedVar_ * random11();
    Color4F from(clamp01(startColor_.r + startColorVar_.r * random11()),
                 clamp01(startColor_.g + startColorVar_.g * random11()),
                 clamp01(startColor_.b + startColorVar_.b * random11()),
                 clamp01(startColor_.a + startColorVar_.a * random11()));
    Color4F to(clamp01(endColor_.r + endColorVar_.r * random11()),
               clamp01(endColor_.g + endColorVar_.g * random11()),
               clamp01(endColor_.b + endColorVar_.b * random11()),
               clamp01(endColor_.a + endColorVar_.a * random11()));
    float fromSize = std::max(0.f, startSize_ + startSizeVar_ * random11());
    float toSize = endSize_ == kSizeOfStart ? fromSize : std::max(0.f, endSize_ + endSizeVar_ * random11());
    // Rejects zero, negative and NaN lifetimes before the division below. The random draws are
    // already spent, so a rejected particle advances the generator as far as an accepted one.
    if (!(p.timeToLive > 0)) return;

    p.pos = positionType_ == PositionType::Free ? toWorld.apply(start) : start;
    // Angle 90 gives (0, speed). The direction is not passed through toWorld, so rotating the
    // system does not turn the launch direction of free particles.
    p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    p.color = from;
    float inv = 1.f / p.timeToLive;
    // Change per second: alpha going from 1 to 0.5 over 4.5 s is about −0.11.
    p.deltaColor = Color4F((to.r - from.r) * inv, (to.g - from.g) * inv, (to.b - from.b) * inv,
                           (to.a - from.a) * inv);
    p.size = fromSize;
    p.deltaSize = (toSize - fromSize) * inv;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written this way round so that NaN is refused along with negative steps.
    if (!(dt >= 0)) return;
    if (active_) {
        float rate = emissionRate();
        if (rate > 0) {
            // Only free particles need the window position of their birth.
            AffineTransform toWorld = positionType_ == PositionType::Free ? nodeToWorldTransform()
                                                                          : AffineTransform::identity();
            // At 222 per second and a 1/60 s step this adds about 3.7: three particles are emitted
            // and 0.7 waits for the next step.
            emitCarry_ += rate * dt;
            while (emitCarry_ >= 1.f && particles_.size() < size_t(total_)) {
                emit(toWorld);
                emitCarry_ -= 1.f;
            }
            // A full system does not bank emissions for later.
            if (particles_.size() >= size_t(total_)) emitCarry_ = std::min(emitCarry_, 1.f);
        }
        elapsed_ += dt;
        // Checked after emission, so the step that reaches the duration still emits.
        if (duration_ != kForever && elapsed_ >= duration_) stopSystem();
    }

    // Particles emitted above are aged by this same dt as well.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            // Velocity changes before position, so the new speed already counts in this step.
            p.velocity += gravity_ * dt;
            p.pos += p.velocity * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.f, p.size + p.deltaSize * dt);
            ++i;
        } else {
            // Overwrites the dead particle with the last one, which avoids shifting the list but
            // does not keep its order. The index stays put so the moved particle gets its own
            // step.
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }

    if (!active_ && particles_.empty() && autoRemove_ && parent()) {
        // Removing may drop the last reference; nothing touches members afterwards.
        RefPtr<ParticleSystem> keep(this);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_ || particles_.empty()) return;
    quad_.texture = texture_.get();
    // The quad persists between frames, so the name is assigned only when it differs.
    if (quad_.textureName != texture_->name()) quad_.textureName = texture_->name();
    quad_.additive = additive_;
    // Corners run lower left, lower right, upper right, upper left; v is 1 at the lower edge,
    // opposite to y.
    quad_.texCoords[0] = {0, 1};
    quad_.texCoords[1] = {1, 1};
    quad_.texCoords[2] = {1, 0};
    quad_.texCoords[3] = {0, 0};
    bool free = positionType_ == PositionType::Free;
    // The system's own scale and rotation shape each quad in both modes.
    Vec2 ex(toWorld.a, toWorld.b), ey(toWorld.c, toWorld.d);
    for (const Particle& p : particles_) {
        Vec2 centre = free ? p.pos : toWorld.apply(p.pos);
        float h = p.size / 2;
        // Half extents along the transformed axes: size 40 without scale or rotation gives (20, 0)
        // and (0, 20), a quad 40 units wide.
        Vec2 dx = ex * h, dy = ey * h;
        quad_.corners[0] = centre - dx - dy;
        quad_.corners[1] = centre + dx - dy;
        quad_.corners[2] = centre + dx + dy;
        quad_.corners[3] = centre - dx + dy;
        quad_.color = {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
        renderer.drawTexturedQuad(quad_);
    }
}

}  // namespace engine
