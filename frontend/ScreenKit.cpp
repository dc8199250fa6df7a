/*
 * Assembles menu screens from small routines that create engine nodes, place them and mostly
 * attach them to a parent the caller passes in. Design distances are multiplied by the current
 * Scale and window positions come from the director, so a finished screen holds the values of the
 * moment it was built. Picture helpers rest on makePicture, whose result is used without a null
 * check, while menu items may be null and are skipped. Where nodes share a z, the order of adding
 * decides what is drawn on top. Decor creatures are made first, attached by the caller, and then
 * set going by one of the run routines.
 */
#include "frontend/ScreenKit.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

namespace {

engine::Size window() { return engine::Director::instance().windowSize(); }
// Read afresh on each call, so a later change of Scale affects new nodes but not those already
// placed.
float s() { return GameData.Scale; }

constexpr engine::Color4B kSkyTop{30, 156, 215, 255};
// Both bands use this colour where they meet, so no seam shows at 0.4 of the window height.
constexpr engine::Color4B kSkyMiddle{82, 179, 224, 255};
constexpr engine::Color4B kSkyBottom{244, 250, 253, 255};
constexpr uint8_t kCloudOpacity = 140;
constexpr uint8_t kShadowOpacity = 200;

}  // namespace

// ---- scene switch and music ----

void switchToScene(engine::Scene* next) {
    if (!next) {
        engine::log("switchToScene: no scene to switch to");
        return;
    }
    engine::Director::instance().replace(
        engine::TransitionFade::create(kSceneFadeSeconds, next, engine::Color3B(0, 0, 0)));
}

bool timedSwitchDue(time_t startTime, double seconds, bool& switched) {
    if (switched) return false;
    // The comparison is strict: with `seconds` = 2 a difference of 2 still waits and 3 fires. The
    // flag belongs to the caller, so one flag serves one switch and must start out false.
    if (!(engine::Clock::diffSeconds(engine::Clock::wallSeconds(), startTime) > seconds)) return false;
    switched = true;
    return true;
}

float settingsMusicVolume() { return GameData.MusicOn ? GameData.MusicVolume : 0.0f; }

void startMenuMusic() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // The volume is set even when the tune already plays, so a change made in the settings is
    // heard on returning to a menu.
    audio.setMusicVolume(settingsMusicVolume());
    // Without this check the tune would start over at each change between menu screens. Other
    // music that is still playing is left running too.
    if (!audio.isMusicPlaying()) audio.playMusic(kMenuMusic, true);
}

// ---- pictures ----

engine::Sprite* makePicture(const std::string& name) {
    return engine::Sprite::createOrEmpty(GameData.getResourcePath(name));
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& name, engine::Vec2 position,
                           int z, float scale) {
    engine::Sprite* picture = makePicture(name);
    picture->setPosition(position);
    picture->setScale(scale);
    parent->addChild(picture, z);
    return picture;
}

// ---- two-band sky ----

TwoBandSky addTwoBandSky(engine::Node* screen, int tag, const SkyDecor* decor) {
    engine::Size win = window();
    TwoBandSky sky;
    sky.upper = engine::GradientLayer::create(kSkyTop, kSkyMiddle);
    // The two fractions must add up to 1 and this height must start where the lower band ends: in
    // a window 1000 high the upper band covers 400 to 1000 and the lower one 0 to 400.
    sky.upper->setContentSize({win.width, win.height * 0.6f});
    sky.upper->setPosition(0, win.height * 0.4f);
    screen->addChild(sky.upper, 0, tag);
    sky.lower = engine::GradientLayer::create(kSkyMiddle, kSkyBottom);
    sky.lower->setContentSize({win.width, win.height * 0.4f});
    sky.lower->setPosition(0, 0);
    screen->addChild(sky.lower, 0, tag);

    // The decor goes in after the bands because its z defaults to 0 like theirs; added earlier,
    // the sun and clouds would be hidden behind the sky.
    if (decor) {
        addPicture(screen, "sun.png", decor->sunPosition, decor->z, 1.2f);
        engine::Sprite* cloud2 = addPicture(screen, "Cloud2.png", decor->cloud2Position, decor->z, 1.3f);
        cloud2->setOpacity(kCloudOpacity);
        engine::Sprite* cloud4 =
            addPicture(screen, "Cloud4.png", decor->cloud4Position, decor->z, decor->cloud4Scale);
        cloud4->setOpacity(kCloudOpacity);
        cloud4->setFlipX(true);
    }
    return sky;
}

