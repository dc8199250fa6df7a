// Director rules: the frame order, scene replacement, pause, loop, end, window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UrlOpener.h"
#include "engine/View.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;

// A scene that reports its lifecycle and its destructor.
class JournalScene : public Scene {
public:
    // The journal is borrowed, not copied, and even the destructor writes to it, so the vector has
    // to outlive the scene.
    static JournalScene* create(std::vector<std::string>* journal, std::string name) {
        auto* s = createWith<JournalScene>();
        s->journal_ = journal;
        s->name_ = std::move(name);
        return s;
    }
    ~JournalScene() override { journal_->push_back("gone " + name_); }
    // The entry is written before the base class enters, and onExit writes its own after the base
    // class has exited, so the two entries bracket whatever the base does in between.
    void onEnter() override {
        journal_->push_back("enter " + name_);
        Scene::onEnter();
    }
    void onExit() override {
        Scene::onExit();
        journal_->push_back("exit " + name_);
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("finished " + name_);
        Scene::onEnterTransitionDidFinish();
    }
    void update(float dt) override {
        journal_->push_back("update " + name_);
        dts.push_back(dt);
    }
    // Holds one entry per update call, in order, so a test can compare the whole run of dt values
    // at once.
    std::vector<float> dts;

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class DirectorTest : public HeadlessTest {
protected:
    std::vector<std::string> journal;
};

// ---- frame order ----

TEST_F(DirectorTest, AnActionsClosingCallIsSeenByTheSameFramesUpdate) {
    // The flash pattern: a fade ends with a call that restores full opacity; the frame
    // update must already see 255 in the frame the call fires.
    class Watcher : public Layer {
    public:
        // Samples the opacity at the moment of the update, which shows how far the actions had got
        // by then.
        void update(float) override { seen.push_back(opacity()); }
        std::vector<int> seen;
    };
    Scene* scene = Scene::create();
    auto* layer = createWith<Watcher>();
    scene->addChild(layer);
    headless().director().run(scene);
    layer->setOpacity(255);
    layer->scheduleFrameUpdate();
    // Three frames of 1/60 s take 255 down by 85 each: 170, 85, 0. The 0 is never recorded,
    // because the sequence goes on to its call within the same step that ends the fade.
    layer->runAction(Sequence::create(FadeTo::create(3.0f / 60, 0),
                                      CallWithNode::create([](Node* n) { n->setOpacity(255); })));
    headless().stepFrames(4);
    ASSERT_EQ(layer->seen.size(), 4u);
    EXPECT_EQ(layer->seen[0], 170);
    EXPECT_EQ(layer->seen[1], 85);
    EXPECT_EQ(layer->seen[2], 255);  // the fade reached 0 and the call fired in this step
    EXPECT_EQ(layer->seen[3], 255);
}

TEST_F(DirectorTest, ActionsStepBeforeUpdatesBeforeTimers) {
    JournalScene* s = JournalScene::create(&journal, "s");
    headless().director().run(s);
    // The update and the timer are registered before the action, yet the action is expected first.
    // The order therefore comes from the director's frame and not from the order of registration.
    s->scheduleFrameUpdate();
    s->schedule([&](float) { journal.push_back("timer"); }, 0, "t");
    // The delay of 1 s keeps the endless repeat from reaching its call a second time within the
    // single step below.
    s->runAction(RepeatForever::create(Sequence::create(
        Call::create([&] { journal.push_back("action"); }), Delay::create(1))));
    // run enters the scene at once, so its entries are dropped here and the journal holds one
    // step's work only.
    journal.clear();
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"action", "update s", "timer"}));
}

TEST_F(DirectorTest, PoolIsDrainedAtTheEndOfEveryStep) {
    // Other objects may already be alive, so the test compares against this count and not against
    // zero.
    long before = Ref::liveObjects();
    Node::create();
    Node* twice = Node::create();
    // Creation leaves one reference with one pending release. This retain makes two references and
    // the next line adds the second pending release, so the drain takes the count to zero.
    twice->retain();
    twice->autorelease();  // two pending releases, both drained
    Node* kept = Node::create();
    // One reference from creation plus two retains makes three. The drain takes one away, so the
    // node survives the step until the two releases at the end free it.
    kept->retain();
    kept->retain();
    EXPECT_EQ(Ref::liveObjects(), before + 3);
    headless().step();
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    kept->release();
    kept->release();
}

