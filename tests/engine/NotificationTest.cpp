/*
 * Checks the delivery rules of the notification center through its shared instance: who is called,
 * in which order, and what a post does when callbacks change the registrations while it runs. The
 * callbacks append to got_ or to a list local to the test, and the tests compare that record with
 * the expected calls. Since the center is shared by the whole process, the fixture resets it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NotificationCenter.h"
#include "engine/String.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

// log must point at a live vector before the first notification, because onAnswer uses it without
// a check.
struct Watcher : Ref {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onAnswer(Ref*) { log->push_back(name); }
};

class Notifications : public ::testing::Test {
protected:
    void SetUp() override { center().reset(); }
    // The callbacks capture the fixture and test locals by reference, so none may stay registered
    // after the test.
    void TearDown() override {
        center().reset();
        engine::AutoreleasePool::instance().drain();
    }
    static NotificationCenter& center() { return NotificationCenter::instance(); }
    std::vector<std::string> got_;
    int a_ = 0, b_ = 0, c_ = 0, d_ = 0;  // observer identities
};

TEST_F(Notifications, DeliversInRegistrationOrderOnlyToTheNamedObservers) {
    center().addObserver(&b_, "yes", [&](Ref*) { got_.push_back("b"); });
    center().addObserver(&a_, "yes", [&](Ref*) { got_.push_back("a"); });
    center().addObserver(&c_, "no", [&](Ref*) { got_.push_back("c"); });
    center().post("yes");
    EXPECT_EQ(got_, (std::vector<std::string>{"b", "a"}));
    center().post("unknown");
    EXPECT_EQ(got_.size(), 2u);
}

TEST_F(Notifications, ADuplicateRegistrationIsKeptOnce) {
    center().addObserver(&a_, "yes", [&](Ref*) { got_.push_back("first"); });
    // Observer and name together identify a registration. The second callback under the same pair
    // is dropped and does not replace the first, while the same observer under "no" counts as a
    // separate entry.
    center().addObserver(&a_, "yes", [&](Ref*) { got_.push_back("second"); });
    center().addObserver(&a_, "no", [&](Ref*) { got_.push_back("no"); });
    EXPECT_EQ(center().observerCount("yes"), 1u);
    center().post("yes");
    EXPECT_EQ(got_, (std::vector<std::string>{"first"}));
}

TEST_F(Notifications, PostWorksOnASnapshot) {
    // a removes c (before its turn) and adds a newcomer; b removes itself.
    center().addObserver(&a_, "n", [&](Ref*) {
        got_.push_back("a");
        center().removeObserver(&c_, "n");
        center().addObserver(&d_, "n", [&](Ref*) { got_.push_back("new"); });
    });
    center().addObserver(&b_, "n", [&](Ref*) {
        got_.push_back("b");
        center().removeAllObservers(&b_);
    });
    center().addObserver(&c_, "n", [&](Ref*) { got_.push_back("c"); });
    center().post("n");
    EXPECT_EQ(got_, (std::vector<std::string>{"a", "b"}));
    got_.clear();
    center().post("n");
    // The newcomer was registered during the first post and gets its turn now. Callback a adds it
    // again in this post, but that is a duplicate, so "new" appears once.
    EXPECT_EQ(got_, (std::vector<std::string>{"a", "new"}));
}

TEST_F(Notifications, AnObserverDestroyedDuringAPostIsNotCalled) {
    std::vector<std::string> log;
    // A new object starts with one reference, so the single release in the callback below destroys
    // it.
    auto* victim = new Watcher;
    victim->log = &log;
    victim->name = "victim";
    // Registered before the victim, so this callback runs while the victim still waits for its
    // turn in the same post.
    center().addObserver(&a_, "n", [&](Ref*) {
        // Observers remove themselves before they go.
        center().removeAllObservers(victim);
        victim->release();
    });
    center().addObserver(victim, &Watcher::onAnswer, "n");
    center().post("n");
    EXPECT_TRUE(log.empty());
}

TEST_F(Notifications, SenderFilterAndObjectPassing) {
    Ref* mine = engine::String::create("mine");
    Ref* other = engine::String::create("other");
    std::vector<Ref*> anyGot, filteredGot;
    center().addObserver(&a_, "n", [&](Ref* o) { anyGot.push_back(o); });
    // The last argument limits b to posts whose sender is mine. A post without a sender reaches
    // only the unfiltered observer, as nullptr.
    center().addObserver(&b_, "n", [&](Ref* o) { filteredGot.push_back(o); }, mine);
    center().post("n", mine);
    center().post("n", other);
    center().post("n");
    EXPECT_EQ(anyGot, (std::vector<Ref*>{mine, other, nullptr}));
    EXPECT_EQ(filteredGot, (std::vector<Ref*>{mine}));
}

TEST_F(Notifications, MemberFunctionFormAndRemoval) {
    std::vector<std::string> log;
    Watcher w;
    w.log = &log;
    w.name = "w";
    center().addObserver(&w, &Watcher::onAnswer, "yes");
    center().addObserver(&w, &Watcher::onAnswer, "no");
    center().post("yes");
    center().removeObserver(&w, "yes");
    center().post("yes");
    center().post("no");
    // One entry comes from the first "yes" and one from "no". The second "yes" finds nobody, since
    // removeObserver took away that name alone.
    EXPECT_EQ(log, (std::vector<std::string>{"w", "w"}));
    // The result is the number of registrations removed. Only "no" is left by now, hence 1.
    EXPECT_EQ(center().removeAllObservers(&w), 1u);
    EXPECT_FALSE(center().hasObserver(&w, "no"));
}

TEST_F(Notifications, RecorderKeepsPostedNames) {
    center().setRecording(true);
    center().post("yes");
    center().post("noAnswer");
    EXPECT_EQ(center().posted(), (std::vector<std::string>{"yes", "noAnswer"}));
    // Once recording is off the list reads empty: the two earlier names are gone and "later" is
    // not added.
    center().setRecording(false);
    center().post("later");
    EXPECT_TRUE(center().posted().empty());
}

}  // namespace
