/*
 * Runs a timed change between two scenes while acting as a scene itself. start() takes the
 * outgoing scene and enters the incoming one that init() stored, advance() adds time, and visit()
 * draws one of the two under a colour quad. The end is either finish(), which hands back the
 * incoming scene, or abandon(), which exits both.
 */
#include "engine/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
void exitAndClean(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWith<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("TransitionFade: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    color_ = color;
    return true;
}

TransitionFade::~TransitionFade() = default;

uint8_t TransitionFade::overlayAlpha() const {
    // Also keeps the divisions below away from zero.
    if (duration_ <= 0) return 0;
    double half = duration_ / 2.0;
    // Over 1 s the alpha is 128 at 0.25 s, 255 at 0.5 s and 128 again at 0.75 s.
    double alpha = elapsed_ < half ? 255.0 * elapsed_ / half : 255.0 * (2.0 - 2.0 * elapsed_ / duration_);
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
}

void TransitionFade::start(Scene* outgoing) {
    out_ = outgoing;
    elapsed_ = 0;
    Node::onEnter();
    // A scene that is already running is not entered twice.
    if (!in_->isRunning()) in_->onEnter();
}

void TransitionFade::advance(float dt) { elapsed_ += std::max(0.0f, dt); }

Scene* TransitionFade::finish() {
    // The local reference keeps the scene alive through its exit after out_ is cleared.
    RefPtr<Scene> outgoing = out_;
    out_ = nullptr;
    exitAndClean(outgoing.get());
    outgoing = nullptr;  // its destructor runs here unless someone else holds it
    Node::onExit();
    in_->onEnterTransitionDidFinish();
    return in_.get();
}

void TransitionFade::abandon() {
    exitAndClean(out_.get());
    out_ = nullptr;
    exitAndClean(in_.get());
    if (isRunning()) Node::onExit();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The scenes switch at the halfway point, where the overlay is opaque and hides the cut.
    Scene* shown = elapsed_ < duration_ / 2.0 ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, parentToWorld);
    Size window = Director::instance().windowSize();
    Vec2 corners[4] = {parentToWorld.apply({0, 0}), parentToWorld.apply({window.width, 0}),
                       parentToWorld.apply({window.width, window.height}),
                       parentToWorld.apply({0, window.height})};
    Color4B c(color_.r, color_.g, color_.b, overlayAlpha());
    Color4B colors[4] = {c, c, c, c};
    // Drawn after the scene so that it lies on top.
    renderer.drawColorQuad(corners, colors);
}

}  // namespace engine
