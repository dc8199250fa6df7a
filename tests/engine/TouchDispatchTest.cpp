// Touch dispatch: order, claiming, swallowing, sets, and changes during a dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;

using Journal = std::vector<std::string>;

// Drives the touch dispatcher with scripted fingers and compares what the delegates wrote into a
// journal. The fixture's begin, move and end helpers send points through the headless engine, the
// dispatcher calls the registered spies or layers, and these append a line per call. All delegates
// of a test share one journal, so comparing it as a whole checks the order between them and the
// absence of extra calls. Spies are reference counted and journal their own destruction, which
// makes lifetime part of the expected sequence. Tests that care only about later events clear the
// journal after their setup.
static std::string ids(const std::vector<Touch*>& touches) {
    std::string s;
    for (Touch* t : touches) s += (s.empty() ? "" : ",") + std::to_string(t->id());
    return s;
}

// A delegate of either kind that writes "<name> <phase> <ids>" lines.
class Spy : public Ref, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    // The claims flag is what touchBegan returns, so it matters only when the spy is registered as
    // a targeted delegate.
    Spy(Journal* journal, std::string name, bool claims = true)
        : journal_(journal), name_(std::move(name)), claims_(claims) {}
    ~Spy() override { journal_->push_back(name_ + " gone"); }

    bool touchBegan(Touch* t) override {
        note("began", std::to_string(t->id()));
        return claims_;
    }
    void touchMoved(Touch* t) override { note("moved", std::to_string(t->id())); }
    void touchEnded(Touch* t) override { note("ended", std::to_string(t->id())); }
    void touchCancelled(Touch* t) override { note("cancelled", std::to_string(t->id())); }
    // The set callbacks use the same phase words as the targeted ones. A set of several touches
    // shows as one line with a comma list, while a targeted delegate writes one line per touch.
    void touchesBegan(const std::vector<Touch*>& ts) override { note("began", ids(ts)); }
    void touchesMoved(const std::vector<Touch*>& ts) override { note("moved", ids(ts)); }
    void touchesEnded(const std::vector<Touch*>& ts) override { note("ended", ids(ts)); }
    void touchesCancelled(const std::vector<Touch*>& ts) override { note("cancelled", ids(ts)); }

    std::function<void()> onCall;  // runs after each call, once

private:
    // The line is written before the hook runs, so whatever the hook journals comes after the call
    // that triggered it.
    void note(const char* phase, const std::string& which) {
        journal_->push_back(name_ + " " + phase + " " + which);
        // The hook is moved out and the member cleared before the call, because the hook may cause
        // further calls to this spy and must not run twice. The local copy also keeps its captures
        // alive while it runs. The explicit null is needed since a moved-from std::function has no
        // specified state.
        if (auto call = std::move(onCall)) {
            onCall = nullptr;
            call();
        }
    }
    // Borrowed, not owned. The destructor writes through it as well, so the journal has to outlive
    // the spy.
    Journal* journal_;
    std::string name_;
    bool claims_;
};

class TouchDispatchTest : public HeadlessTest {
protected:
    TouchDispatcher& dispatcher() { return headless().director().touchDispatcher(); }
    // Owned by the dispatcher once added; freed when removed.
    Spy* spy(std::string name, bool claims = true) {
        auto* s = new Spy(&journal, std::move(name), claims);
        // The pool holds the new spy until it is drained, so a test has to register it before the
        // next step.
        s->autorelease();
        return s;
    }
    // The points of one call form a single event; each is an id followed by x and y.
    void begin(std::vector<TouchPoint> points) { headless().touches(TouchPhase::Began, points); }
    void move(std::vector<TouchPoint> points) { headless().touches(TouchPhase::Moved, points); }
    void end(std::vector<TouchPoint> points) { headless().touches(TouchPhase::Ended, points); }
    Journal journal;
};

// ---- order ----

struct Registration {
    const char* name;
    bool targeted;
    int priority;
    bool swallows;
    bool claims;
};

struct OrderCase {
    const char* name;
    std::vector<Registration> registrations;  // in registration order
    Journal expected;                          // for one touch (id 0) going down
};

class TouchOrderTest : public TouchDispatchTest, public ::testing::WithParamInterface<OrderCase> {};

