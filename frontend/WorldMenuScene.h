#pragma once
// The adventure menu, the hub of the game: a sliding row of wooden signs, one per adventure
// (with its creatures, name and gold count), then "More Levels", Credits and, on iOS,
// Disclaimers; page dots and the bottom button row below.
#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Dictionary;
class GradientLayer;
class Menu;
class MenuItem;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class SlidingMenuGrid;

// The mail link of the feedback button.
inline constexpr const char* kFeedbackAddress = "feedback@quillfen.org";
std::string feedbackMailLink();

class WorldMenuScene : public engine::Layer {
public:
    static WorldMenuScene* create();
    static engine::Scene* scene();

    WorldMenuScene();
    ~WorldMenuScene() override;
    void update(float dt) override;
    bool init() override;
    void keyBackClicked() override;

    void loadWorldMenus();
    void loadBottomMenu();

    // The creatures of adventure 1 to 6 on its sign; any other number adds nothing.
    void addLevelAnimations(engine::Node* sign, int adventure);
    engine::Sprite* addSquirrelBL();
    engine::Sprite* addSquirrelMR();
    engine::Sprite* addBlueBird();
    engine::Sprite* addRedBird();
    engine::Sprite* addYellowBird();
    engine::Sprite* addPurpleBird();
    engine::Sprite* addSpider(std::string sheet, std::string code, engine::Vec2 position,
                              bool rightFirst);
    engine::Sprite* addBee(engine::Vec2 position, std::string picture);

    void onPlay(engine::Ref* sender);
    void onInstructions(engine::Ref* sender);
    void onFeedback(engine::Ref* sender);
    void onFacebook(engine::Ref* sender);
    void onSettings(engine::Ref* sender);
    void onAwards(engine::Ref* sender);
    void onDoNothing(engine::Ref* sender);

    // ---- fields, in declaration order ----
    engine::Dictionary* adventures = nullptr;  // retained
    engine::GradientLayer* skyUpper = nullptr;
    engine::GradientLayer* skyLower = nullptr;
    SlidingMenuGrid* worldGrid = nullptr;
    engine::Menu* dotMenu = nullptr;
    int adventureSlots = 6;
    int extraSigns = 2;

private:
    engine::MenuItem* makeAdventureSign(int adventure, engine::Dictionary* entry);
};
