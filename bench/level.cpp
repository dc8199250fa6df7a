// A level's load and its frames, headless: how long building the largest level takes, how
// long a frame of play takes, and how much of the frame the physics step is; and the same
// frames drawn through the GL ES 2 renderer at 960 × 640, with what they cost it.
//
// With BRAMBLESHOT_ASSETS set to a generated asset root the largest generated level is used
// (or BRAMBLESHOT_LEVEL, e.g. Adventures/6/level180); otherwise a written fixture of 60
// branches, 150 blocks and 40 pickups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/GLContext.h"
#include "engine/GLRenderer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/String.h"
#include "engine/View.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/Headless.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Builds the level as XML text. Branches stand in ten columns and six rows, x from 100 to 2080 and
// y from 120 to 670, and everything placed here stays inside the level's 2400 × 800.
std::string fixtureLevel() {
    std::string body;
    for (int i = 0; i < 60; ++i) {
        const int x = 100 + (i % 10) * 220, y = 120 + (i / 10) * 110;
        body += string_format("<branch x=\"%d\" y=\"%d\" image=\"branch.png\" flipX=\"%s\"/>\n", x, y,
                              i % 2 ? "true" : "false");
        // The first 30 branches get three blocks and the other 30 get two: 90 + 60 = 150.
        const int blocks = i < 30 ? 3 : 2;
        for (int b = 0; b < blocks; ++b)
            body += string_format("<block x=\"%d\" y=\"-6\" width=\"30\" height=\"4\" angle=\"0\" tag=\"%d\"/>\n",
                                  10 + 64 * b, b == 0 ? 2 : 22);
    }
    for (int i = 0; i < 40; ++i)
        body += string_format("<acorn x=\"%d\" y=\"%d\" angle=\"0\" image=\"acorn.png\"/>\n", 120 + i * 50,
                              140 + (i % 6) * 110);
    for (int i = 0; i < 6; ++i)
        body += string_format("<trunk x=\"%d\" y=\"0\" image=\"trunk.png\" flipX=\"false\"/>\n", 300 + i * 400);
    return "<levelfile>\n<level number=\"7\" music=\"song.mp3\" next=\"8\" width=\"2400\" height=\"800\"/>\n"
           "<color location=\"middle\" r=\"150\" g=\"200\" b=\"230\"/>\n<squirrel x=\"100\" y=\"60\"/>\n" +
           body + "</levelfile>\n";
}

// The level to play and where its assets are.
struct Setup {
    // The settings go in first, then the assets, then the database, so that all three are ready
    // before startLevel builds a scene.
    Setup() {
        engine::setLogSink([](const std::string&) {});
        GameData.Scale = 1;
        GameData.PtmRatio = 32;
        GameData.CurrentWorld = 3;
        GameData.MusicOn = false;
        GameData.SoundOn = false;
        const char* root = std::getenv("BRAMBLESHOT_ASSETS");
        // A root without an Adventures folder counts as no root, and the fixture is used even
        // though the variable is set.
        if (root && std::filesystem::exists(std::string(root) + "/Adventures")) {
            engine::FileUtils::instance().setAssetRoot(root);
            GameData.ResourceFolder = engine::String::create("IPhone/");
            uintmax_t largest = 0;
            for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(root) + "/Adventures")) {
                // Size in bytes stands for the size of a level. Only a strictly larger file
                // replaces the current choice, so of two equal files the one met first stays.
                if (entry.path().extension() != ".xml" || entry.file_size() <= largest) continue;
                largest = entry.file_size();
                // Level names are relative to the root and have no extension:
                // Adventures/6/level180.xml under the root becomes Adventures/6/level180.
                levelName = std::filesystem::relative(entry.path(), root).replace_extension().string();
            }
            const char* chosen = std::getenv("BRAMBLESHOT_LEVEL");
            // An empty variable is treated as unset and leaves the largest level chosen.
            if (chosen && *chosen) levelName = chosen;
        } else {
            // Kept in a member because levels are loaded from this tree long after the constructor
            // has returned. The pictures lie at its top, hence the empty resource folder.
            assets = std::make_unique<engine::test::AssetTree>();
            GameData.ResourceFolder = engine::String::create("");
            assets->writePng("ground.png", 100, 20);
            assets->writePng("trunk.png", 40, 100);
            assets->writePng("branch.png", 200, 30);
            assets->writePng("acorn.png", 16, 16);
            assets->writePng("8x42-pipe.png", 8, 42);
            for (int k = 1; k <= 12; ++k) assets->writePng(string_format("hill%d.png", k), 120, 60);
            assets->write("Adventures/3/level7.xml", fixtureLevel());
            levelName = "Adventures/3/level7";
        }
        // The database gets a folder of its own under the system's temporary directory, made
        // before the database is opened in it.
        dir = (std::filesystem::temp_directory_path() / "brambleshot-bench-level").string();
        std::filesystem::create_directories(dir);
        GameData.Database->InitWithPath(dir + "/brambleshot.db");
    }
    ~Setup() {
        // The error_code form reports a failed removal instead of throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::unique_ptr<engine::test::AssetTree> assets;
    std::string levelName;
    std::string dir;
};

// Built on the first call and shared by the benchmarks after that, then destroyed at exit. Each
// benchmark calls it once before its loop, so searching the root or writing the fixture is never
// timed.
Setup& setup() {
    static Setup s;
    return s;
}