// Targeted delegates come first whatever the numbers say: a standard one at -500, registered
// earlier, is still called after a targeted one at 10. Within a kind the lower priority goes first
// and ties keep registration order. Only a claim together with the swallow flag ends the touch's
// journey; either one alone lets it pass on.
TEST_P(TouchOrderTest, TargetedFirstThenByPriorityThenRegistration) {
    for (const Registration& r : GetParam().registrations) {
        Spy* s = spy(r.name, r.claims);
        if (r.targeted) dispatcher().addTargetedDelegate(s, r.priority, r.swallows);
        else dispatcher().addStandardDelegate(s, r.priority);
    }
    begin({{0, 5, 5}});
    EXPECT_EQ(journal, GetParam().expected);
}

// The lambda turns each case name into the test name suffix, so the names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchOrderTest,
    ::testing::Values(
        OrderCase{"targeted_before_standard",
                  {{"std", false, -500, false, false}, {"tgt", true, 10, false, false}},
                  {"tgt began 0", "std began 0"}},
        OrderCase{"lower_priority_first",
                  {{"b", true, 5, false, false}, {"a", true, -128, false, false}, {"c", true, 0, false, false}},
                  {"a began 0", "c began 0", "b began 0"}},
        OrderCase{"equal_priority_in_registration_order",
                  {{"x", false, 0, false, false}, {"y", false, 0, false, false}, {"z", false, -1, false, false}},
                  {"z began 0", "x began 0", "y began 0"}},
        OrderCase{"swallowing_claim_stops_the_touch",
                  {{"menu", true, -128, true, true}, {"slider", true, 0, true, true}, {"layer", false, 0, false, false}},
                  {"menu began 0"}},
        OrderCase{"swallowing_delegate_that_declines_passes_on",
                  {{"menu", true, -128, true, false}, {"layer", false, 0, false, false}},
                  {"menu began 0", "layer began 0"}},
        OrderCase{"claim_without_swallow_passes_on",
                  {{"watch", true, 0, false, true}, {"layer", false, 0, false, false}},
                  {"watch began 0", "layer began 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- claims and sets ----

TEST_F(TouchDispatchTest, LaterPhasesGoOnlyToTheClaimerAndASwallowedTouchLeavesTheSet) {
    dispatcher().addTargetedDelegate(spy("button"), 0, true);
    dispatcher().addStandardDelegate(spy("layer"), 0);
    begin({{0, 1, 1}});        // claimed and swallowed by the button
    journal.clear();
    // A second finger: the button claims it too, so the layer gets nothing.
    begin({{1, 2, 2}});
    // Only finger 1 moves, yet the button hears about 0 and 1, because a moved event covers all
    // touches that are down. The ended event below carries just the lifted finger.
    move({{1, 3, 3}});
    end({{0, 1, 1}});
    EXPECT_EQ(journal, (Journal{"button began 1", "button moved 0", "button moved 1", "button ended 0"}));
}

TEST_F(TouchDispatchTest, AMovedEventCarriesEveryTouchThatIsDownInIdOrder) {
    dispatcher().addStandardDelegate(spy("layer"), 0);
    // The ids arrive as 4, 2 and are delivered as 2, 4.
    begin({{4, 10, 10}, {2, 20, 20}});
    move({{4, 11, 11}});
    begin({{7, 1, 1}});
    // Began and ended sets hold only the touches that changed, so 4 is absent here and is the only
    // one left for the last move.
    end({{2, 20, 20}, {7, 1, 1}});
    move({{4, 12, 12}});
    EXPECT_EQ(journal, (Journal{"layer began 2,4", "layer moved 2,4", "layer began 7", "layer ended 2,7",
                                "layer moved 4"}));
}

TEST_F(TouchDispatchTest, ATouchKeepsItsPreviousLocation) {
    std::vector<Vec2> seen;
    struct Tracker : public Spy {
        using Spy::Spy;
        // Has to be set before the first move, since the override dereferences it without a check.
        std::vector<Vec2>* out = nullptr;
        void touchesMoved(const std::vector<Touch*>& ts) override {
            out->push_back(ts[0]->previousLocation());
            out->push_back(ts[0]->location());
            out->push_back(ts[0]->locationInView());
        }
    };
    auto* t = new Tracker(&journal, "t");
    t->out = &seen;
    t->autorelease();
    dispatcher().addStandardDelegate(t, 0);
    begin({{0, 10, 300}});
    move({{0, 15, 290}});
    // Locations count y upwards and view locations downwards, so in a window 320 high 290 becomes
    // 320 - 290 = 30.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 300}, {15, 290}, {15, 30}}));
}

// The button swallows the only touch, which leaves nothing for the layer in any phase. It must
// then not be called at all, rather than with an empty vector.
TEST_F(TouchDispatchTest, AnEmptySetIsNotDelivered) {
    dispatcher().addTargetedDelegate(spy("button"), 0, true);
    dispatcher().addStandardDelegate(spy("layer"), 0);
    begin({{0, 1, 1}});
    move({{0, 2, 2}});
    end({{0, 2, 2}});
    end({{9, 0, 0}});   // unknown touch: no event
    move({{9, 0, 0}});
    EXPECT_EQ(journal, (Journal{"button began 0", "button moved 0", "button ended 0"}));
}

TEST_F(TouchDispatchTest, ADelegateAddedAfterBeganNeverSeesThatTouch) {
    begin({{0, 1, 1}});
    // Later phases go to the delegates that claimed the touch when it began, and this one was not
    // there to claim it.
    dispatcher().addTargetedDelegate(spy("late"), 0, false);
    move({{0, 2, 2}});
    end({{0, 2, 2}});
    EXPECT_TRUE(journal.empty());
}

// ---- changes during a dispatch ----

TEST_F(TouchDispatchTest, ADelegateRemovedDuringADispatchGetsNoMoreCallsAndStaysAliveToItsEnd) {
    Spy* first = spy("first", false);
    Spy* second = spy("second", false);
    Spy* third = spy("third", false);
    dispatcher().addTargetedDelegate(first, 0, false);
    dispatcher().addTargetedDelegate(second, 0, false);
    dispatcher().addStandardDelegate(third, 0);
    // Without this step the autorelease pool would still hold references, and the "gone" lines
    // would not appear when the dispatch ends.
    headless().step();  // the dispatcher is the only owner now
    first->onCall = [&] {
        // removeDelegate is overloaded for the two delegate interfaces and a spy implements both,
        // so the cast picks the registration that is meant.
        dispatcher().removeDelegate(static_cast<TargetedTouchDelegate*>(second));
        dispatcher().removeDelegate(static_cast<StandardTouchDelegate*>(third));
        journal.push_back("removed");
    };
    // Two touches in one event keep the dispatch going after the removal. The expected "first
    // began 1" before both "gone" lines shows that the removed spies are skipped at once but
    // destroyed only after the last call.
    begin({{0, 1, 1}, {1, 2, 2}});
    EXPECT_EQ(journal, (Journal{"first began 0", "removed", "first began 1", "second gone", "third gone"}));
}

TEST_F(TouchDispatchTest, ADelegateAddedDuringADispatchWaitsForTheNextEvent) {
    Spy* first = spy("first", false);
    // Not registered yet, so only the pool keeps it alive until the hook adds it. A step in
    // between would free it.
    Spy* added = spy("added", false);
    dispatcher().addStandardDelegate(first, 0);
    first->onCall = [&] { dispatcher().addTargetedDelegate(added, -10, false); };
    // The newcomer is targeted with priority -10 and would go ahead of first, but it joins only
    // from the second event on.
    begin({{0, 1, 1}});
    begin({{1, 1, 1}});
    EXPECT_EQ(journal, (Journal{"first began 0", "added began 1", "first began 1"}));
}

TEST_F(TouchDispatchTest, ReRegisteringDuringADispatchKeepsTheDelegate) {
    Spy* s = spy("s", false);
    dispatcher().addStandardDelegate(s, 0);
    // Removing and adding again within its own call must neither drop the spy when the pending
    // removal is carried out nor deliver the current event to it twice.
    s->onCall = [&] {
        dispatcher().removeDelegate(static_cast<StandardTouchDelegate*>(s));
        dispatcher().addStandardDelegate(s, 0);
    };
    begin({{0, 1, 1}});
    begin({{1, 1, 1}});
    EXPECT_TRUE(dispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(s)));
    EXPECT_EQ(journal, (Journal{"s began 0", "s began 1"}));
}

TEST_F(TouchDispatchTest, DisablingCancelsHeldTouchesAfterTheDispatchInProgress) {
    Spy* button = spy("button");
    // Registered without swallowing, so the button and the layer both hold every touch and both
    // have to be told about the cancellation.
    dispatcher().addTargetedDelegate(button, 0, false);
    dispatcher().addStandardDelegate(spy("layer"), 0);
    begin({{0, 1, 1}});
    // Set after the first touch, so the hook fires while touch 1 is being delivered and two
    // touches are held.
    button->onCall = [&] {
        dispatcher().setEnabled(false);
        journal.push_back("off");
    };
    begin({{1, 1, 1}});
    begin({{2, 1, 1}});  // dropped
    // The running dispatch is completed first: the layer still gets touch 1 after "off". Then the
    // cancellations follow, one call per touch for the targeted button and one set for the layer.
    EXPECT_EQ(journal, (Journal{"button began 0", "layer began 0", "button began 1", "off", "layer began 1",
                                "button cancelled 0", "button cancelled 1", "layer cancelled 0,1"}));
    EXPECT_EQ(dispatcher().touchesDown(), 0u);
}

// ---- layers ----

// A touch layer that notes its calls; targeted when asked.
class TouchLayer : public Layer {
public:
    // The fields are filled in before touches are enabled, because registration reads the priority
    // and the callbacks write to the journal.
    static TouchLayer* create(Journal* journal, std::string name, int targetedPriority = 1) {
        auto* l = createWith<TouchLayer>();
        l->journal_ = journal;
        l->name_ = std::move(name);
        l->targetedPriority_ = targetedPriority;
        l->setTouchEnabled(true);
        return l;
    }
    void registerWithTouchDispatcher() override {
        // Zero or less selects a swallowing targeted registration with that priority. The default
        // of 1 keeps the base class behaviour, which registers the layer as a standard delegate.
        if (targetedPriority_ <= 0)
            Director::instance().touchDispatcher().addTargetedDelegate(this, targetedPriority_, true);
        else
            Layer::registerWithTouchDispatcher();
    }
    bool touchBegan(Touch*) override {
        journal_->push_back(name_ + " touchBegan");
        // Claims every touch, so together with the swallow flag a targeted layer hides it from the
        // layers behind.
        return true;
    }
    void touchesBegan(const std::vector<Touch*>&) override { journal_->push_back(name_ + " touchesBegan"); }

private:
    Journal* journal_ = nullptr;
    std::string name_;
    int targetedPriority_ = 1;
};

TEST_F(TouchDispatchTest, LayersRegisterAtEnterInEnterOrderAndLeaveAtExit) {
    Scene* scene = Scene::create();
    TouchLayer* a = TouchLayer::create(&journal, "a");
    TouchLayer* b = TouchLayer::create(&journal, "b");
    TouchLayer* panel = TouchLayer::create(&journal, "panel", 0);
    scene->addChild(b, 2);  // children enter in draw order: a registers before b
    scene->addChild(a, 1);
    scene->addChild(panel, 0);
    // Enabling touches on a layer that is not running only records the wish; the registration
    // itself waits until the scene enters.
    EXPECT_FALSE(dispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(a)));
    headless().director().run(scene);
    begin({{0, 1, 1}});
    end({{0, 1, 1}});
    EXPECT_EQ(journal, (Journal{"panel touchBegan"}));  // targeted and swallowing
    journal.clear();
    // Takes effect at once on a running layer, so the next finger reaches a and b.
    panel->setTouchEnabled(false);
    begin({{1, 1, 1}});
    EXPECT_EQ(journal, (Journal{"a touchesBegan", "b touchesBegan"}));
    journal.clear();
    // Leaving the scene must unregister the layer, or it would still be called for the next
    // finger.
    a->removeFromParent();
    begin({{2, 1, 1}});
    EXPECT_EQ(journal, (Journal{"b touchesBegan"}));
}

TEST_F(TouchDispatchTest, TouchEnabledOnARunningLayerRegistersAtOnce) {
    Scene* scene = Scene::create();
    auto* layer = TouchLayer::create(&journal, "late");
    // create() has already enabled touches, so this withdraws them before the layer enters and
    // running the scene registers nothing.
    layer->setTouchEnabled(false);
    scene->addChild(layer);
    headless().director().run(scene);
    begin({{0, 1, 1}});
    EXPECT_TRUE(journal.empty());
    layer->setTouchEnabled(true);
    // Uses a new id because finger 0 is still down, and a delegate does not receive touches that
    // began before it was registered.
    begin({{1, 1, 1}});
    EXPECT_EQ(journal, (Journal{"late touchesBegan"}));
}

}  // namespace
}  // namespace engine