// ---- texts ----

engine::BitmapLabel* addDropShadowTitle(engine::Node* parent, const std::string& text,
                                        eFontSize font, engine::Vec2 position, int z) {
    std::string fontPath = GameData.GetFontPath(font);
    engine::BitmapLabel* shadow = engine::BitmapLabel::create(text, fontPath);
    shadow->setColor(engine::Color3B(0, 0, 0));
    // Down and to the right, in design points: at Scale 2 the shadow lies 4 pixels off each way.
    // It is added before the title because both get the same z.
    shadow->setPosition(position + engine::Vec2(2 * s(), -2 * s()));
    parent->addChild(shadow, z);
    engine::BitmapLabel* title = engine::BitmapLabel::create(text, fontPath);
    title->setPosition(position);
    parent->addChild(title, z);
    return title;
}

namespace {

// Packs the positional values of the style functions below. The anchor defaults to the centre, so
// a style passes one just when its text must start from an edge.
ShadowedLabelStyle labelStyle(eFontSize font, float shadowScale, engine::Vec2 offset, bool inPixels,
                              int frontZ, int shadowZ, engine::Vec2 anchor = {0.5f, 0.5f}) {
    ShadowedLabelStyle style;
    style.font = font;
    style.shadowScale = shadowScale;
    style.shadowOffset = offset;
    style.offsetInPixels = inPixels;
    style.frontZ = frontZ;
    style.shadowZ = shadowZ;
    style.anchor = anchor;
    return style;
}

}  // namespace

// The sole style with its offset in pixels: the shadow stays 3 pixels lower at Scale 2, where the
// results style, with the same numbers, moves it by 6.
ShadowedLabelStyle adventureSignLabelStyle() { return labelStyle(eFontMedium, 1.025f, {0, -3}, true, 1, 0); }
ShadowedLabelStyle resultsLabelStyle() { return labelStyle(eFontMedium, 1.025f, {0, -3}, false, 2, 1); }
ShadowedLabelStyle settingsLabelStyle() {
    // An anchor y of -0.5 lies half a label height below the text, so the text floats above its
    // position: a label 20 high has its bottom edge 10 above it. The x of 0 makes the text run to
    // the right from the position.
    return labelStyle(eFontSmall, 1.015f, {0, -2}, false, 1, 0, {0, -0.5f});
}
ShadowedLabelStyle achievementRowLabelStyle() {
    // Anchored at the middle of the left edge, so rows of different text length line up on the
    // left.
    return labelStyle(eFontSmall, 1.015f, {-1, -2}, false, 1, 0, {0, 0.5f});
}
// Both labels share z 1, so this style depends on addShadowedLabel adding the shadow first. An
// unscaled shadow shows through its offset alone.
ShadowedLabelStyle titleSignLabelStyle() { return labelStyle(eFontLarge, 1.0f, {2, -2}, false, 1, 1); }

