// One headless frame of a busy screen: 500 sprites from two sheets, 20 bitmap labels and
// a 1000-drop rain, drawn into the null renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// Printable ASCII in 8 × 12 cells on a 128 × 128 page.
std::string asciiFont() {
    // Describes the font as BMFont text, which BitmapLabel loads together with the page picture
    // named here.
    std::string fnt =
        "info face=\"Bench\" size=12\ncommon lineHeight=15 base=12 scaleW=128 scaleH=128 pages=1\n"
        "page id=0 file=\"bench.png\"\n";
    for (int c = 32; c < 127; ++c) {
        // Sixteen cells to a row: code 65 has i = 33, so x = 8 and y = 24. The 95 characters fill
        // six rows, 72 of the page's 128 pixels.
        int i = c - 32;
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((i % 16) * 8) +
               " y=" + std::to_string((i / 16) * 12) + " width=8 height=12 xoffset=0 yoffset=1 xadvance=9 page=0\n";
    }
    return fnt + "kerning first=65 second=86 amount=-1\n";
}

void BM_MediaFrame(benchmark::State& state) {
    Headless headless;
    AssetTree assets;
    // Five frames of 59 × 44, 61 apart from x = 2: the last ends at 305, inside the 310 pixel
    // sheet, with gaps of two pixels between them. Each sheet is written before the cache is told
    // to load it.
    for (const char* sheet : {"birds", "spiders"}) {
        std::vector<AssetTree::Frame> frames;
        for (int i = 0; i < 5; ++i)
            frames.emplace_back(std::string(sheet) + std::to_string(i) + ".png", Rect(2 + 61.f * i, 2, 59, 44));
        assets.writeSheet(std::string(sheet) + ".plist", std::string(sheet) + ".png", 310, 48, frames);
        SpriteFrameCache::instance().addSheet(std::string(sheet) + ".plist");
    }
    assets.writePng("Fonts/bench.png", 128, 128);
    assets.write("Fonts/bench.fnt", asciiFont());
    assets.writePng("Raindrop.png", 32, 32);

    Scene* scene = Scene::create();
    Director::instance().run(scene);
    for (int i = 0; i < 500; ++i) {
        // The names run through all ten frames, as 7 gives birds2.png.
        std::string name = std::string(i % 2 ? "birds" : "spiders") + std::to_string(i % 5) + ".png";
        Sprite* sprite = Sprite::createWithFrameName(name);
        sprite->setPosition(Vec2(float(i % 25) * 19, float(i / 25) * 16));
        sprite->setFlipX(i % 3 == 0);
        // i % 4 is odd exactly when i is, so each z order holds sprites of one sheet only: spiders
        // in 0 and 2, birds in 1 and 3.
        scene->addChild(sprite, i % 4);
    }
    for (int i = 0; i < 20; ++i) {
        BitmapLabel* label = BitmapLabel::create("Level " + std::to_string(i) + " Completed", "Fonts/bench.fnt");
        label->setPosition(Vec2(240, float(i) * 15));
        // The labels' z order is above the sprites' 0 to 3 and the rain's 5.
        scene->addChild(label, 10);
    }
    ParticleSystem* rain = ParticleSystem::createRain(1000);
    rain->setTextureFile("Raindrop.png");
    rain->setPositionType(ParticleSystem::PositionType::Grouped);
    rain->setPosition(Vec2(240, 320));
    // Drops start anywhere from x = 0 to 480, all at the same height.
    rain->setPosVar(Vec2(240, 0));
    rain->setLife(100);  // the drops stay in the air: a full system every frame
    rain->setEmissionRate(100000);  // fills up at once, then stays full
    scene->addChild(rain, 5);
    // At 100000 drops a second, one frame of 1/60 s has time for about 1667, more than the 1000
    // allowed, so these untimed frames are enough to fill the system.
    headless.stepFrames(3, 1.f / 60);

    for (auto _ : state) {
        Director::instance().step(1.f / 60);
        benchmark::DoNotOptimize(Director::instance().nullRenderer().commands().size());
    }
    state.counters["quads"] = double(Director::instance().nullRenderer().commands().size());
    // Shows whether the rain was full in the last frame: it should read 1000.
    state.counters["particles"] = double(rain->particleCount());
}

}  // namespace

BENCHMARK(BM_MediaFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
