// Running, stopping and restarting actions, and callbacks that change everything mid-step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/engine/ActionTestFixture.h"

namespace action_test {
namespace {

// Checks what happens to actions that are stopped, rerun, held or cut off, first from test code
// between frames and then from callbacks that fire while the action step is under way. Each test
// starts actions on nodes of the fixture's running scene and advances whole director frames with
// step() or steps(). It then compares positions, running counts or the frame numbers that mark()
// has noted. At 60 frames a second, 30 steps are half of a one second action. The fixture's node_
// and scene_ are plain pointers, so tests that destroy what they point to must reset them.
class ActionRunning : public ActionTest {};

TEST_F(ActionRunning, StoppedOrFinishedActionRunsAgainFromTheStartKeepingItsTag) {
    // The RefPtr keeps the action alive between runs, when no node is running it.
    RefPtr<Action> move(MoveBy::create(1, {100, 0}));
    move->setTag(7);
    node_->runAction(move.get());
    steps(30);
    EXPECT_FLOAT_EQ(node_->position().x, 50);
    node_->stopAction(move.get());
    steps(30);
    EXPECT_FLOAT_EQ(node_->position().x, 50) << "a stop leaves the node where it is";
    EXPECT_EQ(node_->actionByTag(7), nullptr);

    // MoveBy takes its start afresh, from the 50 where it was stopped, and has its whole second
    // again: after 60 frames the node is at 50 + 100 = 150.
    node_->runAction(move.get());
    EXPECT_EQ(node_->actionByTag(7), move.get());
    steps(60);
    EXPECT_EQ(node_->position().x, 150);
    EXPECT_EQ(node_->actionByTag(7), nullptr);
    EXPECT_TRUE(move->isDone());

    // Running it clears the done state at once, before any step.
    node_->runAction(move.get());
    EXPECT_FALSE(move->isDone());
    steps(60);
    EXPECT_EQ(node_->position().x, 250);
    EXPECT_EQ(move->tag(), 7);

    // A finished sequence starts again at its first child.
    std::vector<int> fired;
    // Counting from 0 again makes the marks easy to read: 0.1 s is 6 frames, so the first run
    // fires in frame 6. The second run starts after frame 10 and fires in 16.
    frame_ = 0;
    RefPtr<Action> sequence(Sequence::create(Delay::create(0.1f), mark(fired)));
    node_->runAction(sequence.get());
    steps(10);
    node_->runAction(sequence.get());
    steps(10);
    EXPECT_EQ(fired, (std::vector<int>{6, 16}));
}

TEST_F(ActionRunning, RunningAnActionAlreadyRunningRestartsIt) {
    Action* move = node_->runAction(MoveTo::create(1, {100, 0}));
    steps(30);
    EXPECT_FLOAT_EQ(node_->position().x, 50);
    // The restart takes 50 as the new start and gives the move a full second, so 30 frames later
    // it is halfway from 50 to 100, at 75. Had the first run simply gone on, it would be at 100 by
    // then.
    node_->runAction(move);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    steps(30);
    EXPECT_FLOAT_EQ(node_->position().x, 75);
    steps(30);
    EXPECT_EQ(node_->position().x, 100);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);

    // Run on another node, it moves there.
    Node* other = addNode();
    move = node_->runAction(MoveTo::create(1, {100, 0}));
    other->runAction(move);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
    EXPECT_EQ(move->target(), other);
}

TEST_F(ActionRunning, StopsFireNoCallbackAndLeaveSchedulesAlone) {
    std::vector<int> fired;
    int timer = 0;
    // An interval of 0 ticks once a frame, so the count below shows whether stopping actions also
    // touched the schedule.
    node_->schedule([&timer](float) { ++timer; }, 0, "timer");

    // Three like sequences, due in frame 30, are each stopped another way in frame 10: by tag, by
    // pointer and by stopping all.
    FiniteTimeAction* byTag = Sequence::create(Delay::create(0.5f), mark(fired));
    byTag->setTag(3);
    node_->runAction(byTag);
    Action* direct = node_->runAction(Sequence::create(Delay::create(0.5f), mark(fired)));
    node_->runAction(Sequence::create(Delay::create(0.5f), mark(fired)));
    steps(10);
    node_->stopActionByTag(3);
    node_->stopAction(direct);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    node_->stopAllActions();
    const int ticksBefore = timer;
    steps(60);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timer, ticksBefore + 60);
}