ShadowedLabel addShadowedLabel(engine::Node* parent, const std::string& text,
                               const ShadowedLabelStyle& style, engine::Vec2 position) {
    std::string fontPath = GameData.GetFontPath(style.font);
    engine::Vec2 offset = style.offsetInPixels ? style.shadowOffset : style.shadowOffset * s();
    ShadowedLabel label;
    // The shadow goes in first so that at an equal z it still draws under the front.
    label.shadow = engine::BitmapLabel::create(text, fontPath);
    label.shadow->setColor(kSignShadowColor);
    label.shadow->setOpacity(kShadowOpacity);
    // Scaling works from the anchor: a centred shadow grows evenly on both sides, while one
    // anchored at the left edge grows to the right. That is why shadow and front must have the
    // same anchor.
    label.shadow->setScale(style.shadowScale);
    label.shadow->setAnchorPoint(style.anchor);
    label.shadow->setPosition(position + offset);
    parent->addChild(label.shadow, style.shadowZ);
    label.front = engine::BitmapLabel::create(text, fontPath);
    label.front->setColor(kSignTextColor);
    label.front->setAnchorPoint(style.anchor);
    label.front->setPosition(position);
    parent->addChild(label.front, style.frontZ);
    // Nothing ties the two labels together afterwards, so a caller that changes the text or moves
    // the label has to do it to both.
    return label;
}

// ---- buttons and menus ----

SignButtonStyle adventureSignButtonStyle() { return SignButtonStyle{}; }

// Differs from the default in a taller, mirrored edge that reaches further down, and in having no
// disabled image, so makeSignButton passes null for that state.
SignButtonStyle achievementRowButtonStyle() {
    SignButtonStyle style;
    style.blackScaleX = 1.02f;
    style.blackScaleY = 1.06f;
    style.blackFlipX = true;
    style.blackOffset = {-4, -6};
    style.withDisabledImage = false;
    return style;
}

engine::SpriteMenuItem* makeSignButton(const std::string& picture,
                                       engine::MenuItem::Callback callback,
                                       const SignButtonStyle& style) {
    engine::Sprite* normal = makePicture(picture);
    // Each state needs a sprite of its own, since the selected one is tinted and carries the edge
    // as a child; sharing it would show both on the unpressed button.
    engine::Sprite* selected = makePicture(picture);
    selected->setColor(engine::Color3B(220, 220, 220));
    engine::Sprite* edge = makePicture(picture);
    edge->setColor(engine::Color3B(0, 0, 0));
    // With the anchor in the lower left corner the edge grows up and to the right, and the offset
    // then pulls it left and down. At Scale 1 and factor 1.02, a picture 300 wide gets an edge
    // from -4 to 302, showing on both sides; one 100 wide gets -4 to 98, showing on the left.
    edge->setAnchorPoint({0, 0});
    edge->setScaleX(style.blackScaleX);
    edge->setScaleY(style.blackScaleY);
    edge->setFlipX(style.blackFlipX);
    edge->setPosition(style.blackOffset * s());
    // As a child of the selected image the edge appears and goes with it, and the negative z keeps
    // it behind the picture.
    selected->addChild(edge, -1);
    engine::Sprite* disabled = style.withDisabledImage ? makePicture(picture) : nullptr;
    return engine::SpriteMenuItem::create(normal, selected, disabled, std::move(callback));
}

engine::SpriteMenuItem* makePictureButton(const std::string& picture,
                                          engine::MenuItem::Callback callback, bool flipX,
                                          const std::string& disabledPicture) {
    engine::Sprite* normal = makePicture(picture);
    engine::Sprite* selected = makePicture(picture);
    normal->setFlipX(flipX);
    selected->setFlipX(flipX);
    // An empty name means no picture for the disabled state, and makePicture must not be asked for
    // it.
    engine::Sprite* disabled = disabledPicture.empty() ? nullptr : makePicture(disabledPicture);
    return engine::SpriteMenuItem::create(normal, selected, disabled, std::move(callback));
}

engine::Menu* addBackArrow(engine::Node* parent, engine::MenuItem::Callback onBack) {
    engine::Menu* menu = engine::Menu::create();
    // When no item can be made the menu is still added and returned, just without an arrow.
    if (engine::SpriteMenuItem* item = makePictureButton("backArrow.png", std::move(onBack)))
        menu->addChild(item);
    menu->alignHorizontally(50 * s());
    menu->setPosition(60 * s(), window().height - 28 * s());
    parent->addChild(menu, 1);
    return menu;
}

