// Node tree rules: draw order, tags, transforms, no cascading, lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;

// Records its lifecycle calls into a shared log.
class Probe : public Node {
public:
    // The journal must outlive the probe, because even the destructor writes to it. The tests that
    // use probes therefore remove them before their local journal goes out of scope.
    static Probe* create(std::vector<std::string>* journal, std::string name) {
        auto* p = createWith<Probe>();
        p->journal_ = journal;
        p->name_ = std::move(name);
        return p;
    }
    void onEnter() override {
        // The line is written before the base call, which enters the children, so a parent appears
        // ahead of its subtree.
        journal_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onExit() override {
        // The base call comes first here because it takes the children out. Logging afterwards
        // puts the parent behind them, which makes the real exit order visible.
        Node::onExit();
        journal_->push_back("exit " + name_);
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("finished " + name_);
        Node::onEnterTransitionDidFinish();
    }
    void cleanup() override {
        // Like entering, cleanup is logged before the base call passes it down, so the parent
        // comes first.
        journal_->push_back("cleanup " + name_);
        Node::cleanup();
    }
    ~Probe() override {
        // A derived destructor body runs before the base destructor releases the children, so a
        // parent's line comes before those of children that die with it. The null check covers a
        // probe that was built but never given a journal.
        if (journal_) journal_->push_back("gone " + name_);
    }

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class NodeTest : public HeadlessTest {};

// ---- draw order ----

struct OrderCase {
    const char* name;
    std::vector<int> zs;          // children added in this order with these z
    // Applied in order after all children have been added, so a case can tell a reorder apart from
    // the first placement.
    std::vector<std::pair<int, int>> reorders;  // (child index, new z)
    std::vector<int> expected;    // draw order as child indices, -1 = the parent itself
};

class DrawOrderTest : public HeadlessTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrderTest, ChildrenSortStablyByZAroundTheParent) {
    const OrderCase& c = GetParam();
    // Each node is a colour layer whose red channel names it, so the renderer's record
    // shows the order actually drawn.
    Scene* scene = Scene::create();
    // Red 200 marks the parent, and a child's red is its index, so a case must have fewer than 200
    // children for the two to stay distinct.
    ColorLayer* parent = ColorLayer::create({200, 0, 0, 255}, 10, 10);
    scene->addChild(parent);
    std::vector<Node*> kids;
    for (size_t i = 0; i < c.zs.size(); ++i) {
        ColorLayer* child = ColorLayer::create({static_cast<uint8_t>(i), 0, 0, 255}, 10, 10);
        parent->addChild(child, c.zs[i]);
        kids.push_back(child);
    }
    // The reorders happen before the scene runs, so the first drawn frame already has to show the
    // final order.
    for (auto [index, z] : c.reorders) parent->reorderChild(kids[static_cast<size_t>(index)], z);
    headless().director().run(scene);
    headless().step();

    std::vector<int> drawn;
    // Each layer yields one command, so the list of reds is the draw order. Red 200 is turned into
    // −1 to match the parent's mark in the expected list.
    for (const DrawCommand& command : headless().renderer().commands())
        drawn.push_back(command.colors[0].r == 200 ? -1 : command.colors[0].r);
    EXPECT_EQ(drawn, c.expected);

