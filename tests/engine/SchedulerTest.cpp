// Scheduler rules: order, interval timers with surplus, safe unscheduling, holding.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;

// Appends its name to a journal in update().
class Ticker : public Node {
public:
    // The result belongs to the autorelease pool, so a caller must add it to a parent or hold a
    // RefPtr before the pool is next drained. The journal is not owned and has to outlive the
    // ticker.
    static Ticker* create(std::vector<std::string>* journal, std::string name) {
        auto* t = createWith<Ticker>();
        t->journal_ = journal;
        t->name_ = std::move(name);
        return t;
    }
    void update(float dt) override {
        journal_->push_back(name_);
        lastDt = dt;
        // Runs after the name is written, so the journal shows this update even when the hook
        // changes the schedule.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    // Stays at -1 until the first update, a value no real step passes.
    float lastDt = -1;

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class SchedulerTest : public HeadlessTest {
protected:
    Scene* runScene() {
        Scene* scene = Scene::create();
        headless().director().run(scene);
        return scene;
    }
    // A "parent" ticker on the scene with one "child" ticker, both updating every frame.
    static std::pair<Ticker*, Ticker*> addUpdatingPair(Scene* scene, std::vector<std::string>* journal) {
        Ticker* parent = Ticker::create(journal, "parent");
        Ticker* child = Ticker::create(journal, "child");
        parent->addChild(child);
        scene->addChild(parent);
        parent->scheduleFrameUpdate();
        child->scheduleFrameUpdate();
        return {parent, child};
    }
};

// ---- interval timers ----

struct TimerCase {
    // Becomes part of the test name, so it may contain only letters, digits and underscores.
    const char* name;
    float interval;
    // One step of the director per entry.
    std::vector<float> dts;
    std::vector<int> firesAt;  // 1-based frame numbers
};

class TimerTest : public HeadlessTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, FiresWhenTheIntervalIsReachedKeepingTheSurplus) {
    const TimerCase& c = GetParam();
    Scene* scene = Scene::create();
    headless().director().run(scene);
    int frame = 0;
    std::vector<int> fired;
    scene->schedule([&](float) { fired.push_back(frame); }, c.interval, "timer");
    for (float dt : c.dts) {
        // Raised before the step, so a timer that fires in the first step records frame 1.
        ++frame;
        headless().step(dt);
    }
    EXPECT_EQ(fired, c.firesAt);
}

static std::vector<float> repeat(float dt, int n) { return std::vector<float>(static_cast<size_t>(n), dt); }

// For surplus_carries_over the sums are 0.4, 0.8, 1.2: it fires in frame 3 and keeps 0.2, then
// reaches 1.0 in frame 5 and starts from zero again, which gives 8 and 10. With uneven_steps the
// sum of 0.3 in frame 3 leaves 0.05, and 0.3 more fires again in frame 4. When a step covers
// several intervals, as 0.25 does for 0.1, the timer still fires once in that frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTest,
    ::testing::Values(
        // 90 steps of 1/60 s sum to a hair under 1.5 s in float; the tolerance takes it.
        TimerCase{"one_and_a_half_seconds_at_60hz", 1.5f, repeat(1.0f / 60, 181), {90, 180}},
        TimerCase{"surplus_carries_over", 1.0f, repeat(0.4f, 10), {3, 5, 8, 10}},
        TimerCase{"at_most_once_per_frame", 0.1f, repeat(0.25f, 4), {1, 2, 3, 4}},
        TimerCase{"interval_zero_every_frame", 0.0f, repeat(0.01f, 3), {1, 2, 3}},
        TimerCase{"dt_zero_frames_do_not_advance", 0.5f, {0.0f, 0.3f, 0.0f, 0.2f, 0.0f}, {4}},
        TimerCase{"uneven_steps", 0.25f, {0.1f, 0.1f, 0.1f, 0.3f, 0.05f}, {3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- order ----

TEST_F(SchedulerTest, UpdatesRunInSchedulingOrderThenTimers) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    Ticker* a = Ticker::create(&journal, "a");
    Ticker* b = Ticker::create(&journal, "b");
    scene->addChild(a);
    scene->addChild(b);
    // b is scheduled before a although a was added to the scene first, and each timer is set
    // before its node's update. The expected journal shows that neither child order nor this mix
    // matters: updates run first, then timers, each group in scheduling order.
    b->schedule([&](float) { journal.push_back("timer b"); }, 0, "t");
    b->scheduleFrameUpdate();
    a->schedule([&](float) { journal.push_back("timer a"); }, 0, "t");
    a->scheduleFrameUpdate();
    headless().step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "timer b", "timer a"}));
    EXPECT_FLOAT_EQ(a->lastDt, 0.02f);
}

