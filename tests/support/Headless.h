#pragma once
// The headless director for tests: frames stepped with a given dt, synthetic input,
// node-tree queries, and a reset between tests that also checks for leaks.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine::test {

class Headless {
public:
    static constexpr float kFrame = 1.0f / 60;

    // Resets the director and every registered service; window in pixels.
    explicit Headless(Size window = {480, 320}, float contentScale = 1);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    Director& director() { return Director::instance(); }
    NullRenderer& renderer() { return Director::instance().nullRenderer(); }
    Scene* runningScene() { return Director::instance().runningScene(); }

    // The frame of the director with exactly this dt (no dt-0 rule, no clamp).
    void step(float dt = kFrame);
    void stepFrames(int frames, float dt = kFrame);
    // Whole frames until at least `seconds` have been stepped.
    void runFor(float seconds, float dt = kFrame);

    // Synthetic input in window points, delivered at once.
    void touches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void tap(float x, float y, int id = 0);
    void backKey();

    // Reset work of other support pieces (audio recorder, caches ...), run on every reset.
    static void addResetHook(std::function<void()> hook);
    // Puts everything back as a fresh process would have it.
    static void resetAll();
};

// ---- node-tree queries ----

// The child reached by following tags from root; null when a step is missing.
Node* findByTagPath(Node* root, const std::vector<int>& tags);
// Every node of the subtree (root included) for which pred holds, in child order.
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred);
Node* findFirst(Node* root, const std::function<bool(Node*)>& pred);
template <typename T>
std::vector<T*> findAllOfType(Node* root) {
    std::vector<T*> found;
    for (Node* n : findAll(root, [](Node* n) { return dynamic_cast<T*>(n) != nullptr; }))
        found.push_back(static_cast<T*>(n));
    return found;
}
// The dynamic type, demangled, e.g. "engine::ColorLayer".
std::string typeName(const Node* node);
// Where the node's position lies in window coordinates.
Vec2 worldPosition(const Node* node);
// The window-space box around the node's content rectangle.
Rect worldBoundingBox(const Node* node);
// The visible nodes of the subtree in the order they are drawn.
std::vector<Node*> drawOrder(Node* root);
// One line per node, indented by depth: type, tag, z, position. For failure messages.
std::string describeTree(const Node* root);

// Fixture: a Headless for each test and a leak check at its end.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Headless& headless() { return *headless_; }
    // Tests that deliberately keep objects beyond the test switch this off.
    bool checkLeaks = true;

private:
    std::unique_ptr<Headless> headless_;
    long liveAtStart_ = 0;
};

}  // namespace engine::test