    std::vector<int> walked;
    // The test helper's walk is held against the same list as the renderer, because other tests
    // may use it in place of real drawing.
    for (Node* n : test::drawOrder(parent)) {
        auto it = std::find(kids.begin(), kids.end(), n);
        walked.push_back(it == kids.end() ? -1 : static_cast<int>(it - kids.begin()));
    }
    EXPECT_EQ(walked, c.expected);
}

// Negative z is drawn before the parent, and zero or more after it. With z {1, −1, 0, −2} the
// order is child 3, child 1, the parent, child 2, child 0. Equal z keeps the order of adding, and
// a reorder counts as adding again even when z does not change: child 0 of {0, 0, 0} set to 0 once
// more moves behind 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrderTest,
    ::testing::Values(
        OrderCase{"equal_z_in_adding_order", {0, 0, 0}, {}, {-1, 0, 1, 2}},
        OrderCase{"negative_before_parent", {1, -1, 0, -2}, {}, {3, 1, -1, 2, 0}},
        OrderCase{"mixed_equal_and_negative", {-1, 2, -1, 2, 0}, {}, {0, 2, -1, 4, 1, 3}},
        OrderCase{"reorder_counts_as_new_adding", {0, 0, 0}, {{0, 0}}, {-1, 1, 2, 0}},
        OrderCase{"reorder_below_parent", {0, 0, 0}, {{2, -5}}, {2, -1, 0, 1}},
        OrderCase{"reorder_among_equals", {1, 3, 1}, {{1, 1}}, {-1, 0, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, ChildByTagIsTheFirstInDrawOrder) {
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    Node* other = Node::create();
    parent->addChild(late, 5, 7);
    parent->addChild(other, 0, 3);
    // Added last but with z −1, so it is drawn first and must win over the other node tagged 7. A
    // search in the order of adding would return the wrong one.
    parent->addChild(early, -1, 7);
    EXPECT_EQ(parent->childByTag(7), early);
    EXPECT_EQ(parent->childByTag(3), other);
    EXPECT_EQ(parent->childByTag(99), nullptr);
    // A node without a tag reports −1, so looking up −1 would match untagged children.
    EXPECT_EQ(Node::create()->tag(), -1);
    EXPECT_EQ(Node::create()->zOrder(), 0);
}

TEST_F(NodeTest, HiddenNodesHideTheirSubtreeFromDrawing) {
    Scene* scene = Scene::create();
    ColorLayer* parent = ColorLayer::create({1, 0, 0, 255}, 10, 10);
    parent->addChild(ColorLayer::create({2, 0, 0, 255}, 10, 10));
    scene->addChild(parent);
    scene->addChild(ColorLayer::create({3, 0, 0, 255}, 10, 10));
    headless().director().run(scene);
    // The child keeps its own visible flag and must still vanish with its parent, which leaves the
    // red 3 sibling as the one command.
    parent->setVisible(false);
    headless().step();
    ASSERT_EQ(headless().renderer().commands().size(), 1u);
    EXPECT_EQ(headless().renderer().commands()[0].colors[0].r, 3);
}

// ---- transforms ----

struct TransformCase {
    const char* name;
    // Selects a Layer instead of a plain Node, and with it the rule for what position means: the
    // lower-left corner instead of the anchor point.
    bool layerLike;
    Vec2 anchor;
    Size size;
    Vec2 position;
    // Rotation is in degrees and positive values turn clockwise.
    float scaleX, scaleY, rotation;
    Vec2 local;     // a point in the node
    Vec2 expected;  // where it lands in the parent
};

class TransformTest : public HeadlessTest, public ::testing::WithParamInterface<TransformCase> {};

static Node* makeNode(bool layerLike) {
    return layerLike ? static_cast<Node*>(Layer::create()) : Node::create();
}

TEST_P(TransformTest, LocalPointLandsInParent) {
    const TransformCase& c = GetParam();
    // The parent keeps its default position, scale and rotation, so its own transform changes
    // nothing and one expected point serves both parent and world space.
    Node* parent = Node::create();
    Node* node = makeNode(c.layerLike);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    parent->addChild(node);
    Vec2 got = node->nodeToParentTransform().apply(c.local);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3);
    // Parent at the origin: world space equals parent space, and back again.
    Vec2 world = node->toWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expected.x, 1e-3);
    EXPECT_NEAR(world.y, c.expected.y, 1e-3);
    // Going back needs an invertible transform, so no case may use a zero scale. The comparisons
    // allow 1e-3 because rotation goes through floating-point trigonometry.
    Vec2 back = node->toNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// Take the 90° turn of a 100 × 50 node with a central anchor at (200, 100). Local (100, 50) is
// (50, 25) from the anchor, and a clockwise quarter turn makes that (25, −50). Sprite-like, the
// pivot is at the position, giving (225, 50). Layer-like, the pivot is at the position plus the
// anchor offset, (250, 125), giving (275, 75). For the layer scaled by 2 the pivot is (50, 25), so
// its corner moves out to (−50, −25).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(
        // Sprite-like: position is where the anchor lies.
        TransformCase{"sprite_anchor_centre", false, {0.5f, 0.5f}, {100, 50}, {200, 100}, 1, 1, 0,
                      {50, 25}, {200, 100}},
        TransformCase{"sprite_corner", false, {0.5f, 0.5f}, {100, 50}, {200, 100}, 1, 1, 0,
                      {0, 0}, {150, 75}},
        TransformCase{"sprite_rotated_clockwise", false, {0.5f, 0.5f}, {100, 50}, {200, 100}, 1, 1, 90,
                      {100, 50}, {225, 50}},
        TransformCase{"sprite_scaled_about_anchor", false, {0, 0}, {10, 10}, {5, 5}, 2, 3, 0,
                      {10, 10}, {25, 35}},
        TransformCase{"sprite_anchor_outside", false, {-1, 2}, {10, 10}, {0, 0}, 1, 1, 0,
                      {0, 0}, {10, -20}},
        // Layer-like: position is the lower-left corner; the anchor pivots only.
        TransformCase{"layer_unscaled_corner_at_position", true, {0.5f, 0.5f}, {100, 50}, {200, 100},
                      1, 1, 0, {0, 0}, {200, 100}},
        TransformCase{"layer_rotated_about_centre", true, {0.5f, 0.5f}, {100, 50}, {200, 100}, 1, 1,
                      90, {100, 50}, {275, 75}},
        TransformCase{"layer_scaled_about_centre", true, {0.5f, 0.5f}, {100, 50}, {0, 0}, 2, 2, 0,
                      {0, 0}, {-50, -25}},
        TransformCase{"layer_anchor_origin_scales_from_corner", true, {0, 0}, {100, 50}, {10, 10}, 2,
                      2, 0, {30, 5}, {70, 20}},
        TransformCase{"layer_negative_scale", true, {0.5f, 0}, {100, 50}, {0, 0}, -1, 1, 0,
                      {0, 10}, {100, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, RoundTripThroughAChainOfMixedNodes) {
    Scene* scene = Scene::create();
    // The chain mixes both position rules, unequal scales and rotations in both directions. A
    // wrong order of multiplication would cancel out in simpler trees but not here.
    Layer* layer = Layer::create();
    layer->setPosition(30, -20);
    layer->setScale(1.5f);
    layer->setRotation(30);
    Node* sprite = Node::create();
    sprite->setAnchorPoint({0.25f, 0.75f});
    sprite->setContentSize({40, 20});
    sprite->setPosition(100, 60);
    // A negative scale mirrors the node, which the inverse has to undo as well.
    sprite->setScaleX(-0.5f);
    sprite->setScaleY(2);
    sprite->setRotation(-110);
    Node* leaf = Node::create();
    leaf->setPosition(7, 3);
    leaf->setRotation(45);
    scene->addChild(layer);
    layer->addChild(sprite);
    sprite->addChild(leaf);

    for (Vec2 p : {Vec2(0, 0), Vec2(12.5f, -3), Vec2(-100, 250)}) {
        Vec2 world = leaf->toWorldSpace(p);
        Vec2 back = leaf->toNodeSpace(world);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        // Going up one level at a time gives the same point.
        Vec2 stepwise = layer->toWorldSpace(sprite->nodeToParentTransform().apply(
            leaf->nodeToParentTransform().apply(p)));
        EXPECT_NEAR(stepwise.x, world.x, 1e-3);
        EXPECT_NEAR(stepwise.y, world.y, 1e-3);
    }
    // A node's position is given in its parent's space, so its world position comes from
    // converting it through the layer, not through the sprite's own transform.
    EXPECT_NEAR(test::worldPosition(sprite).x, layer->toWorldSpace(sprite->position()).x, 1e-4);
}

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedBoxInParentSpace) {
    Node* node = Node::create();
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize({40, 20});
    node->setPosition(100, 100);
    node->setScale(2);
    // Scaled by 2 the node is 80 × 40 around (100, 100), so the box starts at (60, 80).
    EXPECT_EQ(node->boundingBox(), Rect(60, 80, 80, 40));
    node->setRotation(90);
    // A quarter turn swaps the sides to 40 × 80 around the same centre, so the origin moves to
    // (80, 60). The result is compared with a tolerance because the corners have gone through sine
    // and cosine.
    Rect r = node->boundingBox();
    EXPECT_NEAR(r.origin.x, 80, 1e-3);
    EXPECT_NEAR(r.origin.y, 60, 1e-3);
    EXPECT_NEAR(r.size.width, 40, 1e-3);
    EXPECT_NEAR(r.size.height, 80, 1e-3);
    node->setContentSize({40, 0});
    node->setRotation(0);
    // A flat node gives a flat box: its height stays zero instead of being replaced by some
    // minimum.
    EXPECT_EQ(node->boundingBox().size.height, 0);
}

TEST_F(NodeTest, LayersAndScenesFillTheWindowLayerLike) {
    Layer* layer = Layer::create();
    Scene* scene = Scene::create();
    EXPECT_EQ(layer->contentSize(), Size(480, 320));
    EXPECT_EQ(scene->contentSize(), Size(480, 320));
    EXPECT_EQ(layer->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->ignoresAnchorForPosition());
    EXPECT_EQ(Node::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Node::create()->contentSize(), Size(0, 0));
    EXPECT_FALSE(Node::create()->ignoresAnchorForPosition());
    // The anchor is central but ignored for position, so a layer at (0, 0) covers the window
    // exactly. Under the plain node rule the same values would put its corner at (−240, −160).
    EXPECT_EQ(layer->boundingBox(), Rect(0, 0, 480, 320));
}

// ---- colour and opacity stay on their node ----

TEST_F(NodeTest, ColourAndOpacityDoNotCascade) {
    Scene* scene = Scene::create();
    ColorLayer* parent = ColorLayer::create({10, 20, 30, 255}, 50, 50);
    ColorLayer* child = ColorLayer::create({100, 110, 120, 200}, 5, 5);
    parent->addChild(child);
    scene->addChild(parent);
    headless().director().run(scene);
    // Opacity 0 is not the same as hidden: the parent still produces its draw command, which is
    // why two commands are expected below.
    parent->setOpacity(0);
    parent->setColor({255, 0, 0});
    headless().step();
    EXPECT_EQ(child->opacity(), 200);
    EXPECT_EQ(child->color(), Color3B(100, 110, 120));
    const auto& commands = headless().renderer().commands();
    ASSERT_EQ(commands.size(), 2u);
    // Setting the colour replaces red, green and blue and leaves alpha to the opacity, so the
    // parent ends up with alpha 0.
    EXPECT_EQ(commands[0].colors[0], Color4B(255, 0, 0, 0));
    for (const Color4B& c : commands[1].colors) EXPECT_EQ(c, Color4B(100, 110, 120, 200));
}

TEST_F(NodeTest, GradientRunsFromStartAtTheTopToEndAtTheBottom) {
    Scene* scene = Scene::create();
    GradientLayer* g = GradientLayer::create({255, 0, 0, 255}, {0, 0, 255, 128});
    EXPECT_EQ(g->position(), Vec2(0, 0));
    EXPECT_EQ(g->contentSize(), Size(480, 320));
    // Raised by 160 and cut to a height of 160, the layer fills the upper half of the window, from
    // y = 160 to 320.
    g->setPosition(0, 160);
    g->changeHeight(160);
    g->setOpacity(128);
    scene->addChild(g);
    headless().director().run(scene);
    headless().step();
    ASSERT_EQ(headless().renderer().commands().size(), 1u);
    const DrawCommand& quad = headless().renderer().commands()[0];
    // bottom-left, bottom-right, top-right, top-left
    EXPECT_EQ(quad.corners[0], Vec2(0, 160));
    EXPECT_EQ(quad.corners[2], Vec2(480, 320));
    // The layer's opacity multiplies the alpha of each end colour: 128 · 128 / 255 is about 64 for
    // the end colour at the bottom, and 255 · 128 / 255 = 128 for the start colour at the top.
    EXPECT_EQ(quad.colors[0], Color4B(0, 0, 255, 64));
    EXPECT_EQ(quad.colors[1], Color4B(0, 0, 255, 64));
    EXPECT_EQ(quad.colors[2], Color4B(255, 0, 0, 128));
    EXPECT_EQ(quad.colors[3], Color4B(255, 0, 0, 128));
}

// ---- lifecycle ----

TEST_F(NodeTest, EnterGoesParentFirstAndExitChildrenFirst) {
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Probe* a = Probe::create(&journal, "a");
    Probe* b = Probe::create(&journal, "b");
    Probe* c = Probe::create(&journal, "c");
    // The children are added against their z order, so the journal shows that lifecycle calls
    // follow z: c with −1 comes before b with 1.
    a->addChild(b, 1);
    a->addChild(c, -1);
    scene->addChild(a);
    headless().director().run(scene);
    // The "finished" calls form a second pass that begins after the whole subtree has entered, so
    // a node may count on its children running by then.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "enter c", "enter b", "finished a",
                                                 "finished c", "finished b"}));
    journal.clear();
    // A child added to a running parent enters at once.
    Probe* d = Probe::create(&journal, "d");
    b->addChild(d);
    EXPECT_TRUE(d->isRunning());
    // The parent has already finished its transition, so the new child gets both calls inside
    // addChild, without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter d", "finished d"}));
    headless().step();  // drains the pool: the tree alone holds the probes now
    journal.clear();
    // Three passes follow. Exit runs from the leaves up, so d leaves before b and a is last.
    // Cleanup then runs from the parent down, and destruction follows as the last references go.
    // After this call the pointers to the probes are dangling.
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit c", "exit d", "exit b", "exit a", "cleanup a",
                                                 "cleanup c", "cleanup b", "cleanup d", "gone a",
                                                 "gone c", "gone b", "gone d"}));
}

