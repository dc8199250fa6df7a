// What each kind of action does to its node.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ActionTestFixture.h"

namespace action_test {
namespace {

// GoogleTest builds a fresh fixture for each test, so node_ and its running actions do not carry
// over from one test to the next.
class ActionKinds : public ActionTest {};

TEST_F(ActionKinds, FadesRunFromTheOpacityAtStart) {
    struct Case {
        std::string name;
        uint8_t start;
        std::function<FiniteTimeAction*()> fade;
        int frames;
        uint8_t expected;
    };
    // A second is 60 frames, and the expected value is start + (target - start) * progress,
    // rounded to nearest. From 55 to 255, a quarter of the way gives 55 + 50 = 105; from 255 to 0,
    // three quarters gives 63.75, so 64 where cutting off would give 63.
    const Case cases[] = {
        {"to 200 from 100, half way", 100, [] { return FadeTo::create(1, 200); }, 30, 150},
        {"in from 55, a quarter", 55, [] { return FadeIn::create(1); }, 15, 105},
        {"out from 128, half way", 128, [] { return FadeOut::create(1); }, 30, 64},
        {"in from 0, a third", 0, [] { return FadeIn::create(1); }, 20, 85},
        {"out from 255, three quarters rounds up", 255, [] { return FadeOut::create(1); }, 45, 64},
        {"to its own value", 30, [] { return FadeTo::create(1, 30); }, 30, 30},
        {"in from 200 ends at 255", 200, [] { return FadeIn::create(0.5f); }, 30, 255},
        {"out from 7 ends at 0", 7, [] { return FadeOut::create(0.5f); }, 30, 0},
        {"to 150 from 255 ends there", 255, [] { return FadeTo::create(0.25f, 150); }, 15, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node_->setOpacity(c.start);
        node_->runAction(c.fade());
        steps(c.frames);
        EXPECT_EQ(node_->opacity(), c.expected);
        // A case may stop half way, and its fade would otherwise run on into the next one.
        node_->stopAllActions();
    }
}

TEST_F(ActionKinds, BlinkIsVisibleExactlyInTheSecondHalfOfEachSlice) {
    // Five blinks in 1 s: slices of 0.2 s, visible when fmod(t, 0.2) > 0.1.
    struct Case {
        int frames;
        bool visible;
    };
    // Frame 9 is at 0.15 s, past the middle of the first slice, so visible; frame 15 is at 0.25 s,
    // 0.05 s into the second, so hidden. Frames on an edge, such as 6 or 12, are left out because
    // float rounding would decide them.
    const Case cases[] = {{1, false}, {3, false}, {9, true}, {15, false}, {21, true},
                          {33, true}, {39, false}, {57, true}, {59, true}};
    for (bool startVisible : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "start " << startVisible << ", frame " << c.frames);
            node_->setVisible(startVisible);
            node_->runAction(Blink::create(1, 5));
            steps(c.frames);
            EXPECT_EQ(node_->isVisible(), c.visible);
            // Stopping gives back the visibility it had at start.
            node_->stopAllActions();
            EXPECT_EQ(node_->isVisible(), startVisible);
        }
        SCOPED_TRACE("to the end");
        node_->setVisible(startVisible);
        node_->runAction(Blink::create(1, 5));
        // Here the blink runs out by itself, so the starting visibility must come back without a
        // stop.
        steps(60);
        EXPECT_EQ(node_->numberOfRunningActions(), 0u);
        EXPECT_EQ(node_->isVisible(), startVisible);
    }
}

TEST_F(ActionKinds, FinishedBlinkLeavesLaterVisibilityChangesAlone) {
    node_->runAction(Sequence::create(Blink::create(0.5f, 2),
                                      Call::create([this] { node_->setVisible(false); }),
                                      Delay::create(1)));
    // The blink ends at frame 30 and the call then hides the node. The delay keeps the sequence
    // running, so the stop below reaches a sequence whose blink is over and must not restore
    // visibility again.
    steps(31);
    EXPECT_FALSE(node_->isVisible());
    node_->stopAllActions();
    EXPECT_FALSE(node_->isVisible());
}

TEST_F(ActionKinds, SpawnRunsTogetherAndShorterChildrenHold) {
    int calls = 0;
    Spawn* spawn = Spawn::create(MoveTo::create(0.5f, {100, 0}), FadeTo::create(1, 0),
                                 Call::create([&calls] { ++calls; }), ScaleTo::create(0.25f, 2));
    EXPECT_FLOAT_EQ(spawn->duration(), 1.0f);
    node_->runAction(spawn);
    step();
    EXPECT_EQ(calls, 1);
    // Frame 45: the scale ended at frame 15 and the move at 30, while the fade is three quarters
    // through, 255 * 0.25 = 63.75, rounded to 64. The spawn lasts as long as its longest child, so
    // it still counts as running.
    steps(44);
    EXPECT_EQ(node_->position(), Vec2(100, 0));
    EXPECT_EQ(node_->scale(), 2.0f);
    EXPECT_EQ(node_->opacity(), 64);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    // Someone else moves the node meanwhile: a finished child does not put it back.
    node_->setPosition({5, 5});
    steps(15);
    EXPECT_EQ(node_->position(), Vec2(5, 5));
    EXPECT_EQ(node_->opacity(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionKinds, MoveByStartsFromThePositionWhereEachRoundBegins) {
    // Rounds of 45 frames: the move in the first 30, a rest in the last 15.
    node_->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), Delay::create(0.25f)), 3));
    steps(35);
    EXPECT_EQ(node_->position(), Vec2(10, 0));
    node_->setPosition({100, 0});
    // Frame 60 is 15 frames into round two, half of its move: 100 + 5 = 105. The jump to 100 came
    // during the rest, so round two starts from there and not from 10.
    steps(25);
    EXPECT_NEAR(node_->position().x, 105, 1e-3);
    steps(15);
    EXPECT_EQ(node_->position(), Vec2(110, 0));
    steps(60);
    EXPECT_EQ(node_->position(), Vec2(120, 0));
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionKinds, StartValuesAreTakenWhenRunAndWhenASequenceReachesAChild) {
    // Run-time capture: a change after runAction but before the first step is overwritten.
    node_->setScale(1);
    node_->runAction(ScaleTo::create(1, 2));
    node_->setScale(0.5f);
    // Half way from the captured 1 to 2 is 1.5; capturing 0.5 at the first step would give 1.25.
    steps(30);
    EXPECT_FLOAT_EQ(node_->scale(), 1.5f);
    node_->stopAllActions();

    // A later child starts from wherever the node is when the sequence gets there.
    node_->setPosition({0, 0});
    node_->runAction(Sequence::create(Delay::create(0.5f), MoveBy::create(0.5f, {10, 5}),
                                      MoveTo::create(0.5f, {0, 0})));
    steps(10);
    node_->setPosition({50, 50});
    // The jump at frame 10 falls in the delay, so the MoveBy starts at (50, 50) and ends at (60,
    // 55) on frame 60. Half of the MoveTo back to the origin then leaves (30, 27.5).
    steps(50);
    EXPECT_NEAR(node_->position().x, 60, 1e-3);
    EXPECT_NEAR(node_->position().y, 55, 1e-3);
    steps(15);
    EXPECT_NEAR(node_->position().x, 30, 1e-3);
    EXPECT_NEAR(node_->position().y, 27.5, 1e-3);
}