TEST_F(ActionRunning, TagsFindTheFirstRunningActionInStartedOrder) {
    Action* first = node_->runAction(Delay::create(0.5f));
    Action* second = node_->runAction(Delay::create(1));
    Action* untagged = node_->runAction(Delay::create(1));
    // The tags are set when the actions already run, and lookups still see them. The third action
    // keeps the default kInvalidTag, which can be looked up like any other tag.
    first->setTag(1100);
    second->setTag(1100);
    EXPECT_EQ(node_->actionByTag(1100), first);
    EXPECT_EQ(node_->actionByTag(Action::kInvalidTag), untagged);
    EXPECT_EQ(node_->actionByTag(5), nullptr);
    EXPECT_EQ(addNode()->actionByTag(1100), nullptr);
    EXPECT_EQ(node_->numberOfRunningActions(), 3u);
    // Half a second ends the first delay, so the same tag now leads to the second.
    steps(30);
    EXPECT_EQ(node_->actionByTag(1100), second);
    node_->stopActionByTag(1100);
    EXPECT_EQ(node_->actionByTag(1100), nullptr);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

TEST_F(ActionRunning, NodesOutsideTheSceneOrPausedHoldTheirActions) {
    // No parent holds this node before it is added or while it is taken out, so the RefPtr has to.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(1, {100, 0}));
    steps(30);
    EXPECT_EQ(loose->position().x, 0);
    scene_->addChild(loose.get());
    // The 30 frames spent outside the scene do not count: the move starts from its beginning and
    // gets halfway.
    steps(30);
    EXPECT_FLOAT_EQ(loose->position().x, 50);

    // Taken out without cleanup it waits, and goes on when added again.
    loose->removeFromParentAndCleanup(false);
    steps(30);
    EXPECT_FLOAT_EQ(loose->position().x, 50);
    scene_->addChild(loose.get());
    steps(30);
    EXPECT_EQ(loose->position().x, 100);

    // Paused before it has any action, a node still holds the ones run later.
    node_->pauseNode();
    node_->runAction(MoveBy::create(1, {100, 0}));
    steps(30);
    EXPECT_EQ(node_->position().x, 0);
    EXPECT_TRUE(manager().isTargetPaused(node_));
    node_->resumeNode();
    // The paused frames are not made up for either, so this is again half of the move.
    steps(30);
    EXPECT_FLOAT_EQ(node_->position().x, 50);
}

TEST_F(ActionRunning, ActionsStepInTheOrderTheyWereStarted) {
    std::vector<std::string> order;
    // The name is captured by value because the call fires later, in step(), when the parameter of
    // note is gone.
    auto note = [&order](const char* name) { return Call::create([&order, name] { order.push_back(name); }); };
    Node* a = addNode();
    Node* b = addNode();
    // The starts alternate between nodes so that stepping node by node would show, as a1, a2, b1.
    // The fixture's node_ is the oldest in the scene yet comes last, because its action was
    // started last.
    a->runAction(note("a1"));
    b->runAction(note("b1"));
    a->runAction(note("a2"));
    node_->runAction(note("n1"));
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "a2", "n1"}));
}

// ---- callbacks that change the world during the action step ----

// A node that reports its destruction.
class MortalNode : public Node {
public:
    // The flag has to outlive the node, since the destructor writes through the pointer. It is
    // null until the line after creation sets it.
    static MortalNode* create(bool* destroyed) {
        MortalNode* node = createWith<MortalNode>();
        node->destroyed_ = destroyed;
        return node;
    }
    ~MortalNode() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

TEST_F(ActionRunning, CallbackRemovingItsOwnNodeEndsItsActionsSafely) {
    std::vector<int> after, others;
    bool destroyed = false;
    // Takes the place of the fixture's node, which stays in the scene, so that the callback below
    // can reach the mortal node through node_.
    node_ = MortalNode::create(&destroyed);
    scene_->addChild(node_);
    node_->runAction(Sequence::create(
        Delay::create(0.1f), Call::create([this, &destroyed] {
            // The scene gives up the node here while the node's own action is still being stepped.
            // The step has to keep it alive, or the setPosition below would write to freed memory.
            node_->removeFromParentAndCleanup(true);
            // Still alive until its step ends.
            EXPECT_FALSE(destroyed);
            node_->setPosition({1, 2});
        }),
        mark(after), Delay::create(1), mark(after)));
    // A round takes 3 frames, so it marks frame 3 and is due again in frame 6. The sequence above
    // was started earlier and steps first, so by then the node is already removed.
    node_->runAction(RepeatForever::create(Sequence::create(Delay::create(0.05f), mark(after))));
    Node* other = addNode();
    other->runAction(RepeatForever::create(Sequence::create(Delay::create(0.1f), mark(others))));
    steps(6);
    // The node was destroyed by the end of frame 6, so the pointer must not be used again.
    node_ = nullptr;
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, std::vector<int>{3}) << "only the repeat's round before the removal";
    steps(60);
    EXPECT_EQ(after, std::vector<int>{3});
    // The other node's loop is undisturbed: 66 frames in rounds of 6 make 11 marks.
    EXPECT_EQ(others.size(), 11u);
}

