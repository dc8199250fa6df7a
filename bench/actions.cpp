// The action step alone: long repeats of short actions, many rounds per step, and the
// run/stop churn of entities that restart their actions every tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

// A twinkle: two spawns and a pause, a million times.
FiniteTimeAction* sparkle() {
    auto* up = Spawn::create(FadeTo::create(0.25f, 255), ScaleTo::create(0.5f, 1), RotateBy::create(1.5f, 180));
    auto* down = Spawn::create(FadeTo::create(0.75f, 0), ScaleTo::create(1, 0.1f), RotateBy::create(1.5f, 180));
    return Repeat::create(Sequence::create(up, down, Delay::create(0.4f)), 1000000);
}

std::vector<Node*> addNodes(Scene* scene, int count) {
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        nodes.push_back(node);
    }
    return nodes;
}

void BM_LongRepeats(benchmark::State& state) {
    engine::test::Headless headless;
    Scene* scene = Scene::create();
    headless.director().run(scene);
    for (Node* node : addNodes(scene, static_cast<int>(state.range(0)))) node->runAction(sparkle());
    headless.step();
    ActionManager& manager = Director::instance().actionManager();
    for (auto _ : state) manager.update(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LongRepeats)->Arg(10)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Rounds of 1 ms at 60 frames a second: about 17 rounds, each with a call, per step.
void BM_ManyRoundsPerStep(benchmark::State& state) {
    engine::test::Headless headless;
    Scene* scene = Scene::create();
    headless.director().run(scene);
    long calls = 0;
    for (Node* node : addNodes(scene, 100)) {
        node->runAction(Repeat::create(
            Sequence::create(Delay::create(0.001f), Call::create([&calls] { ++calls; })), 1000000));
    }
    headless.step();
    ActionManager& manager = Director::instance().actionManager();
    for (auto _ : state) manager.update(kFrame);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_ManyRoundsPerStep)->Unit(benchmark::kMicrosecond);

// Every node stops its actions and runs a fresh one each frame.
void BM_RunStopChurn(benchmark::State& state) {
    engine::test::Headless headless;
    Scene* scene = Scene::create();
    headless.director().run(scene);
    std::vector<Node*> nodes = addNodes(scene, static_cast<int>(state.range(0)));
    for (Node* node : nodes) node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    headless.step();
    for (auto _ : state) {
        for (Node* node : nodes) {
            node->stopAllActions();
            node->runAction(MoveBy::create(0.5f, {1, 0}));
        }
        headless.step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunStopChurn)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