TEST_F(SchedulerTest, WorkAddedDuringTheFrameWaitsAndRemovedWorkIsNotCalled) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    Ticker* a = Ticker::create(&journal, "a");
    Ticker* b = Ticker::create(&journal, "b");
    Ticker* c = Ticker::create(&journal, "c");
    // c joins the scene but is not scheduled yet. That happens from inside a's update.
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)})
        scene->addChild(n);
    a->scheduleFrameUpdate();
    b->scheduleFrameUpdate();
    int lateTimer = 0;
    a->onUpdate = [&] {
        b->unscheduleFrameUpdate();  // later in this very pass: not called
        c->scheduleFrameUpdate();    // added during the pass: next frame
        // Timers run after the updates of a frame, yet one added during the updates still waits
        // for the next frame.
        a->schedule([&](float) { ++lateTimer; }, 0, "late");
        // The hook acts once, so the second step shows only the lasting effect of these changes.
        a->onUpdate = nullptr;
    };
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    EXPECT_EQ(lateTimer, 0);
    journal.clear();
    headless().step();
    // b stays out because its removal was permanent, while c now gets its first update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(lateTimer, 1);
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfAndOthers) {
    Scene* scene = runScene();
    int first = 0, second = 0;
    scene->schedule(
        [&](float) {
            ++first;
            // The callback goes on using its captures after removing its own timer, so the
            // scheduler must keep it alive until the call returns.
            scene->unschedule("first");
            scene->unschedule("second");
        },
        0, "first");
    scene->schedule([&](float) { ++second; }, 0, "second");
    headless().stepFrames(3);
    EXPECT_EQ(first, 1);
    // The second timer was due in the same frame but had not had its turn, so it is not called
    // even once.
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, RescheduledKeyReplacesTheOldTimer) {
    Scene* scene = runScene();
    int old = 0, fresh = 0;
    scene->schedule([&](float) { ++old; }, 0, "k");
    // A key names one timer per node. Using it again puts the new callback in place of the old
    // one, so only fresh runs.
    scene->schedule([&](float) { ++fresh; }, 0, "k");
    headless().stepFrames(2);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 2);
}

// ---- holding ----

TEST_F(SchedulerTest, WorkScheduledBeforeEnteringStartsAtOnEnter) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    Ticker* a = Ticker::create(&journal, "a");
    RefPtr<Node> keep(a);  // outlives the pool drains before it is added
    int timer = 0;
    a->scheduleFrameUpdate();
    a->schedule([&](float) { ++timer; }, 0.05f, "t");
    // Five steps of 0.02 s make 0.1 s, twice the timer's interval, but the node is not in the
    // scene and nothing may run.
    headless().stepFrames(5, 0.02f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(timer, 0);  // and no time was gathered either
    scene->addChild(a);
    // Timing starts on entering: 0.04 s after two steps is short of 0.05, and the third step
    // reaches 0.06. Had the earlier 0.1 s counted, the timer would have fired in the first of
    // these steps.
    headless().stepFrames(2, 0.02f);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(timer, 0);
    headless().step(0.02f);
    EXPECT_EQ(timer, 1);
}

TEST_F(SchedulerTest, PauseNodeHoldsOnlyThatNode) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    auto [parent, child] = addUpdatingPair(scene, &journal);
    // The pause does not pass down to children, so the child goes on updating.
    parent->pauseNode();
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"child"}));
    journal.clear();
    parent->resumeNode();
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(SchedulerTest, DirectorPauseStopsUpdatesButNotDrawing) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    Ticker* a = Ticker::create(&journal, "a");
    scene->addChild(a);
    a->scheduleFrameUpdate();
    headless().director().pause();
    // Read as a baseline, since frames may have been drawn before the pause.
    long drawn = headless().renderer().framesDrawn();
    headless().stepFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(headless().renderer().framesDrawn(), drawn + 3);
    headless().director().resume();
    headless().step();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(SchedulerTest, CleanupUnschedulesTheSubtree) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    auto [parent, child] = addUpdatingPair(scene, &journal);
    child->schedule([&](float) { journal.push_back("timer"); }, 0, "t");
    // Removal drops the scene's reference, so this one keeps the pair alive until it is added
    // again.
    RefPtr<Node> keep(parent);
    parent->removeFromParentAndCleanup(true);
    // Back in the running scene, the nodes would update again if their work were only held.
    // Silence now proves that cleanup dropped it, for the child as well as the parent.
    scene->addChild(parent);
    headless().step();
    EXPECT_TRUE(journal.empty());
    Scheduler& s = headless().director().scheduler();
    // Asks the scheduler directly, because a silent journal could also mean that the work is
    // merely held.
    EXPECT_FALSE(s.isUpdateScheduled(child));
    EXPECT_FALSE(s.isScheduled("t", child));
}

TEST_F(SchedulerTest, DestroyedNodeIsForgotten) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    {
        Ticker* a = Ticker::create(&journal, "a");
        scene->addChild(a);
        a->scheduleFrameUpdate();
        // After this step the scene holds the last reference, so the removal below destroys the
        // ticker.
        headless().step();
        // Removed without cleanup and then freed: its destructor unschedules it.
        a->removeFromParentAndCleanup(false);
    }
    journal.clear();
    // Work left behind for the freed node would be called here, through a dangling pointer.
    headless().stepFrames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SchedulerTest, WorkScheduledFromTheActionStepWaitsForTheNextFrame) {
    Scene* scene = runScene();
    std::vector<std::string> journal;
    Ticker* a = Ticker::create(&journal, "a");
    scene->addChild(a);
    // The call runs during the action part of the first step. Both the update and the timer it
    // schedules stay silent in that frame, even with an interval of 0, and run in the next in the
    // usual order, update before timer.
    a->runAction(Call::create([&] {
        a->scheduleFrameUpdate();
        a->schedule([&](float) { journal.push_back("timer"); }, 0, "t");
    }));
    headless().step();
    EXPECT_TRUE(journal.empty());
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "timer"}));
}

}  // namespace
}  // namespace engine
