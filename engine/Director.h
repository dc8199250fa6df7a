#pragma once
// Runs scenes and frames: actions, updates, timers, the scene swap, drawing, the pool drain.
#include <memory>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class NullRenderer;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionFade;
class View;

class Director {
public:
    static Director& instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- view and window ----
    void setView(View* view);
    View* view() const { return view_; }
    // The view's frame size in pixels; the content scale never changes it.
    Size windowSize() const;
    void setContentScaleFactor(float csf) { contentScale_ = csf; }
    void setContentScale(float csf) { setContentScaleFactor(csf); }
    float contentScaleFactor() const { return contentScale_; }
    void setShowStats(bool show) { showStats_ = show; }
    bool showStats() const { return showStats_; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double frameInterval() const { return frameInterval_; }
    // View pixels (origin top-left) to window points (origin bottom-left).
    Vec2 viewToWindow(const Vec2& p) const;
    void setGLDefaults();

    // ---- scenes ----
    // The first scene, entered at once.
    void run(Scene* scene);
    // Pending until the next swap point; the latest request wins. Input is off from here
    // to the end of the scene's transition.
    void replace(Scene* scene);
    Scene* runningScene() const;
    Scene* pendingScene() const;
    bool isInTransition() const;

    // ---- pause, loop, end ----
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopLoop();
    void startLoop();
    bool isLoopRunning() const { return loopRunning_; }
    void end();
    bool hasEnded() const { return ended_; }

    // ---- frames ----
    // One frame with exactly this dt (tests, and the host through tick()).
    void step(float dt);
    // One host frame with the measured time since the last: nothing while the loop is
    // stopped; dt 0 on the first frame after run() or startLoop().
    void tick(float measuredSeconds);
    long frameCount() const { return frames_; }

    // ---- input (dropped while off) ----
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void handleBackKey();
    bool isInputEnabled() const;

    // ---- services ----
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }
    TouchDispatcher& touchDispatcher() { return *touchDispatcher_; }
    KeypadDispatcher& keypadDispatcher() { return *keypadDispatcher_; }
    // Null puts back the built-in null renderer. Not owned.
    void setRenderer(Renderer* renderer);
    Renderer& renderer() { return *renderer_; }
    NullRenderer& nullRenderer() { return *nullRenderer_; }

    // Drawn over the running scene every frame but outside its graph, so it takes no touches
    // and is never swapped out with a scene (the host's dialogs). Not owned; null for none.
    void setOverlay(Node* overlay) { overlay_ = overlay; }
    Node* overlay() const { return overlay_; }

    // Exits and releases every scene and clears all services (between tests).
    void reset();

private:
    Director();
    ~Director();
    void swapPoint();
    void enterScene(Scene* scene);
    void retireScene(Scene* scene);
    void updateInput();
    void finishEnd();

    View* view_ = nullptr;
    float contentScale_ = 1;
    bool showStats_ = false;
    double frameInterval_ = 1.0 / 60;

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool paused_ = false;
    bool loopRunning_ = true;
    bool zeroNextDt_ = true;
    bool ended_ = false;
    bool endRequested_ = false;
    long frames_ = 0;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<NullRenderer> nullRenderer_;
    Renderer* renderer_ = nullptr;
    Node* overlay_ = nullptr;
};

}  // namespace engine
