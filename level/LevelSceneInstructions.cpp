// In-level instructions: the tutorial levels' demo hand that plays scripted touches on the
// real squirrel, the level files' "Tap here" hand and the pinch-zoom offer.
#include "level/LevelScene.h"

#include <vector>

#include "engine/Actions.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "entities/Squirrel.h"
#include "level/LevelPauseMenu.h"
#include "platform/MessageBox.h"
#include "state/GameData.h"

namespace {

// The bars hang on the parent scene, and hideLightBoxAndLabels finds them again by these two tags,
// so the numbers must differ from each other and from other tags used in that scene.
constexpr int kLowerBar = 303;
constexpr int kUpperBar = 304;
constexpr int kInstructionLabel = 333;
constexpr int kSteps = 20;
// The size of the hand at rest. A press shrinks it to 1.0 and a release grows it back to this
// value.
constexpr float kHandScale = 1.75f;

// The numbers of one tutorial. Distances are kept in design points and multiplied by
// GameData.Scale where they are used; times are in seconds.
struct Demo {
    const char* label;
    engine::Vec2 startOffset;  // design points from the squirrel
    engine::Vec2 step;         // design points per step
    float stepTime;
    float pressTime;
    float releaseTime;
    float lowerBarHeight;  // design points
};

// The level number is the index into the table, so the rows must stay in the order of levels 0, 1
// and 2. Another number gives null, which the caller takes as "no demo here". The table is static,
// so the returned pointer stays valid for the Script that keeps a reference to it.
const Demo* demoFor(int level) {
    static const Demo demos[] = {
        {"How to walk", {120, 0}, {17, 2.95f}, 0.055f, 0.25f, 0.15f, 40},
        {"How to throw", {0, 0}, {10, 2.95f}, 0.065f, 0.75f, 0.75f, 60},
        {"Shoot beehives 3 times", {0, 0}, {10, 1.5f}, 0.025f, 0.25f, 0.25f, 60},
    };
    return level >= 0 && level <= 2 ? &demos[level] : nullptr;
}

const char* const kPinchZoomYes = "event_message_enable_pinchzoom_yes";
const char* const kPinchZoomNo = "event_message_enable_pinchzoom_no";

// Builds the hand's script step by step.
class Script {
public:
    Script(LevelScene* level, engine::Sprite* hand, const Demo& demo, engine::Vec2 start)
        : level_(level), hand_(hand), demo_(demo), start_(start) {}

    // Each builder method appends to the list and returns the script, so the order of a chain is
    // the order of play. Nothing moves until run() hands the list to the hand.
    Script& delay(float t) { return add(engine::Delay::create(t)); }
    Script& moveTo(engine::Vec2 p, float t) { return add(engine::MoveTo::create(t, p)); }
    // The data travels as a bare pointer, so each call must pass the object its handler casts back
    // to: the hand for the touch methods, the label for updateLabelText and hideLightBoxAndLabels.
    Script& call(void (LevelScene::*method)(engine::Node*, void*), void* data) {
        return add(engine::CallWithNodeAndData::create(level_, method, data));
    }
    // Press, touch down, drag in 20 steps, release, lift.
    Script& drag() {
        // The hand finishes shrinking before the squirrel receives the touch, so the press is seen
        // before it takes effect.
        press().began();
        const float S = GameData.Scale;
        for (int k = 1; k <= kSteps; ++k) {
            // Targets are counted from start_, not from where the hand is, so the hand has to
            // stand at start_ when a drag begins. At a scale of 1 in level 0, step 1 ends 17 right
            // and 2.95 up, and step 20 ends 340 right and 59 up. The touch call after each move
            // then reports the point just reached.
            moveTo({start_.x + k * demo_.step.x * S, start_.y + k * demo_.step.y * S}, demo_.stepTime);
            call(&LevelScene::SimulateTouchesMoved, hand_);
        }
        return release().ended();
    }
    Script& press() { return add(engine::ScaleTo::create(demo_.pressTime, 1.0f)); }
    Script& release() { return add(engine::ScaleTo::create(demo_.releaseTime, kHandScale)); }
    Script& began() { return call(&LevelScene::SimulateTouchesBegan, hand_); }
    Script& ended() { return call(&LevelScene::SimulateTouchesEnded, hand_); }
    Script& add(engine::FiniteTimeAction* action) {
        actions_.push_back(action);
        return *this;
    }
    void run() { hand_->runAction(engine::Sequence::create(actions_)); }

private:
    LevelScene* level_;
    engine::Sprite* hand_;
    const Demo& demo_;
    engine::Vec2 start_;
    std::vector<engine::FiniteTimeAction*> actions_;
};

engine::ColorLayer* blackBar(float width, float height) {
    return engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), width, height);
}

}  // namespace