TEST_F(NodeTest, AddingANodeThatHasAParentDoesNothing) {
    std::vector<std::string> lines;
    // The sink captures a local vector by reference, so it has to be reset before the test
    // returns, or a later log line would write to a dead object.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child, 4, 9);
    second->addChild(child, 1, 2);
    setLogSink(nullptr);
    EXPECT_EQ(child->parent(), first);
    // The refused call must not leave partial changes: the tag stays 9 instead of becoming 2, and
    // the refusal is logged exactly once.
    EXPECT_EQ(child->tag(), 9);
    EXPECT_EQ(second->childrenCount(), 0u);
    EXPECT_EQ(lines.size(), 1u);
    // Removing a non-child is a no-op.
    second->removeChild(child, true);
    EXPECT_EQ(child->parent(), first);
}

TEST_F(NodeTest, RemoveWithoutCleanupKeepsWorkForLater) {
    Scene* scene = Scene::create();
    Node* node = Node::create();
    int fired = 0;
    // Interval 0 means once per frame. The schedule is made before the node is in a running tree,
    // so it is held until the scene runs.
    node->schedule([&](float) { ++fired; }, 0, "tick");
    scene->addChild(node);
    headless().director().run(scene);
    headless().step();
    EXPECT_EQ(fired, 1);
    // Removal drops the tree's reference and stepping a frame drains the pool, so this reference
    // is what keeps the node alive between the removals and the re-adding.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    headless().step();
    EXPECT_EQ(fired, 1);  // held while not running
    // Entering the tree again resumes the held schedule without a new call to schedule, and the
    // next frame brings the count to 2.
    scene->addChild(node);
    headless().step();
    EXPECT_EQ(fired, 2);
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    headless().step();
    EXPECT_EQ(fired, 2);  // cleanup unscheduled it
}

