// One headless frame of a synthetic scene: 500 colour-layer nodes four levels deep,
// 200 running actions and 50 frame updates, drawn into the null renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine;

// A node whose rotation depends on the time it has been updated: the summed frame times go through
// a sine, so it swings between -5 and 5 degrees however long the benchmark runs. Only nodes that
// called scheduleFrameUpdate are meant to pay for this.
class Busy : public ColorLayer {
public:
    void update(float dt) override {
        phase_ += dt;
        setRotation(std::sin(phase_) * 5);
    }

private:
    float phase_ = 0;
};

// The kinds rotate with i, so 200 calls give 40 of each. RepeatForever is the outermost action in
// every case, which keeps the number of running actions constant over any number of iterations.
// The default case nests a counted Repeat inside it: 4 rounds of 0.5 s make one outer round of 2
// s.
FiniteTimeAction* makeAction(int i) {
    switch (i % 5) {
    case 0: return RepeatForever::create(Sequence::create(MoveBy::create(1, {20, 0}), MoveBy::create(1, {-20, 0})));
    case 1: return RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)));
    case 2: return RepeatForever::create(RotateBy::create(2, 360));
    case 3:
        return RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.2f), Delay::create(0.1f),
                                                      ScaleTo::create(0.3f, 1.0f)));
    default:
        return RepeatForever::create(Repeat::create(
            Sequence::create(MoveTo::create(0.25f, {5, 5}), MoveTo::create(0.25f, {0, 0})), 4));
    }
}

void BM_Frame(benchmark::State& state) {
    engine::test::Headless headless;
    Scene* scene = Scene::create();
    // Levels of 5, 25, 120 and 350 nodes: 500, four deep.
    const int levelSizes[] = {5, 25, 120, 350};
    std::vector<Node*> previous{scene};
    std::vector<Node*> all;
    for (int size : levelSizes) {
        std::vector<Node*> level;
        for (int i = 0; i < size; ++i) {
            auto* node = createWith<Busy>();
            node->init(Color4B{static_cast<uint8_t>(i), 100, 200, 255}, 12, 8);
            node->setPosition(static_cast<float>(i % 40) * 11, static_cast<float>(i / 40) * 9);
            // Parents are taken in turn, so the 120 nodes of the third level give 20 parents five
            // children and 5 parents four. Siblings get mixed z orders of -1, 0 and 1.
            previous[static_cast<size_t>(i) % previous.size()]->addChild(node, i % 3 - 1);
            level.push_back(node);
            all.push_back(node);
        }
        previous = level;
    }
    headless.director().run(scene);
    // Odd indices from 1 to 399 get the actions.
    for (int i = 0; i < 200; ++i) all[static_cast<size_t>(i) * 2 + 1]->runAction(makeAction(i));
    // Indices 4 to 445 in steps of 9; 22 of them are odd and below 400, so those nodes have both
    // an action and an update.
    for (int i = 0; i < 50; ++i) all[static_cast<size_t>(i) * 9 + 4]->scheduleFrameUpdate();
    headless.step();

    for (auto _ : state) {
        headless.step(1.0f / 60);
        benchmark::DoNotOptimize(headless.renderer().commands().data());
    }
    state.counters["quads"] = static_cast<double>(headless.renderer().commands().size());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