TEST_F(ActionKinds, ScaleAndRotation) {
    node_->setScale(0.5f);
    node_->runAction(ScaleTo::create(1, 1.5f));
    steps(30);
    EXPECT_FLOAT_EQ(node_->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node_->scaleY(), 1.0f);
    steps(30);
    // Exact comparison on purpose: the last frame must land on the target itself, without leftover
    // rounding error.
    EXPECT_EQ(node_->scaleX(), 1.5f);
    EXPECT_EQ(node_->scaleY(), 1.5f);

    node_->setScale(1);
    node_->runAction(ScaleTo::create(0.5f, 1.75f, 0.1f));
    steps(30);
    EXPECT_EQ(node_->scaleX(), 1.75f);
    EXPECT_EQ(node_->scaleY(), 0.1f);

    // Degrees clockwise, added to the rotation at start; long spins come out exact.
    node_->setRotation(30);
    node_->runAction(RotateBy::create(1, 90));
    steps(30);
    EXPECT_FLOAT_EQ(node_->rotation(), 75);
    steps(30);
    EXPECT_EQ(node_->rotation(), 120);
    node_->runAction(RotateBy::create(7, -10800));
    // Seven seconds are 420 frames, so this is half way. The angle is not wrapped into one turn:
    // it ends at 120 - 10800 = -10680.
    steps(210);
    EXPECT_NEAR(node_->rotation(), 120 - 5400, 0.01);
    steps(210);
    EXPECT_EQ(node_->rotation(), 120 - 10800);
}