// Runs after loadXML, which supplies levelNumber and the squirrel. It puts up the bars and the
// caption, then gives the hand one long script whose last step, hideLightBoxAndLabels, undoes the
// set-up.
void LevelScene::loadInLevelInstructions() {
    // Taken before zoomLayer(1.0f) below changes the scale; read later it would be 1 and the
    // player's zoom would be lost.
    zoomBeforeInstruction = scale();
    if (levelNumber == 3) {
        // Level 3 has no hand and no bars, just the question, so instructionShowing is left alone
        // on this path.
        if (!GameData.PinchZoom && GameData.Database->GetLevelTime(3) == -1) OnEnablePinchZoom();
        return;
    }
    const Demo* demo = demoFor(levelNumber);
    if (!demo) return;
    engine::Node* scene = parent();
    // The demo plays on the level's own squirrel; without one there is nothing to show.
    if (!squirrel || !squirrel->body || !scene) {
        engine::log("Level %d has no squirrel; its instruction demo is skipped", levelNumber);
        return;
    }

    // Stays set for the whole script; hideLightBoxAndLabels clears it at the end.
    instructionShowing = true;
    zoomLayer(1.0f);
    const float S = GameData.Scale;
    const float ptm = GameData.PtmRatio;
    const b2Vec2 body = squirrel->GetPosition();
    // The physics body counts in its own units, and the ratio turns them into layer points. With a
    // ratio of 32, a body at 3 stands at 96.
    const engine::Vec2 squirrelAt{body.x * ptm, body.y * ptm};

    engine::Size window = windowSize;
    // The layer's own size may not be set yet; without the director's size the bars would have no
    // width.
    if (window.width <= 0 || window.height <= 0) window = engine::Director::instance().windowSize();
    const float W = window.width, H = window.height;
    // The height is cut to a whole number: 40 at a scale of 1.33 is 53.2 and becomes 53.
    engine::ColorLayer* lower = blackBar(W, static_cast<float>(static_cast<int>(demo->lowerBarHeight * S)));
    lower->setPosition({0, 0});
    scene->addChild(lower, 100, kLowerBar);
    engine::ColorLayer* upper = blackBar(W, static_cast<float>(static_cast<int>(60 * S)));
    upper->setPosition({0, H - 60 * S});
    scene->addChild(upper, 100, kUpperBar);
    engine::BitmapLabel* label = engine::BitmapLabel::create(demo->label, GameData.GetFontPath(eFontMedium));
    label->setScale(0.8f);
    label->setPosition({W / 2, H - 25 * S});
    // The order 999 keeps the caption above the upper bar at 100. Its position, 25 design points
    // below the top, falls inside that bar's 60.
    scene->addChild(label, 999, kInstructionLabel);

    const engine::Vec2 start{squirrelAt.x + demo->startOffset.x * S, squirrelAt.y + demo->startOffset.y * S};
    engine::Sprite* hand = engine::Sprite::createOrEmpty(GameData.getResourcePath("hand.png"));
    // Anchoring at the top left corner makes that corner the hand's position, and so the point the
    // touch methods report to the squirrel.
    hand->setAnchorPoint({0, 1});
    hand->setScale(kHandScale);
    hand->setPosition(start);
    // The hand belongs to this layer, unlike the bars and the caption, because its position is
    // worked out in the same coordinates as the squirrel's.
    addChild(hand, 100);

    Script script(this, hand, *demo, start);
    switch (levelNumber) {
    case 0:
        script.delay(1.5f).drag();
        script.delay(0.5f).call(&LevelScene::updateLabelText, label).delay(1);
        // The target is a fixed place in the level, not an offset from the squirrel. Touch down
        // and touch up arrive at the same point with no move between them, which makes this a tap
        // and not a drag.
        script.moveTo({608 * S, 250 * S}, 1).press().began().release().ended();
        script.delay(1);
        break;
    case 1:
        script.delay(1).drag();
        // The hand must return first, as the second drag counts its targets from the same start.
        script.moveTo(start, 1).drag();
        break;
    // This is level 2, since demoFor has turned away the numbers above it. The three drags match
    // the caption's three shots.
    default:
        script.delay(1).drag();
        script.moveTo(start, 0.5f).drag();
        script.moveTo(start, 0.5f).drag();
        break;
    }
    // The clean-up has to stay last: it restores the zoom and clears instructionShowing, which
    // would disturb a script still playing.
    script.add(engine::FadeOut::create(0.5f)).call(&LevelScene::hideLightBoxAndLabels, label).run();
}

