// Opening a level as the level menu does, from a fresh game, through the GL ES 2 renderer at
// 960 × 640: the biggest level of each adventure, built and drawn once, its first frame
// finished. Each repetition opens the level cold: the pictures, sheets and uploads of the
// last one are let go first, as they are for a level a player has not opened yet.
//
//   BRAMBLESHOT_ASSETS=build/release/assets build/release/bench/bench_level_open
//
// Counters, in milliseconds (medians over the repetitions): open (building the scene and its
// first frame), build (the scene: reading the level, the world, sprites, HUD), and of it
// pictures (reading picture files and sending them to be decoded), sheets (sprite-frame
// sheets, their pictures included), fonts (bitmap fonts), labels (system-font text);
// first_frame (the first draw, finished), and of it uploads (pictures written to the GL),
// scans (which pixels show) and waits (for pictures still decoding).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/GLContext.h"
#include "engine/GLRenderer.h"
#include "engine/Image.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "level/LevelScene.h"
#include "platform/NativeEntries.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr double kFrame = 1.0 / 60;

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The game started as on the desktop, past its loading and title screens, drawing through GL.
struct Game {
    Game() {
        engine::setLogSink([](const std::string&) {});
        const char* root = std::getenv("BRAMBLESHOT_ASSETS");
        if (!root || !std::filesystem::exists(std::string(root) + "/Adventures")) {
            error = "BRAMBLESHOT_ASSETS must name a generated asset root";
            return;
        }
        context = engine::OffscreenGLContext::create(kWidth, kHeight, &error);
        if (!context) return;
        engine::FileUtils::instance().setAssetRoot(root);
        userDir = (std::filesystem::temp_directory_path() / "brambleshot-bench-open").string() + "/";
        std::filesystem::remove_all(userDir);
        std::filesystem::create_directories(userDir);
        engine::JavaBridge::registry().setHandler(
            kActivityClass, "getUserFilesDir", "()Ljava/lang/String;",
            [dir = userDir](const engine::JavaArgs&) { return engine::JavaValue(dir); });
        engine::Clock::setBackend(&clock);
        renderer = std::make_unique<engine::GLRenderer>();
        engine::Director::instance().setRenderer(renderer.get());
        nativeInitImpl(kWidth, kHeight);
        frames(6 * 60);
        GameData.MusicOn = false;
        GameData.SoundOn = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            nativeFrameImpl(static_cast<float>(kFrame));
            context->finishFrame();
            clock.advance(kFrame);
        }
    }
    // Back to an empty scene with no picture of the last level kept: the cache lets go of
    // every picture, and then the renderer of those nobody else holds.
    void forgetLevel() {
        engine::Director::instance().replace(engine::Scene::create());
        frames(2);
        engine::SpriteFrameCache::instance().removeUnusedFrames();
        engine::TextureCache::instance().removeAll();
        frames(2);
    }

    std::string error, userDir;
    std::unique_ptr<engine::OffscreenGLContext> context;
    std::unique_ptr<engine::GLRenderer> renderer;
    engine::FakeClock clock;
};

Game& game() {
    static Game g;
    return g;
}

void BM_OpenLevel(benchmark::State& state) {
    Game& g = game();
    if (!g.context) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    const int adventure = int(state.range(0)), level = int(state.range(1));
    const std::string name = "Adventures/" + std::to_string(adventure) + "/level" + std::to_string(level);
    engine::FrameTimings& timings = engine::FrameTimings::instance();
    for (auto _ : state) {
        state.PauseTiming();
        g.forgetLevel();
        timings.startFrame();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        GameData.CurrentWorld = adventure;
        GameData.CurrentLevel = level;
        engine::Scene* scene = LevelScene::scene(name);
        const double build = msSince(start);
        const double picturesInBuild = timings.milliseconds("picture_load");
        const auto drawn = std::chrono::steady_clock::now();
        engine::Director::instance().replace(scene);
        nativeFrameImpl(static_cast<float>(kFrame));
        g.context->finishFrame();
        const double firstFrame = msSince(drawn);
        state.SetIterationTime((build + firstFrame) / 1000);
        state.counters["open"] = build + firstFrame;
        state.counters["build"] = build;
        state.counters["pictures"] = picturesInBuild;
        state.counters["sheets"] = timings.milliseconds("sheet_load");
        state.counters["fonts"] = timings.milliseconds("font_load");
        state.counters["labels"] = timings.milliseconds("label_render");
        state.counters["first_frame"] = firstFrame;
        state.counters["uploads"] = timings.milliseconds("texture_upload");
        state.counters["scans"] = timings.milliseconds("texture_scan");
        state.counters["waits"] = timings.milliseconds("picture_wait");
        state.counters["draw_calls"] = g.renderer->drawCallsLastFrame();
        g.clock.advance(kFrame);
    }
    state.SetLabel(name);
}
BENCHMARK(BM_OpenLevel)
    ->Args({1, 24})
    ->Args({2, 59})
    ->Args({3, 88})
    ->Args({4, 120})
    ->Args({5, 147})
    ->Args({6, 178})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9);

// Decoding alone, on one thread: the pictures of adventure 6's biggest level that take the
// most (its hills, trunk and branches), read from memory.
void BM_DecodePictures(benchmark::State& state) {
    const char* root = std::getenv("BRAMBLESHOT_ASSETS");
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : {"hill49", "hill50", "hill51", "hill52", "hill53", "hill54", "hill19", "hill20",
                             "hill21", "hill22", "hill23", "hill24", "trunk", "branch3", "branch7"}) {
        auto bytes = engine::FileUtils::readFile(std::string(root ? root : ".") + "/IPad/" + name + ".png");
        if (bytes) files.push_back(std::move(*bytes));
    }
    if (files.empty()) {
        state.SkipWithError("BRAMBLESHOT_ASSETS must name a generated asset root");
        return;
    }
    size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& f : files) {
            engine::Image image;
            image.decodePng(f.data(), f.size());
            pixels += image.pixels().size() / 4;
        }
    }
    state.counters["megapixels"] = double(pixels) / 1e6;
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_DecodePictures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
