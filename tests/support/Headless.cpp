/*
 * Drives the shared director from test code: a Headless resets the process-wide state, sets the
 * window, and passes steps, touches and the back key straight on. The queries read a node tree by
 * recursion over children() and leave it unchanged. resetAll() ties the parts together: the
 * constructor, the destructor and the fixture's SetUp call it, and it also runs the hooks that
 * other support code registered. The fixture counts live objects just after one reset and again
 * after the reset that ends its Headless, so both counts are taken in the same state.
 */
#include "tests/support/Headless.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/View.h"

namespace engine::test {

namespace {
// The list is created on first use, so a hook may be registered during static initialization
// whatever order the source files are initialized in.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

Headless::Headless(Size window, float contentScale) {
    // The reset must come first: it sets the frame to 480 × 320 and would undo the requested
    // window.
    resetAll();
    View::shared().setFrameSize(window.width, window.height);
    Director::instance().setContentScaleFactor(contentScale);
}

Headless::~Headless() { resetAll(); }

void Headless::resetAll() {
    Director::instance().reset();
    for (auto& hook : resetHooks()) hook();
    View::shared().setFrameSize(480, 320);
    // Drained last, so objects autoreleased by the director's reset or by a hook are gone before
    // live objects are counted.
    AutoreleasePool::instance().drain();
}

void Headless::addResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

void Headless::step(float dt) { Director::instance().step(dt); }

void Headless::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) step(dt);
}

void Headless::runFor(float seconds, float dt) {
    if (dt <= 0) return;
    // The tolerance keeps 0.5 s at 1/60 s to 30 frames despite float rounding.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    // A partial frame counts as a whole one: 0.51 s at 1/60 s is 30.6 frames, so 31 are stepped.
    stepFrames(frames, dt);
}

void Headless::touches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    Director::instance().handleTouches(phase, points);
}

void Headless::tap(float x, float y, int id) {
    touches(TouchPhase::Began, {{id, x, y}});
    touches(TouchPhase::Ended, {{id, x, y}});
}

void Headless::backKey() { Director::instance().handleBackKey(); }

// ---- queries ----

Node* findByTagPath(Node* root, const std::vector<int>& tags) {
    Node* node = root;
    for (int tag : tags) {
        // Covers a null root as well as a missing step; with no tags the root itself is returned.
        if (!node) return nullptr;
        node = node->childByTag(tag);
    }
    return node;
}

static void collect(Node* node, const std::function<bool(Node*)>& pred, std::vector<Node*>& out) {
    if (pred(node)) out.push_back(node);
    for (Node* child : node->children()) collect(child, pred, out);
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& pred) {
    std::vector<Node*> out;
    if (root) collect(root, pred, out);
    return out;
}

Node* findFirst(Node* root, const std::function<bool(Node*)>& pred) {
    std::vector<Node*> all = findAll(root, pred);
    return all.empty() ? nullptr : all.front();
}

std::string typeName(const Node* node) {
    if (!node) return "null";
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

Vec2 worldPosition(const Node* node) {
    if (!node) return {};
    return node->parent() ? node->parent()->toWorldSpace(node->position()) : node->position();
}

Rect worldBoundingBox(const Node* node) {
    if (!node) return {};
    const Size& size = node->contentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

static void drawWalk(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->children();
    size_t i = 0;
    // Relies on children being in ascending z order: the first one at 0 or above ends the part
    // drawn behind the node.
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) drawWalk(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) drawWalk(children[i], out);
}

std::vector<Node*> drawOrder(Node* root) {
    std::vector<Node*> out;
    if (root) drawWalk(root, out);
    return out;
}

static void describe(const Node* node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << typeName(node) << " tag "
        << node->tag() << " z " << node->zOrder() << " at (" << node->position().x << ", "
        << node->position().y << ")" << (node->isVisible() ? "" : " hidden") << "\n";
    for (const Node* child : node->children()) describe(child, depth + 1, out);
}

std::string describeTree(const Node* root) {
    std::ostringstream out;
    if (root) describe(root, 0, out);
    return out.str();
}

// ---- fixture ----

void HeadlessTest::SetUp() {
    Headless::resetAll();
    liveAtStart_ = Ref::liveObjects();
    headless_ = std::make_unique<Headless>();
}

void HeadlessTest::TearDown() {
    // Ending the Headless resets everything, which releases the scene before the count.
    headless_.reset();
    if (checkLeaks) {
        EXPECT_EQ(Ref::liveObjects(), liveAtStart_) << "objects left alive by the test";
    }
}

}  // namespace engine::test
