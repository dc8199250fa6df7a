#pragma once
// Gravity-mode particle emitter. Runs its own frame update while in a running scene; the
// simulation needs no renderer, so tests can step it headless. Random values come from its
// own fixed-seed generator, never from the game's random seam.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr float kForever = -1;
    static constexpr float kSizeOfStart = -1;  // endSize: keep the start size
    enum class PositionType {
        Grouped,  // particles live in the system's space and move with it
        Free,     // particles stay where they were emitted in the window
    };

    struct Particle {
        Vec2 pos, velocity;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float timeToLive = 0;
    };

    static ParticleSystem* create(int totalParticles);
    // Falling rain and a glowing additive sun (see the .cpp for their settings).
    static ParticleSystem* createRain(int totalParticles = 1000);
    static ParticleSystem* createSun(int totalParticles = 350);
    using Node::init;
    bool init(int totalParticles);
    ~ParticleSystem() override;

    // ---- settings ----
    int totalParticles() const { return total_; }
    void setTotalParticles(int total);
    float duration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    // Per second; fractions carry over. Unless set, total ÷ life.
    float emissionRate() const;
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float life() const { return life_; }
    float lifeVar() const { return lifeVar_; }
    void setLife(float life) { life_ = life; }
    void setLifeVar(float var) { lifeVar_ = var; }
    // Degrees, 90 = up.
    float angle() const { return angle_; }
    float angleVar() const { return angleVar_; }
    void setAngle(float degrees) { angle_ = degrees; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float speed() const { return speed_; }
    float speedVar() const { return speedVar_; }
    void setSpeed(float speed) { speed_ = speed; }
    void setSpeedVar(float var) { speedVar_ = var; }
    const Vec2& gravity() const { return gravity_; }
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    float startSize() const { return startSize_; }
    float startSizeVar() const { return startSizeVar_; }
    float endSize() const { return endSize_; }
    float endSizeVar() const { return endSizeVar_; }
    void setStartSize(float size) { startSize_ = size; }
    void setStartSizeVar(float var) { startSizeVar_ = var; }
    void setEndSize(float size) { endSize_ = size; }
    void setEndSizeVar(float var) { endSizeVar_ = var; }
    const Color4F& startColor() const { return startColor_; }
    const Color4F& startColorVar() const { return startColorVar_; }
    const Color4F& endColor() const { return endColor_; }
    const Color4F& endColorVar() const { return endColorVar_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Vec2& posVar() const { return posVar_; }
    void setPosVar(const Vec2& var) { posVar_ = var; }
    PositionType positionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isBlendAdditive() const { return additive_; }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture) { texture_ = texture; }
    // Through the texture cache; false (logged) when the picture is missing.
    bool setTextureFile(const std::string& name);
    void setRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

    // ---- running ----
    // Starts emitting afresh (the existing particles stay).
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float elapsed() const { return elapsed_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    float random11();  // uniform in [−1, 1]
    void emit(const AffineTransform& toWorld);

    int total_ = 0;
    float duration_ = kForever;
    float emissionRate_ = -1;  // < 0: total ÷ life
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_;
    float startSize_ = 1, startSizeVar_ = 0, endSize_ = kSizeOfStart, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    Vec2 posVar_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
    bool additive_ = false;
    RefPtr<Texture> texture_;

    bool active_ = true;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    uint32_t rng_ = 0x9E3779B9u;
    std::vector<Particle> particles_;
    TexturedQuad quad_;
};

}  // namespace engine
