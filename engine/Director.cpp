#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/FrameTimings.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/Transition.h"
#include "engine/View.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach the services.
    static Director* director = new Director();
    return *director;
}

// renderer_ takes its pointer from nullRenderer_, so nullRenderer_ must stay declared before it in
// the class.
Director::Director()
    : view_(&View::shared()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      nullRenderer_(std::make_unique<NullRenderer>()),
      renderer_(nullRenderer_.get()) {}

Director::~Director() = default;

// ---- view and window ----

void Director::setView(View* view) { view_ = view ? view : &View::shared(); }

Size Director::windowSize() const { return view_->frameSize(); }

// Flips the y axis: in a window 480 high, view y 100 becomes window y 380.
Vec2 Director::viewToWindow(const Vec2& p) const { return {p.x, windowSize().height - p.y}; }

void Director::setGLDefaults() { renderer_->setGLDefaults(); }

void Director::setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : nullRenderer_.get(); }

// ---- scenes ----

static TransitionFade* asTransition(Scene* scene) { return dynamic_cast<TransitionFade*>(scene); }

void Director::run(Scene* scene) {
    if (!scene) {
        log("Director::run: no scene");
        return;
    }
    // Once a scene is running or waiting, run() acts as replace(), so the swap still happens at
    // the swap point.
    if (running_ || pending_) {
        replace(scene);
        return;
    }
    zeroNextDt_ = true;
    enterScene(scene);
    updateInput();
}

void Director::replace(Scene* scene) {
    if (!scene) {
        log("Director::replace: no scene");
        return;
    }
    // The latest request wins; an earlier pending scene goes unentered.
    pending_ = scene;
    updateInput();
}

Scene* Director::runningScene() const { return running_.get(); }

Scene* Director::pendingScene() const { return pending_.get(); }

bool Director::isInTransition() const { return asTransition(running_.get()) != nullptr; }

bool Director::isInputEnabled() const { return touchDispatcher_->isEnabled(); }

void Director::enterScene(Scene* scene) {
    if (TransitionFade* t = asTransition(scene)) {
        // Assigning running_ drops the Director's reference to the old scene, so this one keeps it
        // alive through start(). It is null when a fade is the first scene.
        RefPtr<Scene> outgoing = running_;
        running_ = scene;
        t->start(outgoing.get());  // the outgoing scene stays entered and keeps running
        return;
    }
    // The old scene exits and is cleaned up before the new one enters, so the two do not overlap
    // outside a fade.
    if (running_) retireScene(running_.get());
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::retireScene(Scene* scene) {
    // Exit and cleanup code may drop other references to the scene; this one keeps it alive until
    // they return.
    RefPtr<Scene> hold(scene);
    if (TransitionFade* t = asTransition(scene)) {
        t->abandon();
        return;
    }
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void Director::swapPoint() {
    if (TransitionFade* t = asTransition(running_.get())) {
        // A replace made during a fade waits for its end.
        if (!t->isFinished()) return;
        // Assigning running_ below releases the fade, which must outlive its own finish().
        RefPtr<Scene> hold(t);
        RefPtr<Scene> incoming(t->finish());
        running_ = incoming;
    }
    if (pending_) {
        RefPtr<Scene> next = pending_;
        // Cleared before entering, so a replace() made from the new scene's onEnter stays pending
        // for the next swap point instead of being wiped.
        pending_ = nullptr;
        enterScene(next.get());
    }
    updateInput();
}

void Director::updateInput() {
    bool on = !pending_ && !isInTransition();
    // Both dispatchers are compared, so if one was switched separately the two are brought back in
    // line.
    if (on == touchDispatcher_->isEnabled() && on == keypadDispatcher_->isEnabled()) return;
    touchDispatcher_->setEnabled(on);
    keypadDispatcher_->setEnabled(on);
}

// ---- pause, loop, end ----

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::stopLoop() { loopRunning_ = false; }

void Director::startLoop() {
    loopRunning_ = true;
    zeroNextDt_ = true;
}

// Just a flag: the current step still swaps and draws before finishEnd() retires the scene.
void Director::end() { endRequested_ = true; }

void Director::finishEnd() {
    endRequested_ = false;
    ended_ = true;
    loopRunning_ = false;
    pending_ = nullptr;
    if (running_) {
        RefPtr<Scene> last = running_;
        // Cleared first, so exit code that asks for the running scene gets null.
        running_ = nullptr;
        retireScene(last.get());
    }
}

// ---- frames ----

void Director::step(float dt) {
    ++frames_;
    if (!paused_) {
        TimedSection timed("update");
        scheduler_->beginFrame();
        if (TransitionFade* t = asTransition(running_.get())) t->advance(dt);
        actionManager_->update(dt);
        scheduler_->update(dt);
    }
    swapPoint();
    {
        TimedSection timed("draw");
        renderer_->beginFrame(windowSize());
        if (running_) running_->visit(*renderer_, AffineTransform::identity());
        if (overlay_) overlay_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    if (endRequested_) finishEnd();
    AutoreleasePool::instance().drain();
}

void Director::tick(float measuredSeconds) {
    if (!loopRunning_ || ended_) return;
    // A zero step keeps loading time or a stopped spell from reaching the scene as one big jump; a
    // clock that ran backwards counts as zero too.
    float dt = zeroNextDt_ || measuredSeconds < 0 ? 0.0f : measuredSeconds;
    zeroNextDt_ = false;
    step(dt);
}

// ---- input ----

void Director::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    touchDispatcher_->dispatch(phase, points);
}

void Director::handleBackKey() { keypadDispatcher_->dispatchBackClicked(); }

// ---- tests ----

void Director::reset() {
    pending_ = nullptr;
    if (running_) {
        RefPtr<Scene> last = running_;
        running_ = nullptr;
        retireScene(last.get());
    }
    actionManager_->removeAll();
    scheduler_->removeAll();
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->cancelAllTouches();
    touchDispatcher_->setEnabled(true);
    keypadDispatcher_->removeAllDelegates();
    keypadDispatcher_->setEnabled(true);
    view_ = &View::shared();
    contentScale_ = 1;
    showStats_ = false;
    frameInterval_ = 1.0 / 60;
    paused_ = false;
    loopRunning_ = true;
    zeroNextDt_ = true;
    ended_ = false;
    endRequested_ = false;
    frames_ = 0;
    renderer_ = nullRenderer_.get();
    overlay_ = nullptr;
    nullRenderer_->clear();
    AutoreleasePool::instance().drain();
}

}  // namespace engine
