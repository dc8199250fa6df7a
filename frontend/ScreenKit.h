#pragma once
// The pieces every menu screen is built from, each made by one routine here so that all
// screens show them alike: the scene switch, the menu music, the two-band sky, titles and
// labels with shadows, sign buttons, the back arrow, page dots, the bottom button row,
// sparkles and the decor creatures.
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Types.h"
#include "state/GameData.h"

namespace engine {
class BitmapLabel;
class FiniteTimeAction;
class GradientLayer;
class Menu;
class Node;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

// ---- screens, scene switch and music ----

// The screen pattern's scene(): a new engine scene holding one new screen layer of type T
// (an empty scene when the screen cannot be built).
template <typename T>
engine::Scene* sceneWithScreen();

inline constexpr float kSceneFadeSeconds = 0.5f;
inline constexpr const char* kMenuMusic = "Audio/Comedic Juggernaut.mp3";

// Replaces the running scene by `next` through a 0.5 s fade through black; null is logged
// and changes nothing.
void switchToScene(engine::Scene* next);
// The one-shot timed switch of the loading and title screens: true in the first frame in
// which more than `seconds` of wall-clock time (whole seconds) have passed since
// `startTime`, and never again once `switched` is set (which it sets).
bool timedSwitchDue(time_t startTime, double seconds, bool& switched);
// Music volume from the settings; the menu tune starts only when nothing plays.
void startMenuMusic();
// The background-music volume the settings ask for (0 while music is off).
float settingsMusicVolume();

// ---- pictures ----

// A sprite of a picture of the device's art folder (an empty sprite when it is missing).
engine::Sprite* makePicture(const std::string& name);
// The same, placed, scaled and added to `parent` at z.
engine::Sprite* addPicture(engine::Node* parent, const std::string& name, engine::Vec2 position,
                           int z, float scale = 1.0f);

// ---- two-band sky ----

struct SkyDecor {
    engine::Vec2 sunPosition;
    engine::Vec2 cloud2Position;
    engine::Vec2 cloud4Position;
    float cloud4Scale = 1.0f;
    int z = 0;
};

struct TwoBandSky {
    engine::GradientLayer* upper = nullptr;
    engine::GradientLayer* lower = nullptr;
};

// The upper band (0.6 H from y 0.4 H) and the lower band (0.4 H from y 0) at z 0, both with
// `tag` (-1: none); then, when given, the sun (x 1.2) and the two clouds (opacity 140, the
// second flipped).
TwoBandSky addTwoBandSky(engine::Node* screen, int tag, const SkyDecor* decor = nullptr);

// ---- texts ----

// A black copy at P + (2s, -2s), then the label in its font's own colours at P, both at z.
// Returns the front label.
engine::BitmapLabel* addDropShadowTitle(engine::Node* parent, const std::string& text,
                                        eFontSize font, engine::Vec2 position, int z = 1);

inline constexpr engine::Color3B kSignTextColor{255, 235, 145};
inline constexpr engine::Color3B kSignShadowColor{70, 40, 10};

struct ShadowedLabelStyle {
    eFontSize font = eFontMedium;
    float shadowScale = 1.0f;
    engine::Vec2 shadowOffset;  // design points, times Scale unless offsetInPixels
    bool offsetInPixels = false;
    int frontZ = 1;
    int shadowZ = 0;
    engine::Vec2 anchor{0.5f, 0.5f};
};

// The styles of the screens that show shadowed labels.
ShadowedLabelStyle adventureSignLabelStyle();
ShadowedLabelStyle resultsLabelStyle();
ShadowedLabelStyle settingsLabelStyle();
ShadowedLabelStyle achievementRowLabelStyle();
ShadowedLabelStyle titleSignLabelStyle();

struct ShadowedLabel {
    engine::BitmapLabel* front = nullptr;
    engine::BitmapLabel* shadow = nullptr;
};

// The shadow (opacity 200, scaled, one z below or, at equal z, added first) and the front
// label in the sign colours.
ShadowedLabel addShadowedLabel(engine::Node* parent, const std::string& text,
                               const ShadowedLabelStyle& style, engine::Vec2 position);

// ---- buttons and menus ----

struct SignButtonStyle {
    float blackScaleX = 1.02f;
    float blackScaleY = 1.02f;
    bool blackFlipX = false;
    engine::Vec2 blackOffset{-4, -2};  // design points
    bool withDisabledImage = true;
};

SignButtonStyle adventureSignButtonStyle();
SignButtonStyle achievementRowButtonStyle();

// A wooden-sign picture as a menu item: pressed it is tinted and shows a dark edge.
engine::SpriteMenuItem* makeSignButton(const std::string& picture,
                                       engine::MenuItem::Callback callback,
                                       const SignButtonStyle& style = {});

// A button whose normal and selected images are the same picture; null when the picture
// is missing. `disabledPicture` may be empty.
engine::SpriteMenuItem* makePictureButton(const std::string& picture,
                                          engine::MenuItem::Callback callback, bool flipX = false,
                                          const std::string& disabledPicture = "");

// The top-left back button at (60s, H - 28s), z 1.
engine::Menu* addBackArrow(engine::Node* parent, engine::MenuItem::Callback onBack);

// One dot per page at (W/2, 80s), z 0; the dot of the shown page is disabled.
engine::Menu* addPageDots(engine::Node* parent, int pages, int shownPage,
                          engine::MenuItem::Callback onDot);
// Every dot enabled, then the dot of `page` disabled when there is one.
void refreshPageDots(engine::Menu* dots, int page);

struct RowButton {
    RowButton(std::string picture_, engine::MenuItem::Callback callback_, bool flipX_ = false,
              std::string disabledPicture_ = "")
        : picture(std::move(picture_)), callback(std::move(callback_)), flipX(flipX_),
          disabledPicture(std::move(disabledPicture_)) {}
    std::string picture;
    engine::MenuItem::Callback callback;
    bool flipX = false;
    std::string disabledPicture;
};

// Picture buttons side by side, 50s apart, centred at `position`.
engine::Menu* addBottomButtonRow(engine::Node* parent, const std::vector<RowButton>& buttons,
                                 engine::Vec2 position, int z);

// ---- sparkle ----

// A twinkle of "sparkle.png" on `parent` at z 1: hidden for `startDelay`, then a 3 s
// twinkle followed by `pause`, again and again.
engine::Sprite* addSparkle(engine::Node* parent, engine::Vec2 position, float startDelay,
                           float pause);

// ---- decor creatures ----

inline constexpr unsigned kDecorRepeats = 100000;

// Loads the sheet into the frame cache and makes a sprite of one of its frames.
engine::Sprite* makeDecorCreature(const std::string& sheet, const std::string& frame,
                                  engine::Vec2 position, float scale, bool flipX);
// A still creature or picture: no motion.
engine::Sprite* makeDecorStill(const std::string& picture, engine::Vec2 position, float scale);
// Walker: after `startDelay`, the moves in turn, again and again.
void runDecorWalker(engine::Sprite* creature, float startDelay,
                    const std::vector<engine::FiniteTimeAction*>& moves);
// Patroller: the frames animated over `frameTime` `frameRepeats` times, together with the
// movement sequence, again and again.
void runDecorPatroller(engine::Sprite* creature, const std::vector<std::string>& frames,
                       float frameTime, unsigned frameRepeats,
                       const std::vector<engine::FiniteTimeAction*>& movement);
// Hopper: `hops` hops of `step` sideways (negative: to the left) and `height` up, 0.1 s per
// half hop, starting from `from`; returns the moves (the caller orders the legs).
std::vector<engine::FiniteTimeAction*> decorHopLeg(engine::Vec2 from, float step, float height,
                                                   int hops);
// Runs the sequence again and again, starting at once.
void runDecorLoop(engine::Sprite* creature, const std::vector<engine::FiniteTimeAction*>& steps);

template <typename T>
engine::Scene* sceneWithScreen() {
    engine::Scene* scene = engine::Scene::create();
    if (T* screen = T::create()) scene->addChild(screen);
    return scene;
}