// The state of a dot doubles as the page mark: a disabled item shows "selected_page.png" and
// cannot be tapped, so the dot of the current page is inert. The dots share one callback and get
// no page number here.
engine::Menu* addPageDots(engine::Node* parent, int pages, int shownPage,
                          engine::MenuItem::Callback onDot) {
    engine::Menu* menu = engine::Menu::create();
    float dotWidth = 0;
    for (int page = 0; page < pages; ++page) {
        engine::SpriteMenuItem* dot =
            makePictureButton("unselected_page.png", onDot, false, "selected_page.png");
        if (!dot) continue;
        // The width is needed after the loop as the gap between dots; it stays 0 when there are no
        // dots.
        dotWidth = dot->contentSize().width;
        menu->addChild(dot);
    }
    refreshPageDots(menu, shownPage);
    menu->alignHorizontally(dotWidth);
    menu->setPosition(window().width / 2, 80 * s());
    parent->addChild(menu, 0);
    return menu;
}

void refreshPageDots(engine::Menu* dots, int page) {
    if (!dots) return;
    int index = 0;
    for (engine::Node* child : dots->children()) {
        auto* dot = dynamic_cast<engine::MenuItem*>(child);
        if (!dot) continue;
        dot->setEnabled(true);
        // The index counts menu items from 0 and advances whether or not it matches. With two
        // dots, page 1 passes over the first and disables the second; page 2 or -1 leaves both
        // enabled.
        if (index++ == page) dot->setEnabled(false);
    }
}

engine::Menu* addBottomButtonRow(engine::Node* parent, const std::vector<RowButton>& buttons,
                                 engine::Vec2 position, int z) {
    engine::Menu* menu = engine::Menu::create();
    // A button that cannot be made is left out, and the row closes up because the alignment runs
    // after the loop.
    for (const RowButton& button : buttons)
        if (engine::SpriteMenuItem* item = makePictureButton(button.picture, button.callback,
                                                             button.flipX, button.disabledPicture))
            menu->addChild(item);
    menu->alignHorizontally(50 * s());
    menu->setPosition(position);
    parent->addChild(menu, z);
    return menu;
}

// ---- sparkle ----

engine::Sprite* addSparkle(engine::Node* parent, engine::Vec2 position, float startDelay,
                           float pause) {
    engine::Sprite* sparkle = makePicture("sparkle.png");
    sparkle->setPosition(position);
    sparkle->setScale(0.1f);
    // Tiny and transparent is also how the shrink phase ends, so each repeat begins from the same
    // look without a jump.
    sparkle->setOpacity(0);
    parent->addChild(sparkle, 1);
    // A spawn lasts as long as its longest part, here the 1.5 s turn: the sparkle is opaque after
    // 0.25 s, full size after 0.5 s, and then just spins. Both halves turn by 180 degrees, which
    // brings it back to its starting angle.
    auto* grow = engine::Spawn::create(engine::FadeTo::create(0.25f, 255),
                                       engine::ScaleTo::create(0.5f, 1.0f),
                                       engine::RotateBy::create(1.5f, 180));
    auto* shrink = engine::Spawn::create(engine::FadeTo::create(0.75f, 0),
                                         engine::ScaleTo::create(1.0f, 0.1f),
                                         engine::RotateBy::create(1.5f, 180));
    auto* twinkle = engine::Sequence::create(grow, shrink, engine::Delay::create(pause));
    // The start delay stands outside the repeat and so happens once, while `pause` is part of each
    // round: a pause of 2 gives a round of 5 s.
    sparkle->runAction(engine::Sequence::create(engine::Delay::create(startDelay),
                                                engine::Repeat::create(twinkle, 1000000)));
    return sparkle;
}

// ---- decor creatures ----

