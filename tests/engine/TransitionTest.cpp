// The fade transition: timing and overlay, both scenes running, release at the end,
// input off meanwhile, and requests that collide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;

// A scene with a full-window colour layer (red channel = its id) that counts its updates,
// takes touches and the back key, and reports its lifecycle.
class MarkedScene : public Scene {
public:
    static MarkedScene* create(std::vector<std::string>* journal, int id) {
        auto* s = createWith<MarkedScene>();
        s->journal_ = journal;
        s->id_ = id;
        s->addChild(ColorLayer::create({static_cast<uint8_t>(id), 0, 0, 255}));
        s->input_ = createWith<InputLayer>();
        s->input_->owner = s;
        s->input_->setTouchEnabled(true);
        s->input_->setKeypadEnabled(true);
        s->addChild(s->input_);
        s->scheduleFrameUpdate();
        return s;
    }
    ~MarkedScene() override { log("gone"); }
    void onEnter() override {
        log("enter");
        Scene::onEnter();
    }
    void onExit() override {
        Scene::onExit();
        log("exit");
    }
    void onEnterTransitionDidFinish() override {
        log("finished");
        Scene::onEnterTransitionDidFinish();
    }
    void update(float) override { ++updates; }
    void log(const std::string& what) { journal_->push_back(what + " " + std::to_string(id_)); }

    int updates = 0;

private:
    class InputLayer : public Layer {
    public:
        void touchesBegan(const std::vector<Touch*>&) override { owner->log("began"); }
        void touchesCancelled(const std::vector<Touch*>&) override { owner->log("cancelled"); }
        void keyBackClicked() override { owner->log("back"); }
        MarkedScene* owner = nullptr;
    };
    std::vector<std::string>* journal_ = nullptr;
    int id_ = 0;
    InputLayer* input_ = nullptr;
};

class TransitionTest : public HeadlessTest {
protected:
    MarkedScene* startWith(int id) {
        MarkedScene* s = MarkedScene::create(&journal, id);
        headless().director().run(s);
        headless().step();
        journal.clear();
        return s;
    }
    // Red channel of the scene layer drawn, and the overlay's alpha.
    std::pair<int, int> drawn() {
        const auto& commands = headless().renderer().commands();
        if (commands.empty()) return {-1, -1};
        int overlay = commands.size() > 1 ? commands.back().colors[0].a : -1;
        return {commands.front().colors[0].r, overlay};
    }
    std::vector<std::string> journal;
};

struct FadeMoment {
    int framesAfterSwap;
    int scene;    // red channel of the scene drawn
    int overlay;  // overlay alpha, -1 = no overlay
};

TEST_F(TransitionTest, FadeTimingTable) {
    startWith(1);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    headless().step();  // swap point: the transition starts at t = 0
    const FadeMoment table[] = {
        {0, 1, 0},     // t = 0: outgoing, clear
        {7, 1, 119},   // t = 7/60: 255·t/0.25
        {14, 1, 238},  // just before half time
        {15, 2, 255},  // t = d/2: incoming under a full overlay
        {22, 2, 136},  // 255·(2 − 2t/d)
        {29, 2, 17},
        {30, 2, -1},   // t = d: the incoming scene alone
    };
    int at = 0;
    for (const FadeMoment& m : table) {
        headless().stepFrames(m.framesAfterSwap - at);
        at = m.framesAfterSwap;
        EXPECT_EQ(drawn(), std::make_pair(m.scene, m.overlay)) << "frame " << at;
    }
    EXPECT_FALSE(headless().director().isInTransition());
}

TEST_F(TransitionTest, BothScenesRunDuringTheFadeAndTheOutgoingOneGoesAtTheEnd) {
    MarkedScene* first = startWith(1);
    RefPtr<MarkedScene> second(MarkedScene::create(&journal, 2));
    headless().director().replace(TransitionFade::create(0.5f, second.get()));
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter 2"}));
    int firstBefore = first->updates;
    headless().stepFrames(29);
    EXPECT_EQ(first->updates, firstBefore + 29);  // still running
    EXPECT_EQ(second->updates, 29);               // started the frame after the swap
    journal.clear();
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 1", "gone 1", "finished 2"}));
    EXPECT_EQ(headless().runningScene(), second.get());
}

TEST_F(TransitionTest, InputIsOffUntilTheEndAndHeldTouchesAreCancelled) {
    startWith(1);
    headless().touches(TouchPhase::Began, {{0, 10, 10}});
    headless().backKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"began 1", "back 1"}));
    journal.clear();
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    EXPECT_EQ(journal, (std::vector<std::string>{"cancelled 1"}));
    journal.clear();
    for (int frame = 0; frame < 31; ++frame) {  // the swap, then 0.5 s
        headless().touches(TouchPhase::Began, {{1, 20, 20}});
        headless().touches(TouchPhase::Ended, {{1, 20, 20}});
        headless().backKey();
        headless().step();
    }
    // Only the lifecycle: no input reached either scene during the fade.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter 2", "exit 1", "gone 1", "finished 2"}));
    journal.clear();
    headless().touches(TouchPhase::Began, {{1, 20, 20}});
    headless().backKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"began 2", "back 2"}));
}

TEST_F(TransitionTest, TheLatestRequestBeforeTheSwapWins) {
    startWith(1);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 3)));
    headless().step();
    headless().runFor(0.5f);
    // Scene 2 was built but never entered, and released.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter 3", "gone 2", "exit 1", "gone 1", "finished 3"}));
}

TEST_F(TransitionTest, AReplaceDuringAFadeWaitsForItsEnd) {
    startWith(1);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    headless().stepFrames(10);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 3)));
    headless().stepFrames(21);
    // The first fade finishes undisturbed; the second starts at that same swap point
    // over scene 2.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter 2", "exit 1", "gone 1", "finished 2", "enter 3"}));
    EXPECT_TRUE(headless().director().isInTransition());
    EXPECT_FALSE(headless().director().isInputEnabled());
    journal.clear();
    headless().runFor(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 2", "gone 2", "finished 3"}));
    EXPECT_TRUE(headless().director().isInputEnabled());
}

TEST_F(TransitionTest, AFadeStandsStillWhileTheDirectorIsPaused) {
    startWith(1);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    headless().stepFrames(8);
    headless().director().pause();
    auto before = drawn();
    headless().stepFrames(60);
    EXPECT_EQ(drawn(), before);
    EXPECT_TRUE(headless().director().isInTransition());
    headless().director().resume();
    headless().stepFrames(22);
    EXPECT_TRUE(headless().director().isInTransition());
    headless().step();
    EXPECT_FALSE(headless().director().isInTransition());
}

TEST_F(TransitionTest, EndingMidFadeReleasesBothScenes) {
    startWith(1);
    headless().director().replace(TransitionFade::create(0.5f, MarkedScene::create(&journal, 2)));
    headless().stepFrames(5);
    journal.clear();
    headless().director().end();
    headless().step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 1", "gone 1", "exit 2", "gone 2"}));
}

}  // namespace
}  // namespace engine
