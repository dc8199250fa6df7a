#pragma once
// The story shown before the first level: five framed picture panels on a strip that holds
// on the first panel and then slides to each following one (17 s in all). At the end, or
// when the player taps "Skip", the first level starts: the tutorial level 0 until level 1
// has once been started, level 1 afterwards.
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class IntroScene : public engine::Layer {
public:
    static constexpr float kPanelScale = 0.925f;
    static constexpr int kSkipMenuTag = 5;
    static constexpr int kSkipItemTag = 6;
    static constexpr int kLowerBandTag = 1;
    static constexpr int kGroundTag = 2;

    static IntroScene* create();
    static engine::Scene* scene();

    bool init() override;

    // A targeted delegate at priority 0 that swallows: every touch the Skip menu leaves
    // is claimed and ignored.
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // One framed panel (frame, two sky bands, hills, ground) placed on the strip.
    engine::Layer* addScene(float widthFactor, float heightFactor);
    // A row of hills across `parent`: kind 1 near hills, kind 2 far hills. The tint comes
    // from adjustSpriteBrightness, not from the colour.
    void addMountains(engine::Color3B colour, int kind, int yOffset, engine::Layer* parent);
    // Greys a picture to the brightness of the current middle sky colour.
    void adjustSpriteBrightness(engine::Sprite* sprite);
    void addPlayButtons();

    // The panels' contents (StoryPanels.cpp).
    void setupScene1(engine::Layer* panel);
    void setupScene2(engine::Layer* panel);
    void setupScene3(engine::Layer* panel);
    void setupScene4(engine::Layer* panel);
    void setupScene5(engine::Layer* panel);
    void addStars(int opacity, engine::Layer* parent, int xRange);
    engine::Sprite* addSquirrel(engine::Vec2 position, int frame);
    engine::Sprite* addBlueBird(engine::Vec2 position, int frame);
    engine::Sprite* addBlackSpider(engine::Vec2 position, int frame);

    // The Skip button and the end of the strip's sequence: both start the level, once.
    void onPlay(engine::Ref* sender);
    void showPlayButton(engine::Node* sender);

    // The level the story leads to: the tutorial 0 until level 1 has once been started,
    // then 1. A store that cannot answer gives the tutorial.
    static int levelToStart();

    // ---- fields, in declaration order ----
    engine::Layer* stripLayer = nullptr;
    int hillStyle = 1;
    float panelScale = kPanelScale;
    int nextPanelX = 0;
    int panelGap = 0;
    engine::Color4B skyTop;
    engine::Color4B skyMiddle;
    engine::Color4B skyBottom;
    // Set when the level has been asked for; a second request (Skip near the end, a double
    // Skip) would build a second level scene and count the level twice.
    bool started = false;

private:
    void useNightColours();
    void useDayColours();
    void startLevel();
};