engine::Sprite* makeDecorCreature(const std::string& sheet, const std::string& frame,
                                  engine::Vec2 position, float scale, bool flipX) {
    // Many signs share a sheet; it is read once.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    // The test asks for the frame and not for the sheet, so frame names must be unique across
    // sheets: a name already cached from another sheet would be used in its place.
    if (!frames.contains(frame)) frames.addSheet(GameData.getResourcePath(sheet));
    engine::Sprite* creature = engine::Sprite::createWithFrameName(frame);
    // A missing frame is logged and replaced by an empty sprite, so callers can attach and animate
    // the result without a check. The caller still has to add it to a parent.
    if (!creature) {
        engine::log("decor creature: no frame \"%s\" in \"%s\"", frame.c_str(), sheet.c_str());
        creature = engine::Sprite::create();
    }
    creature->setPosition(position);
    creature->setScale(scale);
    creature->setFlipX(flipX);
    return creature;
}

engine::Sprite* makeDecorStill(const std::string& picture, engine::Vec2 position, float scale) {
    engine::Sprite* still = makePicture(picture);
    still->setPosition(position);
    still->setScale(scale);
    return still;
}

// The delay is served once, before the repeats. Relative moves have to add up to zero, or the
// creature drifts further with each round.
void runDecorWalker(engine::Sprite* creature, float startDelay,
                    const std::vector<engine::FiniteTimeAction*>& moves) {
    creature->runAction(engine::Sequence::create(
        engine::Delay::create(startDelay),
        engine::Repeat::create(engine::Sequence::create(moves), kDecorRepeats)));
}

void runDecorPatroller(engine::Sprite* creature, const std::vector<std::string>& frames,
                       float frameTime, unsigned frameRepeats,
                       const std::vector<engine::FiniteTimeAction*>& movement) {
    engine::Animation* animation = engine::Animation::createWithFrameNames(frames, 0.1f);
    engine::PlayAnimation* play = engine::PlayAnimation::create(animation);
    engine::FiniteTimeAction* flap = nullptr;
    if (play) {
        // Replaces the 0.1 s given above by the time for one whole pass through the frames.
        play->setDuration(frameTime);
        flap = engine::Repeat::create(play, frameRepeats);
    }
    engine::FiniteTimeAction* walk = engine::Sequence::create(movement);
    // The round ends with the longer of the two parts. With frameTime 0.5 and 4 repeats the frames
    // run for 2 s; beside a walk of 3 s they stand still for the last second. If the animation
    // cannot be made, the creature still walks.
    engine::FiniteTimeAction* unit = flap ? engine::Spawn::create(flap, walk) : walk;
    creature->runAction(engine::Repeat::create(unit, kDecorRepeats));
}

// Each hop rises slantwise to the new x and then drops straight down. From (100, 50) with step 20,
// height 10 and 2 hops the targets are (120, 60), (120, 50), (140, 60), (140, 50), in 0.4 s. The
// targets are absolute, so a following leg must start from the end of this one, here (140, 50).
// Zero hops give an empty list.
std::vector<engine::FiniteTimeAction*> decorHopLeg(engine::Vec2 from, float step, float height,
                                                   int hops) {
    std::vector<engine::FiniteTimeAction*> moves;
    float x = from.x;
    for (int k = 1; k <= hops; ++k) {
        x += step;
        moves.push_back(engine::MoveTo::create(0.1f, {x, from.y + height}));
        moves.push_back(engine::MoveTo::create(0.1f, {x, from.y}));
    }
    return moves;
}

// Unlike runDecorWalker there is no delay. Steps with absolute targets, such as those of
// decorHopLeg, should end where the first one begins, or the creature glides across at each
// restart.
void runDecorLoop(engine::Sprite* creature, const std::vector<engine::FiniteTimeAction*>& steps) {
    creature->runAction(engine::Repeat::create(engine::Sequence::create(steps), kDecorRepeats));
}