// A node that notes every flip it is asked for.
class FlipNode : public Node {
public:
    static FlipNode* create() { return createWith<FlipNode>(); }
    // Recording the requests in order shows repeated or early flips that a single flag would hide.
    void setFlipX(bool flipped) override { flips.push_back(flipped); }
    std::vector<bool> flips;
};

TEST_F(ActionKinds, FlipIsInstant) {
    FlipNode* node = FlipNode::create();
    scene_->addChild(node);
    node->runAction(Sequence::create(Flip::create(true), Delay::create(0.5f), Flip::create(false)));
    EXPECT_TRUE(node->flips.empty());
    step();
    EXPECT_EQ(node->flips, std::vector<bool>{true});
    // The delay ends on frame 30, counted from the same step that did the first flip, and the
    // second flip follows within that frame. Instant actions therefore take no frame of their own.
    steps(29);
    EXPECT_EQ(node->flips, (std::vector<bool>{true, false}));
}

// An object with a method to call, counting its own lifetime.
class Counter : public Ref {
public:
    // The counts live outside the object so that a test can still read them after it is destroyed.
    explicit Counter(int* calls, int* alive) : calls_(calls), alive_(alive) { ++*alive_; }
    ~Counter() override { --*alive_; }
    void hit() { ++*calls_; }
    void hitNode(Node* node) {
        ++*calls_;
        lastNode = node;
    }
    void hitNodeData(Node* node, void* data) {
        ++*calls_;
        lastNode = node;
        lastData = data;
    }
    Node* lastNode = nullptr;
    void* lastData = nullptr;

private:
    int* calls_;
    int* alive_;
};

