// In-level instructions: the tutorial overlays with the demo hand driving the real squirrel,
// the pinch-zoom offer of level 3 answered through the dialog, and a level file's hand.
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "tests/level/PlayExtrasTestSupport.h"
#include "tests/level/SquirrelTestSupport.h"

namespace level_test {
namespace {

class InstructionDemoTest : public PlayExtrasTest {
protected:
    void SetUp() override {
        PlayExtrasTest::SetUp();
        squirrel_test::writeSquirrelPictures(assets_);
    }
    // The level number decides which instruction appears. Without the squirrel the level body is
    // empty.
    LevelScene* tutorial(int number, bool withSquirrel = true) {
        const std::string body = withSquirrel ? squirrel_test::squirrelAt(100, 60) : "";
        return startLevelText(levelXml(body, number, 1000, 600));
    }
    // Looks at direct children of the level and returns the first match, or null. It finds the
    // tutorial's hand and a level file's hand alike, as both sit at z-order 100 with the same
    // picture.
    engine::Sprite* demoHand() const {
        for (engine::Node* child : level_->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->zOrder() == 100 && s->textureName().find("hand.png") != std::string::npos)
                return s;
        return nullptr;
    }
    // The answer comes as the platform would post it: at the start of a frame.
    void answer(bool yes) {
        // Answering just queues the reply; the next line delivers it. The ASSERT also catches a
        // test that answers when no question is open.
        ASSERT_TRUE(dialogs_.answer(yes));
        engine::Dialogs::postPendingAnswers();
    }
};

struct DemoCase {
    int level;
    const char* label;
    int lowerBar;
    float lasts;  // seconds until the overlay starts to fade
};

// Plays each overlay from start to fade. The stored zoom of 0.8 is kept in zoomBeforeInstruction
// while the demo runs at 1, and comes back when it ends.
TEST_F(InstructionDemoTest, TutorialOverlayRunsAndEnds) {
    const DemoCase cases[] = {
        {0, "How to walk", 40, 7.4f},
        {1, "How to throw", 60, 8.1f},
        {2, "Shoot beehives 3 times", 60, 5.5f},
    };
    for (const DemoCase& c : cases) {
        SCOPED_TRACE(c.level);
        GameData.Database->SetVarAsFloat("scale", 0.8f);
        LevelScene* level = tutorial(c.level);
        ASSERT_NE(level->squirrel, nullptr);
        EXPECT_TRUE(level->instructionShowing);
        EXPECT_FLOAT_EQ(level->zoomBeforeInstruction, 0.8f);
        EXPECT_FLOAT_EQ(level->scale(), 1.0f);

        auto* lower = dynamic_cast<engine::ColorLayer*>(hud(303));
        auto* upper = dynamic_cast<engine::ColorLayer*>(hud(304));
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(lower->zOrder(), 100);
        EXPECT_EQ(lower->contentSize(), engine::Size(480, static_cast<float>(c.lowerBar)));
        EXPECT_EQ(lower->position(), engine::Vec2(0, 0));
        EXPECT_EQ(upper->contentSize(), engine::Size(480, 60));
        // The upper bar touches the top of the window: 260 + 60 = 320.
        EXPECT_EQ(upper->position(), engine::Vec2(0, 260));
        EXPECT_EQ(text(333), c.label);
        EXPECT_EQ(hud(333)->zOrder(), 999);
        EXPECT_EQ(hud(333)->position(), engine::Vec2(240, 295));

        engine::Sprite* hand = demoHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->anchorPoint(), engine::Vec2(0, 1));
        EXPECT_FLOAT_EQ(hand->scale(), 1.75f);

        const int ammo = level->acornAmmo;
        // The two runs bracket the end within 0.2 s: for level 0 the overlay still shows at 7.3 s
        // and is over at 7.5 s.
        headless().runFor(c.lasts - 0.1f);
        EXPECT_TRUE(level->instructionShowing);
        headless().runFor(0.2f);
        EXPECT_FALSE(level->instructionShowing);
        EXPECT_FLOAT_EQ(level->scale(), 0.8f);
        // The demo may spend acorns, so the count is checked as a range: at least 10 at the end,
        // and at most 10 more than at the start.
        EXPECT_GE(level->acornAmmo, 10);
        EXPECT_LE(level->acornAmmo, ammo + 10);
        headless().runFor(1.1f);
        // After the fade the nodes are still there, merely transparent, which is why the pointers
        // taken earlier can be read.
        EXPECT_EQ(lower->opacity(), 0);
        EXPECT_EQ(upper->opacity(), 0);
        EXPECT_EQ(hud(333)->opacity(), 0);
        EXPECT_EQ(hand->opacity(), 0);

        // The old level is let go before the director is reset, so the next case starts its own
        // from scratch.
        level_ = nullptr;
        engine::Director::instance().reset();
    }
}

TEST_F(InstructionDemoTest, WalkDemoSwitchesToTheJumpTitleAndMovesTheSquirrel) {
    LevelScene* level = tutorial(0);
    const float startX = level->squirrel->position().x;
    // The title changes between 3.4 s and 3.6 s.
    headless().runFor(3.4f);
    EXPECT_EQ(text(333), "How to walk");
    headless().runFor(0.2f);
    EXPECT_EQ(text(333), "How to Jump");
    // The scripted drag away from the squirrel made it walk.
    EXPECT_GT(level->squirrel->position().x, startX + 5);
}

TEST_F(InstructionDemoTest, HandPointsAreFixedAtTheStart) {
    LevelScene* level = tutorial(1);
    const b2Vec2 body = level->squirrel->body->GetPosition();
    // The body's position is in physics units, at 32 points each.
    const engine::Vec2 start{body.x * 32, body.y * 32};
    engine::Sprite* hand = demoHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->position(), start);
    // After the delay, the press and the 20 steps: 20 x (10, 2.95) further.
    headless().runFor(1 + 0.75f + 20 * 0.065f + 0.02f);
    // 20 × 10 = 200 across and 20 × 2.95 = 59 up, reached about 3.07 s in. The comparison uses the
    // point read at the start, so a hand that followed the moving squirrel would fail.
    EXPECT_NEAR(hand->position().x, start.x + 200, 1e-3);
    EXPECT_NEAR(hand->position().y, start.y + 59, 1e-3);
    // The second throw starts from the same point.
    headless().runFor(0.75f + 1);
    EXPECT_NEAR(hand->position().x, start.x, 1e-3);
    EXPECT_NEAR(hand->position().y, start.y, 1e-3);
}

