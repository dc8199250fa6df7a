// Drawing a busy screen through the GL ES 2 renderer into an offscreen surface: 500 sprites
// cut from sprite sheets and 20 text labels over a gradient. Reports the draw calls per
// frame and the median frame time (glFinish included, so the rasteriser's work counts).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/GLContext.h"
#include "engine/GLRenderer.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SystemLabel.h"
#include "engine/Texture.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine;

constexpr int kWidth = 960, kHeight = 640;
constexpr int kSprites = 500, kLabels = 20;

// A 512 × 512 sheet of 16 × 16 cells of 32 × 32 pixels, each cell its own shade.
Texture* makeSheet(const std::string& name, uint8_t tint) {
    std::vector<uint8_t> pixels(512 * 512 * 4);
    for (uint32_t y = 0; y < 512; ++y) {
        for (uint32_t x = 0; x < 512; ++x) {
            uint8_t* p = &pixels[(y * 512 + x) * 4];
            const uint32_t cell = (y / 32) * 16 + x / 32;
            p[0] = static_cast<uint8_t>(cell);
            p[1] = tint;
            p[2] = static_cast<uint8_t>(255 - cell);
            // Round pieces with transparent corners, as real sprites are.
            const int dx = int(x % 32) - 16, dy = int(y % 32) - 16;
            p[3] = dx * dx + dy * dy < 256 ? 255 : 0;
        }
    }
    return Texture::createFromPixels(name, 512, 512, std::move(pixels));
}

Scene* buildScene(int sheets) {
    Scene* scene = Scene::create();
    scene->addChild(GradientLayer::create({40, 90, 200, 255}, {230, 240, 255, 255}));
    std::vector<Texture*> sheet;
    for (int s = 0; s < sheets; ++s) sheet.push_back(makeSheet("sheet" + std::to_string(s), uint8_t(80 * s)));
    for (int i = 0; i < kSprites; ++i) {
        const int cell = i % 256;
        Sprite* sprite = Sprite::createWithTexture(sheet[size_t(i % sheets)],
                                                   Rect(float(cell % 16 * 32), float(cell / 16 * 32), 32, 32));
        sprite->setPosition(float(i * 37 % kWidth), float(i * 53 % kHeight));
        sprite->setRotation(float(i % 360));
        sprite->setOpacity(static_cast<uint8_t>(128 + i % 128));
        scene->addChild(sprite, 1);
    }
    for (int i = 0; i < kLabels; ++i) {
        SystemLabel* label = SystemLabel::create("Score " + std::to_string(i * 1234), "Helvetica", 24);
        label->setPosition(120, 30.f + 30.f * float(i));
        scene->addChild(label, 2);
    }
    return scene;
}

void drawScene(benchmark::State& state, int sheets) {
    std::string error;
    auto context = OffscreenGLContext::create(kWidth, kHeight, &error);
    if (!context) {
        state.SkipWithError(("no offscreen GL ES 2 context: " + error).c_str());
        return;
    }
    test::Headless headless(Size(kWidth, kHeight));
    auto renderer = std::make_unique<GLRenderer>();
    Director::instance().setRenderer(renderer.get());
    Scene* scene = buildScene(sheets);
    headless.director().run(scene);
    headless.step();
    glFinish();

    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        headless.step();
        glFinish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["draw_calls"] = renderer->drawCallsLastFrame();
    state.counters["median_frame_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
    AutoreleasePool::instance().drain();
    renderer.reset();
}

// Every sprite from one sheet, all in a row: one draw call for the 500.
void BM_OneSheetScene(benchmark::State& state) { drawScene(state, 1); }
BENCHMARK(BM_OneSheetScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same sprites alternating between two sheets: every sprite breaks the batch.
void BM_TwoSheetsInterleaved(benchmark::State& state) { drawScene(state, 2); }
BENCHMARK(BM_TwoSheetsInterleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