TEST_F(ActionRunning, CallbackStoppingLaterWorkKeepsItFromRunningThisStep) {
    std::vector<int> fired;
    Node* later = addNode();
    // Started before the mark on the next line, this call also steps before it. The mark is due in
    // the same step and must be dropped although that step has already begun.
    node_->runAction(Call::create([later] { later->stopAllActions(); }));
    later->runAction(mark(fired));
    // Stopping itself: the rest of its sequence never runs.
    node_->runAction(Sequence::create(Call::create([this] { node_->stopAllActions(); }), mark(fired)));
    steps(3);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(later), 0u);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionRunning, WorkStartedByACallbackFirstRunsInTheNextStep) {
    std::vector<int> fired;
    Node* other = addNode();
    // The calls started here are instants on two nodes, one of them the node being stepped. They
    // are started in frame 6 and still wait for frame 7, so a callback cannot lengthen the step it
    // runs in.
    node_->runAction(Sequence::create(Delay::create(0.1f), Call::create([this, other, &fired] {
                                          other->runAction(mark(fired));
                                          node_->runAction(mark(fired));
                                      })));
    steps(6);
    EXPECT_TRUE(fired.empty());
    step();
    EXPECT_EQ(fired, (std::vector<int>{7, 7}));
}

TEST_F(ActionRunning, CallbackRerunningItsOwnSequenceRestartsItNextStep) {
    std::vector<int> fired;
    int reruns = 0;
    // Declared on its own line because the callback captures it by reference and needs it to hold
    // the finished sequence when it fires.
    RefPtr<Action> sequence;
    sequence = Sequence::create(mark(fired), Delay::create(0.1f), Call::create([&] {
                                    // Only the first call reruns the sequence, or it would never
                                    // end. It marks frame 1, reruns itself in frame 6 from its
                                    // last child, marks frame 7 and ends in frame 12. Finishing
                                    // the old run must not take the new one with it.
                                    if (reruns++ == 0) node_->runAction(sequence.get());
                                }));
    node_->runAction(sequence.get());
    steps(20);
    EXPECT_EQ(fired, (std::vector<int>{1, 7}));
    EXPECT_EQ(reruns, 2);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    sequence = nullptr;
}