TEST_F(NodeTest, RemovingChildrenFromAChildsExitIsSafe) {
    // A child whose onExit removes its siblings, as screens do when they tear down.
    class Clearer : public Node {
    public:
        void onExit() override {
            Node::onExit();
            // This re-enters removeAllChildren on the holder while the outer call is still in
            // progress. The outer call must cope with its list being emptied under it. The parent
            // is checked first because a node can exit after it has been detached.
            if (parent()) parent()->removeAllChildren();
        }
    };
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    // The clearing child is added first, so at equal z it leaves while both siblings are still
    // waiting to be removed.
    holder->addChild(createWith<Clearer>());
    holder->addChild(Node::create());
    holder->addChild(Node::create());
    scene->addChild(holder);
    headless().director().run(scene);
    holder->removeAllChildren();
    EXPECT_EQ(holder->childrenCount(), 0u);
}

TEST_F(NodeTest, RemovingNodesFromInsideAnActionStepIsSafe) {
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Probe* self = Probe::create(&journal, "self");
    Probe* sibling = Probe::create(&journal, "sibling");
    scene->addChild(self);
    scene->addChild(sibling);
    headless().director().run(scene);
    int siblingCalls = 0;
    // Both are due in the third frame; self's action was started first, so the sibling is
    // gone before its own call comes up.
    self->runAction(Sequence::create(Delay::create(3.0f / 60), CallWithNode::create([&](Node* n) {
                                         sibling->removeFromParentAndCleanup(true);
                                         // The node removes itself while its own action is
                                         // running, so it must stay alive until the callback
                                         // returns.
                                         n->removeFromParentAndCleanup(true);
                                         journal.push_back("removed");
                                     })));
    sibling->runAction(Sequence::create(Delay::create(3.0f / 60), Call::create([&] { ++siblingCalls; })));
    headless().stepFrames(2);
    // Drops the entries written when the probes entered, so the expected list holds just what the
    // third frame does.
    journal.clear();
    headless().step();
    EXPECT_EQ(siblingCalls, 0);
    // The sibling dies at once, as nothing else holds it by then. For self, "removed" comes before
    // "gone self", which shows that it outlived its callback.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit sibling", "cleanup sibling", "gone sibling",
                                                 "exit self", "cleanup self", "removed", "gone self"}));
    EXPECT_EQ(scene->childrenCount(), 0u);
    // One more frame runs with both nodes gone, so an action entry left behind for either of them
    // would be met here.
    headless().step();
}