TEST_F(InstructionDemoTest, TutorialWithoutSquirrelShowsNoDemo) {
    LevelScene* level = tutorial(0, false);
    EXPECT_FALSE(level->instructionShowing);
    EXPECT_EQ(hud(303), nullptr);
    EXPECT_EQ(hud(333), nullptr);
    // Level 0's overlay would have ended by 7.4 s, so 8 s also shows that no acorns are handed out
    // at the end of a demo that never began.
    headless().runFor(8);
    EXPECT_EQ(level->acornAmmo, 0);
}

TEST_F(InstructionDemoTest, OtherLevelsShowNothing) {
    LevelScene* level = tutorial(5);
    EXPECT_FALSE(level->instructionShowing);
    EXPECT_EQ(hud(303), nullptr);
    EXPECT_TRUE(dialogs_.requests().empty());
}

TEST_F(InstructionDemoTest, PinchZoomOfferAnsweredYesSwitchesItOnAFrameLater) {
    LevelScene* level = tutorial(3);
    EXPECT_FALSE(level->instructionShowing);
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    const engine::DialogRequest& question = dialogs_.requests()[0];
    EXPECT_EQ(question.title, "Enable Pinch Zoom");
    EXPECT_EQ(question.message, "Would you like to enable Pinch Zoom?");
    EXPECT_EQ(question.yesName, "event_message_enable_pinchzoom_yes");
    EXPECT_EQ(question.noName, "event_message_enable_pinchzoom_no");

    // The question stays open while frames go by.
    step(10);
    answer(true);
    // Delivering the answer does not change the setting yet; the next frame does.
    EXPECT_FALSE(GameData.PinchZoom);
    step();
    EXPECT_TRUE(GameData.PinchZoom);
    EXPECT_EQ(storedBool("pinch_zoom"), 1);
    EXPECT_EQ(labelText(engine::test::findByTagPath(level->parent(), {716, 717, 718})), "X");
}

// Yes has to set the option, not flip it: a toggle would switch off what the player had just
// switched on.
TEST_F(InstructionDemoTest, YesKeepsPinchZoomOnWhenItIsAlreadyOn) {
    LevelScene* level = tutorial(3);
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    // Switched on in the pause menu while the question was open.
    level->onTogglePinchZoom(nullptr);
    ASSERT_TRUE(GameData.PinchZoom);
    answer(true);
    step();
    EXPECT_TRUE(GameData.PinchZoom);
    EXPECT_EQ(storedBool("pinch_zoom"), 1);
    EXPECT_EQ(labelText(engine::test::findByTagPath(level->parent(), {716, 717, 718})), "X");
}

TEST_F(InstructionDemoTest, PinchZoomOfferAnsweredNoChangesNothing) {
    tutorial(3);
    answer(false);
    step(2);
    EXPECT_FALSE(GameData.PinchZoom);
    // Still −1, where Yes would have stored 1.
    EXPECT_EQ(storedBool("pinch_zoom"), -1);
}

// Either condition alone suppresses the offer, so they are tried one at a time: first the option
// on, then the option off with a stored result for level 3.
TEST_F(InstructionDemoTest, NoOfferWhenPinchZoomIsOnOrLevelThreeWasPlayed) {
    GameData.PinchZoom = true;
    tutorial(3);
    EXPECT_TRUE(dialogs_.requests().empty());
    level_ = nullptr;
    engine::Director::instance().reset();

    GameData.PinchZoom = false;
    GameData.Database->SetLevelData(3, 42, 0, 0, 0, 0);
    tutorial(3);
    EXPECT_TRUE(dialogs_.requests().empty());
}

TEST_F(InstructionDemoTest, LevelFileHandFadesInAndPulses) {
    LevelScene* level = startLevelText(levelXml("<hand x=\"100\" y=\"200\" image=\"hand.png\"/>"));
    engine::Sprite* hand = demoHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->position(), engine::Vec2(100, 200));
    EXPECT_EQ(hand->anchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(hand->opacity(), 0);
    // The level file gives no text for its hand, so this label comes from the level code and is
    // found by its words.
    engine::Node* label = engine::test::findFirst(level, [](engine::Node* n) { return labelText(n) == "Tap here"; });
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.32f, -1.2f));
    EXPECT_EQ(label->opacity(), 0);

    // The fade lies between 3.4 s, when the hand is still invisible, and 4.6 s, when hand and
    // label are fully opaque.
    headless().runFor(3.4f);
    EXPECT_EQ(hand->opacity(), 0);
    headless().runFor(1.2f);
    EXPECT_EQ(hand->opacity(), 255);
    EXPECT_EQ(label->opacity(), 255);
    headless().runFor(0.45f);
    // At about 5.05 s the pulse has shrunk the hand below 0.9.
    EXPECT_LT(hand->scale(), 0.9f);
}

}  // namespace
}  // namespace level_test