TEST_F(ActionRunning, CallbackRemovingAnotherNodeDropsItsPendingActions) {
    std::vector<int> fired;
    Node* victim = addNode();
    Node* victimChild = Node::create();
    victim->addChild(victimChild);
    node_->runAction(Call::create([victim] { victim->removeFromParentAndCleanup(true); }));
    victim->runAction(mark(fired));
    // The cleanup has to reach children too: this mark would be due in frame 3, well within the 10
    // steps.
    victimChild->runAction(Sequence::create(Delay::create(0.05f), mark(fired)));
    steps(10);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ActionRunning, CallActionsWhoseNodeWasRemoved) {
    int calls = 0;
    RefPtr<Node> kept(Node::create());
    Node* dropped = Node::create();
    Node* cleaned = addNode();
    scene_->addChild(kept.get());
    scene_->addChild(dropped);
    auto pending = [&calls] {
        return Sequence::create(Delay::create(0.5f), CallWithNode::create([&calls](Node*) { ++calls; }));
    };
    kept->runAction(pending());
    dropped->runAction(pending());
    cleaned->runAction(pending());
    steps(10);
    // With cleanup its actions are gone; without, they wait while it is out of the scene
    // and go when it is destroyed.
    cleaned->removeFromParentAndCleanup(true);
    dropped->removeFromParentAndCleanup(false);
    kept->removeFromParentAndCleanup(false);
    // These 40 frames would carry all three past their half second if they were still stepped.
    steps(40);
    EXPECT_EQ(calls, 0);
    scene_->addChild(kept.get());
    // The kept node had used 10 of its 30 frames before it was taken out, so 20 more bring its
    // call.
    steps(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionRunning, CallbackReplacingTheSceneEndsTheOldScenesActions) {
    std::vector<int> fired;
    RefPtr<Scene> next(Scene::create());
    Node* arriving = Node::create();
    next->addChild(arriving);
    // This loop is held until its scene is the running one, so it has used no time when the
    // replacement comes in frame 6.
    arriving->runAction(RepeatForever::create(Sequence::create(Delay::create(0.1f), mark(fired))));
    node_->runAction(Sequence::create(Delay::create(0.1f),
                                      Call::create([&next] { Director::instance().replace(next.get()); }),
                                      Delay::create(0.05f), mark(fired)));
    addNode()->runAction(RepeatForever::create(Sequence::create(Delay::create(0.02f), mark(fired))));
    steps(6);
    // Drops the marks the old scene made up to the replacement, so that later ones would stand
    // out.
    fired.clear();
    EXPECT_EQ(Director::instance().runningScene(), next);
    // Both pointers belong to the replaced scene, which may be gone by now.
    node_ = nullptr;
    scene_ = nullptr;
    // Frames 7 to 18 give the new scene two rounds of 6 frames, in 12 and 18. The old sequence
    // would have added a mark in frame 9.
    steps(12);
    EXPECT_EQ(fired, (std::vector<int>{12, 18}));
}

// Nodes that stop, remove, add, pause and restart one another at random during the step.
TEST_F(ActionRunning, RandomUpheavalDuringTheStepStaysConsistent) {
    // Fixed seeds make a failing run repeatable, and the trace names the seed.
    for (unsigned seed : {20261227u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // Empty for now because newNode and act need each other. The callbacks hold it by
        // reference and first call it during a step, after it has been assigned.
        std::function<void(Node*)> act;
        auto newNode = [&] {
            Node* node = Node::create();
            // The empty check comes first so that the remainder is never taken by zero. Parents
            // are the scene or one of its direct children, so nodes sit at most two levels deep.
            Node* parent = scene_->children().empty() || random() % 3 != 0
                               ? static_cast<Node*>(scene_)
                               : scene_->children()[random() % scene_->children().size()];
            parent->addChild(node);
            const float wait = 0.01f * static_cast<float>(random() % 7);
            Action* loop = node->runAction(RepeatForever::create(
                Sequence::create(Delay::create(wait), CallWithNode::create([&act](Node* n) { act(n); }),
                                 MoveBy::create(0.03f, {1, 0}), Blink::create(0.02f, 1))));
            // Tag 1 marks the loop, so that act can restart or stop it and the check after each
            // step can find it.
            loop->setTag(1);
        };
        auto anyNode = [&]() -> Node* {
            const auto& children = scene_->children();
            if (children.empty()) return nullptr;
            Node* node = children[random() % children.size()];
            if (!node->children().empty() && random() % 2) node = node->children()[0];
            return node;
        };
        // Runs inside the action step, called from self's own loop. The other node may be null, or
        // self, so a node can also remove or stop itself halfway through its sequence.
        act = [&](Node* self) {
            Node* other = anyNode();
            switch (random() % 9) {
                case 0: if (other) other->stopAllActions(); break;
                case 1: if (other) other->removeFromParentAndCleanup(random() % 2 == 0); break;
                case 2: newNode(); break;
                case 3: if (Action* loop = self->actionByTag(1)) self->runAction(loop); break;
                case 4: if (other) other->runAction(Sequence::create(Delay::create(0.01f), RemoveSelf::create())); break;
                case 5: if (other) other->pauseNode(); break;
                case 6: if (other) other->resumeNode(); break;
                case 7: if (other) other->runAction(Repeat::create(Call::create(self, [] {}), 50)); break;
                default: self->stopActionByTag(1); break;
            }
        };
        for (int i = 0; i < 40; ++i) newNode();
        for (int frame = 0; frame < 600; ++frame) {
            if (scene_->children().size() < 10) newNode();
            step();
            for (Node* child : scene_->children()) {
                // Actions here carry tag 1 or no tag, so a node has running actions exactly when
                // one of the two lookups finds something. A count that disagrees with the lookups
                // fails here.
                ASSERT_EQ(child->numberOfRunningActions() > 0, child->actionByTag(Action::kInvalidTag) != nullptr ||
                                                                  child->actionByTag(1) != nullptr);
            }
        }
        // The nodes' callbacks refer to act and random, which end with this seed, so the scene is
        // emptied first.
        scene_->removeAllChildren();
        step();
    }
}

}  // namespace
}  // namespace action_test