// ---- replacing scenes ----

TEST_F(DirectorTest, ReplaceWaitsForTheSwapPointAndTheLatestRequestWins) {
    headless().director().run(JournalScene::create(&journal, "a"));
    headless().step();
    journal.clear();
    headless().director().replace(JournalScene::create(&journal, "b"));
    // Dropping b as the pending scene does not free it, since its autoreleased reference is still
    // pending. That is why "gone b" comes last, after c has entered.
    headless().director().replace(JournalScene::create(&journal, "c"));
    EXPECT_EQ(headless().director().pendingScene() != nullptr, true);
    EXPECT_TRUE(journal.empty());
    headless().step();
    // a was exited and freed at the swap point; b was never entered and goes with the pool.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "gone a", "enter c", "finished c", "gone b"}));
    EXPECT_EQ(test::typeName(headless().runningScene()), "engine::(anonymous namespace)::JournalScene");
}

TEST_F(DirectorTest, InputIsOffFromAReplaceRequestToItsSwap) {
    headless().director().run(Scene::create());
    headless().step();
    EXPECT_TRUE(headless().director().isInputEnabled());
    headless().director().replace(Scene::create());
    // Input goes off inside replace itself, before any step has run, and the step that swaps the
    // scenes turns it on again.
    EXPECT_FALSE(headless().director().isInputEnabled());
    headless().step();
    EXPECT_TRUE(headless().director().isInputEnabled());
}

TEST_F(DirectorTest, PauseHoldsActionsAndUpdatesAndAReplaceRunsAfterResume) {
    JournalScene* a = JournalScene::create(&journal, "a");
    headless().director().run(a);
    a->scheduleFrameUpdate();
    Node* mover = Node::create();
    a->addChild(mover);
    mover->runAction(MoveBy::create(1, {60, 0}));
    headless().step();
    headless().director().pause();
    // The first step moved the node about 1 of its 60 units, so the pause catches a move in
    // progress. If actions still ran, three more steps would shift it visibly.
    Vec2 at = mover->position();
    journal.clear();
    headless().stepFrames(3);
    EXPECT_EQ(mover->position(), at);
    EXPECT_TRUE(journal.empty());

    JournalScene* b = JournalScene::create(&journal, "b");
    // Scheduled before b is running. The request must survive the paused swap and take effect
    // after resume.
    b->scheduleFrameUpdate();
    headless().director().replace(b);
    headless().step();
    // Swapped at the swap point even while paused, but nothing runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "gone a", "enter b", "finished b"}));
    journal.clear();
    headless().director().resume();
    headless().step();
    // Exactly one update: the steps spent paused are not made up for.
    EXPECT_EQ(journal, (std::vector<std::string>{"update b"}));
}

// ---- loop, dt, end ----

TEST_F(DirectorTest, MeasuredFramesGetDtZeroAfterRunAndAfterStartLoop) {
    JournalScene* s = JournalScene::create(&journal, "s");
    headless().director().run(s);
    s->scheduleFrameUpdate();
    Director& d = headless().director();
    d.tick(0.5f);   // first frame after run
    d.tick(0.02f);
    d.tick(0.3f);   // long frames are passed through unchanged
    // A stopped loop ignores tick altogether: the frame count stays put and the 0.02 passed next
    // never reaches dts.
    d.stopLoop();
    long frames = d.frameCount();
    d.tick(0.02f);  // no frames while stopped
    EXPECT_EQ(d.frameCount(), frames);
    d.startLoop();
    d.tick(12.0f);  // the whole time in the background: not one giant step
    d.tick(0.016f);
    // The measured 0.5 and 12 both arrive as 0, being the first ticks after run and after
    // startLoop. The other values pass through untouched, so exact float comparison works.
    EXPECT_EQ(s->dts, (std::vector<float>{0.0f, 0.02f, 0.3f, 0.0f, 0.016f}));
    // Stepped frames use their dt as given.
    headless().step(0.25f);
    EXPECT_EQ(s->dts.back(), 0.25f);
}

