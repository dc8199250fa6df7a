#pragma once
// Six pages of playing instructions (keys and enemies, aiming, throwing, jumping, walking
// and eggs, weapons) with back, menu and next buttons below.
#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Ref;
class Scene;
class SpriteMenuItem;
}  // namespace engine

class InstructionScene : public engine::Layer {
public:
    // The page layer, rebuilt at every page change.
    static constexpr int kPageTag = 999;

    static InstructionScene* create();
    static engine::Scene* scene();

    bool init() override;
    void loadPage();
    void loadPage1();
    void loadPage2();
    void loadPage3();
    void loadPage4();
    void loadPage5();
    void loadPage6();
    // A small-font label at (x, y) design points on the page.
    void addLabel(const std::string& text, int x, int y, engine::Vec2 anchor);
    // A picture centred at (x, y) design points on the page.
    void addImage(const std::string& file, int x, int y, bool flipX, float rotation);

    void onBack(engine::Ref* sender);
    void onMenu(engine::Ref* sender);
    void onNext(engine::Ref* sender);
    void onWeapon(engine::Ref* sender);

    engine::Node* pageLayer() const { return childByTag(kPageTag); }

    SkyLayers skyLayers{};
    engine::SpriteMenuItem* backItem = nullptr;
    engine::SpriteMenuItem* menuItem = nullptr;
    engine::SpriteMenuItem* nextItem = nullptr;
    int pageTotal = 6;
    int page = 1;

private:
    // A frame of a sprite sheet, placed like a picture.
    engine::Node* addFrame(const std::string& sheet, const std::string& frame, int x, int y, bool flipX,
                           float rotation);
};
