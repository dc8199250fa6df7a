#include "platform/NativeEntries.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Dialogs.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "level/LevelScene.h"
#include "state/AppDelegate.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

namespace {

// The one delegate; it lives until the process ends.
AppDelegate* g_delegate = nullptr;
ContextRestoreHook g_restoreHook = nullptr;

void restoreDrawingState() {
    // The host's hook runs first, ahead of the texture reload and the notification; with no hook
    // installed the other steps still run.
    if (g_restoreHook) g_restoreHook();
    engine::TextureCache::instance().reloadAll();
    engine::NotificationCenter::instance().post("event_come_to_foreground");
    engine::Director::instance().setGLDefaults();
}

}  // namespace

int nativeOnLoadImpl() {
    // The game data is built by its static initialiser before this runs; referring to it
    // here keeps it in the library.
    (void)&GameData;
    return kJniVersion;
}

void nativeInitImpl(int width, int height) {
    if (g_delegate) {
        restoreDrawingState();
        return;
    }
    // A surface of no size would make every scale 0; the real size follows.
    if (width <= 0 || height <= 0) {
        engine::log("nativeInit: ignoring surface of %d x %d", width, height);
        return;
    }
    // The frame size goes in before the delegate is created and run, so launch code already sees
    // the real surface.
    engine::View::shared().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    g_delegate = new AppDelegate();
    g_delegate->run();
}

bool nativeHasLaunched() { return g_delegate != nullptr; }

void setContextRestoreHook(ContextRestoreHook hook) { g_restoreHook = hook; }

void nativeNotifyImpl(const std::string& name) { engine::NotificationCenter::instance().post(name); }

void nativeFrameImpl(float measuredSeconds) {
    engine::Dialogs::deliverQueuedAnswers(nativeNotifyImpl);
    engine::Director::instance().tick(measuredSeconds);
}

void nativeTouchImpl(engine::TouchPhase phase, const std::vector<int>& ids,
                     const std::vector<float>& xs, const std::vector<float>& ys) {
    // A cancel ends touches that began before the dialog came up; it is not new input.
    if (phase != engine::TouchPhase::Cancelled && engine::Dialogs::questionOpen()) return;
    engine::Director& director = engine::Director::instance();
    std::vector<engine::TouchPoint> points;
    const size_t n = std::min(ids.size(), std::min(xs.size(), ys.size()));
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2 p = director.viewToWindow(engine::Vec2(xs[i], ys[i]));
        points.push_back({ids[i], p.x, p.y});
    }
    if (!points.empty()) director.handleTouches(phase, points);
}

void nativeBackKeyImpl() {
    if (engine::Dialogs::questionOpen()) return;
    engine::Director::instance().handleBackKey();
}

void nativeOpenLevelImpl(int adventure, int level) {
    if (!g_delegate) return;
    GameData.CurrentWorld = adventure;
    GameData.CurrentLevel = level;
    engine::Director::instance().replace(LevelScene::scene(levelpaths::path(adventure, level)));
}

void nativePauseImpl() {
    if (engine::Application* app = engine::Application::shared()) app->applicationDidEnterBackground();
}

void nativeResumeImpl() {
    if (engine::Application* app = engine::Application::shared()) app->applicationWillEnterForeground();
}