TEST_F(NodeTest, WorkStartedBetweenFramesRunsInTheNextStep) {
    Scene* scene = Scene::create();
    headless().director().run(scene);
    headless().step();
    int calls = 0;
    scene->runAction(Call::create([&] { ++calls; }));  // as a touch handler or observer would
    // Even an instant action does not run inside runAction. It waits for the next step, so the
    // code that starts it never sees its effects halfway through.
    EXPECT_EQ(calls, 0);
    headless().step();
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, HarnessQueriesFollowTagsTypesAndWindowSpace) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setPosition(100, 50);
    ColorLayer* box = ColorLayer::create({1, 2, 3, 255}, 20, 10);
    box->setPosition(5, 5);
    box->setScale(2);
    // With the pivot in the corner, doubling the size grows the box up and to the right from its
    // position. With the default central pivot its corner would move out by (10, 5), to (95, 50)
    // in the window.
    box->setAnchorPoint({0, 0});
    scene->addChild(layer, 0, 1);
    layer->addChild(box, 0, 7);
    layer->addChild(Node::create(), 0, 7);
    EXPECT_EQ(test::findByTagPath(scene, {1, 7}), box);
    // Each tag in the path is looked up among the direct children of the node found before it. The
    // layer has no child tagged 8, so the search ends there instead of skipping a level.
    EXPECT_EQ(test::findByTagPath(scene, {1, 8, 7}), nullptr);
    EXPECT_EQ(test::findAllOfType<ColorLayer>(scene).size(), 1u);
    // The plain node shares tag 7 with the box, so this query finds two nodes where the one by
    // type finds one. The path query above returned the box because it comes first in child order.
    EXPECT_EQ(test::findAll(scene, [](Node* n) { return n->tag() == 7; }).size(), 2u);
    EXPECT_EQ(test::typeName(box), "engine::ColorLayer");
    EXPECT_EQ(test::worldPosition(box), Vec2(105, 55));
    // The corner is the sum of both positions, (100 + 5, 50 + 5), and the size is 20 × 10 times
    // the scale of 2.
    EXPECT_EQ(test::worldBoundingBox(box), Rect(105, 55, 40, 20));
    EXPECT_NE(test::describeTree(scene).find("engine::ColorLayer tag 7"), std::string::npos);
}

}  // namespace
}  // namespace engine