// Makes the level the running scene and returns its layer, which is the scene's child with tag 1.
// The result is null if that child is not a LevelScene.
LevelScene* startLevel() {
    engine::Scene* scene = LevelScene::scene(setup().levelName);
    engine::Director::instance().run(scene);
    auto* level = dynamic_cast<LevelScene*>(scene->childByTag(1));
    // Without the squirrel's pictures: a bare squirrel body (Box2D's default filter).
    if (level && !level->squirrel) game_test::addBareSquirrel(*level, 3, 3, 0x0001, 0xFFFF);
    return level;
}

void BM_LoadLevel(benchmark::State& state) {
    engine::test::Headless headless;
    setup();
    for (auto _ : state) {
        LevelScene* level = startLevel();
        benchmark::DoNotOptimize(level);
        // Tearing the level down is left out of the time, yet it has to happen in each round so
        // that the next load starts from a reset Director.
        state.PauseTiming();
        engine::Director::instance().reset();
        state.ResumeTiming();
    }
    state.SetLabel(setup().levelName);
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// 600 frames of play; the counters give the median frame and the physics step's share.
void BM_PlayFrames(benchmark::State& state) {
    engine::test::Headless headless;
    setup();
    std::vector<double> frames;
    double stepMs = 0, frameMs = 0;
    // One iteration is a fresh level and 600 frames, or 10 s of play, so the benchmark's own time
    // is for the whole run while the median counter is for a single frame.
    for (auto _ : state) {
        state.PauseTiming();
        LevelScene* level = startLevel();
        // Bodies that have come to rest may sleep, and Box2D then leaves them out of the solver,
        // so later frames can be cheaper than the first ones.
        level->world->SetAllowSleeping(true);
        state.ResumeTiming();
        for (int i = 0; i < 600; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            headless.step(kFrame);
            auto t1 = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frames.push_back(ms);
            frameMs += ms;
            // Box2D's profile holds the latest step's time in milliseconds, the same unit as ms,
            // so the sums can be divided: 600 ms of steps in 2000 ms of frames gives a share of
            // 0.3.
            stepMs += level->world->GetProfile().step;
        }
        state.PauseTiming();
        engine::Director::instance().reset();
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["step_share"] = frameMs > 0 ? stepMs / frameMs : 0;
    state.SetLabel(setup().levelName);
}
BENCHMARK(BM_PlayFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

// Takes a copy, so sorting leaves the caller's samples in frame order. With an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. No samples give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game's settings for a 960 × 640 screen, as the launch makes them; put back after.
class LargeScreen {
public:
    // The old values are saved in the initialiser list, before the body overwrites them. The
    // RefPtr holds its own reference to the old folder string while another one is in use.
    LargeScreen() : scale_(GameData.Scale), ptm_(GameData.PtmRatio), folder_(GameData.ResourceFolder) {
        GameData.Scale = 2;
        GameData.PtmRatio = 64;
        if (std::filesystem::is_directory(engine::FileUtils::instance().assetRoot() + "/IPad"))
            GameData.ResourceFolder = engine::String::create("IPad/");
    }
    ~LargeScreen() {
        GameData.Scale = scale_;
        GameData.PtmRatio = ptm_;
        GameData.ResourceFolder = folder_;
    }

private:
    float scale_, ptm_;
    engine::RefPtr<engine::String> folder_;
};

// Frames of play drawn into an offscreen surface, each finished before the next.
void BM_PlayFramesGL(benchmark::State& state) {
    std::string error;
    // Declared before the renderer, and so destroyed after it: the renderer still has its context
    // when it goes.
    auto context = engine::OffscreenGLContext::create(960, 640, &error);
    if (!context) {
        state.SkipWithError(("no offscreen GL ES 2 context: " + error).c_str());
        return;
    }
    engine::test::Headless headless(engine::Size(960, 640), 2.133333f / 2);
    setup();
    // Has to follow setup(), whose first call writes Scale 1 and PtmRatio 32 and would undo these
    // settings, and come before startLevel(), which builds the level with them.
    LargeScreen screen;
    engine::GLRenderer renderer;
    engine::Director::instance().setRenderer(&renderer);
    startLevel();
    // The first frames upload every picture.
    headless.stepFrames(2, kFrame);
    // Waits until the warm-up frames are really done, so none of their work runs on into the first
    // timed frame.
    glFinish();
    std::vector<double> frames, update, physics, draw;
    engine::FrameTimings& timings = engine::FrameTimings::instance();
    for (auto _ : state) {
        timings.startFrame();
        const auto t0 = std::chrono::steady_clock::now();
        headless.step(kFrame);
        // Inside the measured span, so the frame time includes the drawing that GL had only queued
        // when step returned.
        context->finishFrame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        update.push_back(timings.milliseconds("update"));
        physics.push_back(timings.milliseconds("physics"));
        draw.push_back(timings.milliseconds("draw"));
    }
    // These counts describe the last frame alone, whereas the times above them in the report are
    // medians over all frames.
    const engine::RenderStats& last = renderer.lastFrameStats();
    state.counters["median_frame_ms"] = median(frames);
    state.counters["median_update_ms"] = median(update);
    state.counters["median_physics_ms"] = median(physics);
    state.counters["median_draw_ms"] = median(draw);
    state.counters["quads"] = last.quadsSubmitted;
    state.counters["culled"] = last.quadsCulled;
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["binds"] = last.textureBinds;
    state.SetLabel(setup().levelName);
    // The level goes while the renderer is still attached. The Director's pointer is then cleared,
    // because the renderer is a local and dies when this function returns.
    engine::Director::instance().reset();
    engine::Director::instance().setRenderer(nullptr);
}
BENCHMARK(BM_PlayFramesGL)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