TEST_F(DirectorTest, EndFinishesTheFrameThenExitsAndReleasesTheScene) {
    JournalScene* s = JournalScene::create(&journal, "s");
    headless().director().run(s);
    headless().step();
    journal.clear();
    headless().director().end();
    // end only makes a request. The scene keeps running until the next step has drawn its frame,
    // then it exits and is released.
    EXPECT_FALSE(headless().director().hasEnded());
    long drawn = headless().renderer().framesDrawn();
    headless().step();
    EXPECT_EQ(headless().renderer().framesDrawn(), drawn + 1);
    EXPECT_TRUE(headless().director().hasEnded());
    EXPECT_EQ(headless().runningScene(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit s", "gone s"}));
}

TEST_F(DirectorTest, WindowSizeIsTheViewsAndContentScaleLeavesItAlone) {
    Director& d = headless().director();
    EXPECT_EQ(d.windowSize(), Size(480, 320));
    View::shared().setFrameSize(1024, 768);
    d.setContentScaleFactor(2.133333f);
    EXPECT_EQ(d.windowSize(), Size(1024, 768));
    EXPECT_FLOAT_EQ(d.contentScaleFactor(), 2.133333f);
    // The view counts y from the top and the window from the bottom: 768 − 700 = 68. The content
    // scale factor plays no part.
    EXPECT_EQ(d.viewToWindow({10, 700}), Vec2(10, 68));
    d.setShowStats(true);
    EXPECT_TRUE(d.showStats());
    d.setFrameInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d.frameInterval(), 1.0 / 30);
}

TEST_F(DirectorTest, TheOverlayIsDrawnOverEveryRunningSceneAndTakesNoTouches) {
    Director& d = headless().director();
    auto* scene = Scene::create();
    scene->addChild(ColorLayer::create({10, 20, 30, 255}));
    d.run(scene);
    RefPtr<ColorLayer> overlay(ColorLayer::create({200, 100, 50, 128}, 40, 30));
    d.setOverlay(overlay.get());
    for (int swap = 0; swap < 2; ++swap) {
        SCOPED_TRACE(swap);
        headless().step();
        const auto commands = headless().renderer().commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].colors[0], Color4B(10, 20, 30, 255));
        EXPECT_EQ(commands[1].colors[0], Color4B(200, 100, 50, 128)) << "drawn last, over the scene";
        d.replace(Scene::create());
        headless().step();
        auto* next = Scene::create();
        next->addChild(ColorLayer::create({10, 20, 30, 255}));
        d.replace(next);
        headless().step();
    }
    EXPECT_FALSE(overlay->isRunning()) << "never entered: no actions, no touches";
    d.reset();
    EXPECT_EQ(d.overlay(), nullptr);
}

TEST_F(DirectorTest, ApplicationLaunchesOnceAndHandsLinksToTheOpener) {
    struct App : Application {
        int launches = 0;
        bool applicationDidFinishLaunching() override {
            ++launches;
            return true;
        }
    } app;
    // Constructing the application is enough to make it the shared one; run has not been called
    // yet.
    EXPECT_EQ(Application::shared(), &app);
    EXPECT_TRUE(app.run());
    // The second run returns false without calling the launch hook, so launches stays at 1.
    EXPECT_FALSE(app.run());
    EXPECT_EQ(app.launches, 1);
    // The list of opened links is static and outlives a test, so it is emptied before and after
    // use.
    UrlOpener::clearOpened();
    app.openURL("https://example.org/a?b=c;d");
    ASSERT_EQ(UrlOpener::opened().size(), 1u);
    EXPECT_EQ(UrlOpener::opened()[0], "https://example.org/a?b=c;d");
    UrlOpener::clearOpened();
}

}  // namespace
}  // namespace engine
