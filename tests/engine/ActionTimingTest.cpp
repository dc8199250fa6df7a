// When actions end: the 1 µs rule, carry-over through sequences and repeats, instants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Array.h"
#include "engine/Log.h"
#include "tests/engine/ActionTestFixture.h"

namespace action_test {
namespace {

// Checks in which frame an action ends, and that time left over in a step passes on to the next
// child or round. Expected frames are worked out by hand or by framesToReach(), which applies the
// same 1 µs tolerance. Short tests advance whole director frames, while runs of thousands of
// frames use actionSteps(), which updates the action manager alone. Both count frame_, which
// mark() records, so a test that compares marks with its own step count has to start from frame_
// at 0.
class ActionTiming : public ActionTest {};

TEST_F(ActionTiming, IntervalEndsInTheFirstFrameThatReachesItsDuration) {
    struct Case {
        float duration, dt;
        long frames;
    };
    // 0.3 s in steps of 0.1 s falls a few nanoseconds short in float: the tolerance
    // still ends it in the third step.
    const Case cases[] = {
        {0.5f, kFrame, 30},     {1.0f, kFrame, 60},  {0.1f, kFrame, 6}, {0.025f, kFrame, 2},
        {0.3f, 0.1f, 3},        {0.7f, 0.1f, 7},     {1.0f, 1.0f / 30, 30},
        {0.0f, kFrame, 1},      {17.0f, kFrame, 1020},
    };
    // The count is the first whole number of steps that reaches the duration: 0.025 s is one and a
    // half frames and takes 2. A duration of 0 still takes one step.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d=" << c.duration << " dt=" << c.dt);
        // The cases share one node, and the last one left it at the target.
        node_->setPosition({0, 0});
        node_->runAction(MoveTo::create(c.duration, {120, 0}));
        // Nothing moves before the first action step.
        EXPECT_EQ(node_->position().x, 0);
        long frames = 0;
        // The limit ends the loop if the action never finishes.
        while (node_->numberOfRunningActions() > 0 && frames < 5000) {
            // While the action still runs the node must be short of its target, so arriving a
            // frame early fails too.
            if (frames > 0) {
                EXPECT_LT(node_->position().x, 120);
            }
            step(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(node_->position(), Vec2(120, 0));
    }
}

// Builders of long chains, each with the length worked out by hand.
struct Chain {
    std::string name;
    std::function<FiniteTimeAction*()> build;
    // Worked out by hand as a check on exactDuration(), while dt is the step the chain is run
    // with.
    double seconds;
    float dt;
};

// One round lasts 2t, as both sequences run side by side. The fades go to 100 and 254, never to
// 255, which leaves full opacity to whatever the caller runs afterwards.
FiniteTimeAction* flash(int times, float t) {
    return Repeat::create(
        Spawn::create(Sequence::create(ScaleTo::create(t, 1.25f), ScaleTo::create(t, 1.0f)),
                      Sequence::create(FadeTo::create(t, 100), FadeTo::create(t, 254))),
        times);
}

TEST_F(ActionTiming, LongChainsEndWithinTheFrameOfTheirSummedTime) {
    const Chain chains[] = {
        {"200 short sequence children",
         [] {
             std::vector<FiniteTimeAction*> parts;
             // Each child lasts one and a half frames. With the surplus carried on, the chain
             // takes 300 frames; if each child began on a fresh frame it would take 400.
             for (int i = 0; i < 200; ++i) parts.push_back(Delay::create(0.025f));
             return Sequence::create(parts);
         },
         5.0, kFrame},
        {"mixed children with instants between",
         [] {
             std::vector<FiniteTimeAction*> parts;
             for (int i = 0; i < 90; ++i) {
                 parts.push_back(MoveBy::create(0.07f, {1, 0}));
                 // Flip is an instant and adds nothing to the sum.
                 parts.push_back(Flip::create(i % 2 == 0));
                 parts.push_back(FadeTo::create(0.0333f, static_cast<uint8_t>(i)));
             }
             return Sequence::create(parts);
         },
         90 * (0.07 + 0.0333), kFrame},
        {"1000 moves", [] { return Repeat::create(MoveBy::create(0.1f, {1, 1}), 1000); }, 100.0,
         kFrame},
        {"glow of 500 rounds",
         [] {
             return Repeat::create(
                 Sequence::create(ScaleTo::create(0.4f, 1.15f), ScaleTo::create(0.2f, 0.9f)), 500);
         },
         300.0, kFrame},
        {"sparkle of 100 rounds",
         [] {
             // A spawn lasts as long as its longest child, here 1.5 s both up and down. With the
             // delay a round is 3.7 s, and 100 rounds make 370 s.
             auto* up = Spawn::create(FadeTo::create(0.25f, 255), ScaleTo::create(0.5f, 1),
                                      RotateBy::create(1.5f, 180));
             auto* down = Spawn::create(FadeTo::create(0.75f, 0), ScaleTo::create(1, 0.1f),
                                        RotateBy::create(1.5f, 180));
             return Repeat::create(Sequence::create(up, down, Delay::create(0.7f)), 100);
         },
         370.0, kFrame},
        {"star of 1000 rounds",
         [] {
             // The second fade has nothing left to change but still takes its 1.4 s.
             return Repeat::create(Sequence::create(FadeTo::create(1.4f, 80), FadeTo::create(1.4f, 80),
                                                    FadeTo::create(1.4f, 255)),
                                   1000);
         },
         4200.0, kFrame},
        {"pulse", [] {
             const float d = 0.13f;
             return Sequence::create(
                 Repeat::create(Sequence::create(ScaleTo::create(d, 1.25f), ScaleTo::create(d, 0.9f)), 4),
                 ScaleTo::create(d / 2, 1));
         },
         8 * 0.13 + 0.065, kFrame},
        {"flash", [] { return flash(2, 0.15f); }, 0.6, kFrame},
        {"several rounds per step", [] { return Repeat::create(Delay::create(0.03f), 1000); }, 30.0,
         0.1f},
        {"walker at 30 frames a second",
         [] {
             // The four children add up to 4 s, so 250 rounds make 1000 s.
             return Repeat::create(Sequence::create(MoveBy::create(1.5f, {220, 30}), FadeOut::create(0.5f),
                                                    MoveBy::create(1.5f, {-220, -30}), FadeIn::create(0.5f)),
                                   250);
         },
         1000.0, 1.0f / 30},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        FiniteTimeAction* action = chain.build();
        ASSERT_NE(action, nullptr);
        // The margin is relative because the durations are given as floats, whose rounding adds up
        // with the length of the chain.
        EXPECT_NEAR(action->exactDuration(), chain.seconds, chain.seconds * 1e-6);
        std::vector<int> ended;
        // Restarts the count for each chain, so the mark can be compared with the expected number
        // of steps.
        frame_ = 0;
        node_->runAction(Sequence::create(action, mark(ended)));
        // Uses the action's own duration and not the sum by hand, so that float rounding cannot
        // move the expected frame. The flash of 0.6 s gives 36: nothing may fire in the first 35
        // steps, and the mark must come in the next.
        const long expected = framesToReach(action->exactDuration(), chain.dt);
        actionSteps(expected - 1, chain.dt);
        EXPECT_TRUE(ended.empty()) << "ended early, in frame " << (ended.empty() ? 0 : ended[0]);
        actionSteps(1, chain.dt);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0], expected);
        EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTiming, FlashReachesFullOpacityOnlyInItsClosingFrame) {
    Call* done = Call::create([this] { node_->setOpacity(255); });
    node_->runAction(Sequence::create(flash(2, 0.15f), done));
    // Two rounds of 0.3 s are 36 frames. The node starts at full opacity, so frame 1 passes only
    // if the first step already fades it.
    for (int frame = 1; frame < 36; ++frame) {
        step();
        ASSERT_NE(node_->opacity(), 255) << "frame " << frame;
    }
    step();
    EXPECT_EQ(node_->opacity(), 255);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, InstantChildrenFireInTheStepTheirTimeComes) {
    std::vector<int> a, b, c, d, e;
    // The delays end at 0.5 s and 0.75 s, in frames 30 and 45. Neighbouring instants share a
    // frame, and the zero delay costs none, so the last mark also falls in 45.
    node_->runAction(Sequence::create(mark(a), Delay::create(0.5f), mark(b), mark(c),
                                      Delay::create(0.25f), mark(d), Delay::create(0), mark(e)));
    EXPECT_TRUE(a.empty()) << "an instant acts at the first step, not when run";
    steps(60);
    EXPECT_EQ(a, std::vector<int>{1});
    EXPECT_EQ(b, std::vector<int>{30});
    EXPECT_EQ(c, std::vector<int>{30});
    EXPECT_EQ(d, std::vector<int>{45});
    EXPECT_EQ(e, std::vector<int>{45});
}

TEST_F(ActionTiming, SequenceFromAnArrayRunsItsActionsInOrder) {
    std::vector<int> fired;
    std::vector<std::string> logged;
    // The sink refers to the local vector, so it is taken out again before the test ends.
    setLogSink([&logged](const std::string& line) { logged.push_back(line); });
    Array* list = Array::create();
    list->add(Delay::create(0.1f));
    list->add(mark(fired));
    // A node is not an action. It is left out with one logged line, and the four others still make
    // up the 0.2 s.
    list->add(Node::create());
    list->add(Delay::create(0.1f));
    list->add(mark(fired));
    Sequence* sequence = Sequence::create(list);
    setLogSink(nullptr);
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_FLOAT_EQ(sequence->duration(), 0.2f);
    node_->runAction(sequence);
    steps(12);
    EXPECT_EQ(fired, (std::vector<int>{6, 12}));
}

TEST_F(ActionTiming, SurplusOfOneStepCarriesIntoTheNextChild) {
    // With steps of 0.25 s, the move starts 0.15 s into its time in the step the delay ends.
    node_->runAction(Sequence::create(Delay::create(0.1f), MoveBy::create(1, {100, 0})));
    // The delay uses 0.1 s of the 0.25 s and the move gets the other 0.15 s, which puts it at 15.
    // Three more steps bring it to 0.9 s, and the fifth passes the end and lands on exactly 100.
    step(0.25f);
    EXPECT_NEAR(node_->position().x, 15, 1e-3);
    steps(3, 0.25f);
    EXPECT_NEAR(node_->position().x, 90, 1e-3);
    step(0.25f);
    EXPECT_EQ(node_->position().x, 100);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ManyShortRoundsKeepTheirCountOverLongRuns) {
    struct Case {
        float unit, dt;
        long frames;
    };
    // In steps of 0.1 s each 0.3 s round ends a hair early, within the tolerance; the
    // shortfall carries on, so the count follows the whole time instead of drifting.
    const Case cases[] = {{0.05f, kFrame, 6000}, {0.025f, kFrame, 6000}, {0.03f, 0.1f, 3000},
                          {0.35f, kFrame, 10000}, {0.3f, 0.1f, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit=" << c.unit << " dt=" << c.dt);
        long rounds = 0;
        auto* count = Call::create([&rounds] { ++rounds; });
        // More rounds than any case can reach, so the repeat is still running when the rounds are
        // counted.
        node_->runAction(Repeat::create(Sequence::create(Delay::create(c.unit), count), 1000000));
        actionSteps(c.frames, c.dt);
        const double elapsed = c.frames * static_cast<double>(c.dt);
        // The float durations matter here: 1000 rounds of 0.3f take 300.0000119 s, but 3000 steps
        // of 0.1f give only 300.0000045 s. That is more than 1 µs short, so the last case expects
        // 999 rounds.
        EXPECT_EQ(rounds, static_cast<long>(std::floor((elapsed + 1e-6) / static_cast<double>(c.unit))));
        // The callback refers to rounds, which ends with this case, so the repeat must not run on.
        node_->stopAllActions();
    }
}

TEST_F(ActionTiming, ZeroLengthRounds) {
    int calls = 0;
    auto counter = [&calls] { return Call::create([&calls] { ++calls; }); };

    // A finite repeat of a zero-length child completes every round in one step.
    node_->runAction(Repeat::create(counter(), 5));
    step();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);

    calls = 0;
    node_->runAction(Repeat::create(Sequence::create(Flip::create(true), Delay::create(0), counter()), 100000));
    step();
    EXPECT_EQ(calls, 100000);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);

    // Without end, one round per step.
    calls = 0;
    // A zero-length round uses up no time, so an endless repeat that went on until the step was
    // spent would never return. Even the 5 s step below adds just one round.
    node_->runAction(RepeatForever::create(Sequence::create(Delay::create(0), counter())));
    steps(10);
    EXPECT_EQ(calls, 10);
    step(5.0f);
    EXPECT_EQ(calls, 11);
    node_->stopAllActions();

    // Zero rounds: done at the first step, without running the child.
    calls = 0;
    node_->runAction(Repeat::create(counter(), 0));
    step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverCarriesSurplusAcrossRounds) {
    int calls = 0;
    node_->runAction(RepeatForever::create(
        Sequence::create(Delay::create(0.01f), Call::create([&calls] { ++calls; }))));
    // Ten rounds of 0.01 s fit in one step. Over 100 steps the count has to come to exactly 1000,
    // so no time may be lost between steps.
    step(0.1f);
    EXPECT_EQ(calls, 10);
    steps(99, 0.1f);
    EXPECT_EQ(calls, 1000);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    // The action was given no tag, so the default one finds it.
    EXPECT_FALSE(node_->actionByTag(Action::kInvalidTag)->isDone());
}

}  // namespace
}  // namespace action_test