// This and the next two methods put the hand's current position in place of a finger's, in layer
// coordinates. They do nothing without a squirrel.
void LevelScene::SimulateTouchesBegan(engine::Node*, void* data) {
    if (squirrel && data) squirrel->touchesBegan(static_cast<engine::Node*>(data)->position());
}

void LevelScene::SimulateTouchesMoved(engine::Node*, void* data) {
    if (squirrel && data) squirrel->touchesMoved(static_cast<engine::Node*>(data)->position());
}

void LevelScene::SimulateTouchesEnded(engine::Node*, void* data) {
    if (squirrel && data) squirrel->touchesEnded(static_cast<engine::Node*>(data)->position());
}

void LevelScene::updateLabelText(engine::Node*, void* data) {
    if (auto* label = static_cast<engine::BitmapLabel*>(data)) label->setString("How to Jump");
}

// The bars are looked up by tag because the script passes just the label. They and the label fade
// over one second and stay in the scene, while the zoom is restored at once.
void LevelScene::hideLightBoxAndLabels(engine::Node*, void* data) {
    engine::Node* scene = parent();
    for (int tag : {kLowerBar, kUpperBar})
        if (engine::Node* bar = scene ? scene->childByTag(tag) : nullptr) bar->runAction(engine::FadeOut::create(1));
    if (auto* label = static_cast<engine::Node*>(data)) label->runAction(engine::FadeOut::create(1));
    instructionShowing = false;
    zoomLayer(zoomBeforeInstruction);
    acornAmmo += 10;
}

// Takes the file's design points and a full picture path, as loadXML passes them. If the picture
// cannot be loaded, the caption is left out too.
void LevelScene::addHand(float x, float y, std::string image) {
    engine::Sprite* hand = engine::Sprite::create(image);
    if (!hand) return;
    const float S = GameData.Scale;
    const engine::Vec2 at{x * S, y * S};
    hand->setAnchorPoint({0, 1});
    hand->setPosition(at);
    // Hand and caption start invisible and share the same 3.5 second delay and one second fade, so
    // they appear together.
    hand->setOpacity(0);
    addChild(hand, 100);

    // The caption stands over the point the hand taps.
    engine::BitmapLabel* label = engine::BitmapLabel::create("Tap here", GameData.GetFontPath(eFontSmall));
    // An anchor outside the label pushes it away from the point. For a label 100 wide and 20 high,
    // the left edge lies 32 left of the tap point and the bottom edge 24 above it.
    label->setAnchorPoint({0.32f, -1.2f});
    label->setPosition(at);
    label->setOpacity(0);
    addChild(label, 0);

    // One beat lasts 0.5 + 0.5 + 1.5 = 2.5 seconds, so 10000 repeats run for almost seven hours,
    // longer than a level is likely to stay open.
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.85f), engine::ScaleTo::create(0.5f, 1),
                                           engine::Delay::create(1.5f));
    hand->runAction(engine::Sequence::create(engine::Delay::create(3.5f), engine::FadeIn::create(1),
                                             engine::Repeat::create(pulse, 10000)));
    label->runAction(engine::Sequence::create(engine::Delay::create(3.5f), engine::FadeIn::create(1)));
}

void LevelScene::OnEnablePinchZoom() {
    MessageBoxEx("Would you like to enable Pinch Zoom?", "Enable Pinch Zoom", kPinchZoomYes, kPinchZoomNo);
}

void LevelScene::OnEnablePinchZoomYes(engine::Ref*) {
    // The answer may come while the frame is busy; the switch turns on in a later frame.
    // Only "on": a second scene or an earlier answer must not turn it back off.
    runAction(engine::Sequence::create(engine::Call::create(this, [this] {
        // The setting is tested when the action runs, not when the answer arrives, so a change
        // made in between is respected.
        if (!GameData.PinchZoom) setPinchZoom(*this, true);
    })));
}

// Nothing is stored for a refusal, so the setting stays as it was and level 3 can ask again while
// its two conditions hold.
void LevelScene::OnEnablePinchZoomNo(engine::Ref*) {}