TEST_F(ActionKinds, CallKeepsItsObjectAliveUntilItFired) {
    int calls = 0, alive = 0;
    auto* counter = new Counter(&calls, &alive);
    node_->runAction(Sequence::create(Delay::create(0.5f), Call::create(counter, &Counter::hit)));
    // This gives up the test's own reference, so from here on the pending call alone keeps the
    // counter alive.
    counter->release();
    EXPECT_EQ(alive, 1);
    steps(29);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(ActionKinds, StoppedOrNeverRunCallsLetTheirObjectGo) {
    int calls = 0, alive = 0;
    auto* counter = new Counter(&calls, &alive);
    node_->runAction(Sequence::create(Delay::create(0.5f), Call::create(counter, &Counter::hit)));
    Call::create(counter, &Counter::hit);  // never run; goes with the pool
    counter->release();
    steps(10);
    node_->stopAllActions();
    // Frame 40 is well past frame 30, where the call would have fired had it not been stopped.
    steps(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(alive, 0);
}

TEST_F(ActionKinds, RepeatedCallKeepsItsObjectForEveryRound) {
    int calls = 0, alive = 0, forever = 0, foreverAlive = 0;
    auto* counter = new Counter(&calls, &alive);
    auto* foreverCounter = new Counter(&forever, &foreverAlive);
    node_->runAction(Repeat::create(
        Sequence::create(Call::create(counter, &Counter::hit), Delay::create(0.1f)), 3));
    Node* other = addNode();
    other->runAction(RepeatForever::create(Call::create(foreverCounter, &Counter::hit)));
    counter->release();
    foreverCounter->release();
    // A round is 6 frames, so three rounds end on frame 18. At 17 the calls are done but the
    // repeat still holds its object. The endless repeat of an instant call fires once per frame
    // instead of looping within one.
    steps(17);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(forever, 17);
    step();
    EXPECT_EQ(alive, 0) << "let go when the last round ends";
    EXPECT_EQ(foreverAlive, 1);
    other->stopAllActions();
    EXPECT_EQ(foreverAlive, 0);
}

TEST_F(ActionKinds, RestartingAPendingCallKeepsItsObject) {
    int calls = 0, alive = 0;
    auto* counter = new Counter(&calls, &alive);
    Action* action = node_->runAction(Sequence::create(Delay::create(0.5f), Call::create(counter, &Counter::hit)));
    counter->release();
    steps(10);
    // Running the same action again starts its delay afresh: the call fires 30 frames from here,
    // not 20. The restart must not drop the object on the way.
    node_->runAction(action);
    EXPECT_EQ(alive, 1);
    steps(29);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(alive, 1);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(ActionKinds, CallsWithNodeAndDataGetTheRunningNode) {
    int calls = 0, alive = 0;
    RefPtr<Counter> counter(new Counter(&calls, &alive));
    // The RefPtr keeps its own reference, so the counter can still be inspected after the actions
    // have let go of it.
    counter->release();
    Node* seen = nullptr;
    void* seenData = nullptr;
    int data = 7;
    node_->runAction(Sequence::create(
        Delay::create(0.1f), CallWithNode::create([&seen](Node* n) { seen = n; }),
        CallWithNodeAndData::create([&seenData](Node*, void* d) { seenData = d; }, &data),
        Spawn::create(CallWithNode::create(counter.get(), &Counter::hitNode))));
    // The delay takes 6 frames, and the three instant steps after it, including the spawn, all
    // finish in the sixth.
    steps(6);
    EXPECT_EQ(seen, node_);
    EXPECT_EQ(seenData, &data);
    EXPECT_EQ(counter->lastNode, node_);

    Node* other = addNode();
    other->runAction(CallWithNodeAndData::create(counter.get(), &Counter::hitNodeData, &data));
    step();
    EXPECT_EQ(counter->lastNode, other);
    EXPECT_EQ(counter->lastData, &data);
    // One call came through hitNode and one through hitNodeData; the lambdas do not count.
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionKinds, RemoveSelfTakesTheNodeOutWithCleanup) {
    std::vector<int> after;
    long live = Ref::liveObjects();
    Node* child = Node::create();
    node_->addChild(child);
    child->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    node_->runAction(Sequence::create(Delay::create(0.1f), RemoveSelf::create(), mark(after)));
    steps(6);
    EXPECT_TRUE(scene_->children().empty());
    EXPECT_TRUE(after.empty());
    // The cleanup reaches below the removed node: the child's endless rotation is stopped too.
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(child), 0u);
    steps(2);
    EXPECT_TRUE(after.empty());
    // The count was taken before the child was created, so falling below it means that more than
    // the child and the new actions has been freed.
    EXPECT_LT(Ref::liveObjects(), live);
    // The node has left the scene, so the fixture must not keep a pointer to it.
    node_ = nullptr;
}

}  // namespace
}  // namespace action_test
