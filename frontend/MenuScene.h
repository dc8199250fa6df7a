#pragma once
// The level menu of the chosen adventure: 30 acorn buttons on two pages that show each
// level's medal and lock the levels not yet reached, page dots and a bottom button row.
#include "engine/Layer.h"

namespace engine {
class GradientLayer;
class Menu;
class Ref;
class Scene;
class SpriteMenuItem;
}  // namespace engine

class SlidingMenuGrid;

class MenuScene : public engine::Layer {
public:
    static MenuScene* create();
    static engine::Scene* scene();

    ~MenuScene() override;
    void update(float dt) override;
    bool init() override;
    void keyBackClicked() override;

    void loadLevels();

    void onPlay(engine::Ref* sender);
    void onBack(engine::Ref* sender);
    void onInstructions(engine::Ref* sender);
    void onFeedback(engine::Ref* sender);
    void onFacebook(engine::Ref* sender);
    void onSettings(engine::Ref* sender);
    void onDoNothing(engine::Ref* sender);

    // The medal acorn of a level: "acorn_icon.png" unless it is completed with a medal.
    static const char* medalPicture(int level, int lastCompleted);

    // ---- fields, in declaration order ----
    int lastCompleted = 0;
    engine::GradientLayer* skyUpper = nullptr;
    engine::GradientLayer* skyLower = nullptr;
    SlidingMenuGrid* levelGrid = nullptr;
    engine::Menu* dotMenu = nullptr;

private:
    engine::SpriteMenuItem* makeLevelButton(int level, int start);
};
