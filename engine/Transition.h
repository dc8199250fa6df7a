#pragma once
// A scene change through a colour: the outgoing scene fades into the colour over the
// first half, the incoming scene out of it over the second. Both scenes run meanwhile.
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B(0, 0, 0));
    using Scene::init;
    bool init(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    // Within 1 µs of the end counts as the end, so 30 steps of 1/60 s make 0.5 s.
    bool isFinished() const { return elapsed_ + 1e-6 >= duration_; }
    Scene* incomingScene() const { return in_.get(); }
    Scene* outgoingScene() const { return out_.get(); }
    // The overlay's alpha at the current time.
    uint8_t overlayAlpha() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    friend class Director;
    // Director side: begin over `outgoing` (may be null), advance, and finish.
    void start(Scene* outgoing);
    void advance(float dt);
    // Exits and releases the outgoing scene; returns the incoming one (still entered).
    Scene* finish();
    // Exits both scenes (the director ends or resets mid-fade).
    void abandon();

    float duration_ = 0;
    double elapsed_ = 0;
    Color3B color_;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
};

}  // namespace engine
