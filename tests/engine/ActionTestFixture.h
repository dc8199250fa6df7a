#pragma once
// A running scene with plain nodes, stepped frame by frame, for the action tests.
#include <functional>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

namespace action_test {

using namespace engine;

constexpr float kFrame = engine::test::Headless::kFrame;

class ActionTest : public engine::test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene_ = Scene::create();
        Director::instance().run(scene_);
        node_ = addNode();
    }

    // A plain node in the running scene.
    Node* addNode() {
        Node* node = Node::create();
        scene_->addChild(node);
        return node;
    }

    ActionManager& manager() { return Director::instance().actionManager(); }

    // One whole director frame.
    void step(float dt = kFrame) {
        ++frame_;
        headless().step(dt);
    }
    void steps(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) step(dt);
    }
    // Only the action step, for runs of many thousand frames.
    void actionSteps(long count, float dt = kFrame) {
        for (long i = 0; i < count; ++i) {
            ++frame_;
            manager().update(dt);
        }
    }

    // A call that notes the frame it fires in.
    Call* mark(std::vector<int>& fired) {
        return Call::create([this, &fired] { fired.push_back(frame_); });
    }

    // The first frame count n with n·dt ≥ seconds − 1 µs, summing dt as the engine does.
    static long framesToReach(double seconds, float dt) {
        long n = 0;
        double t = 0;
        while (t < seconds - 1e-6) {
            t += dt;
            ++n;
        }
        return n;
    }

    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    int frame_ = 0;
};

}  // namespace action_test
