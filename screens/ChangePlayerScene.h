#pragma once
// The choice of squirrel: four skins as picture buttons in two rows; a tap stores the skin
// and returns to the settings, the back arrow returns without a change.
#include "engine/Layer.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class ChangePlayerScene : public engine::Layer {
public:
    static ChangePlayerScene* create();
    static engine::Scene* scene();

    bool init() override;

    void onBack(engine::Ref* sender);
    void onSquirrel1(engine::Ref* sender);
    void onSquirrel2(engine::Ref* sender);
    void onSquirrel3(engine::Ref* sender);
    void onSquirrel4(engine::Ref* sender);

    SkyLayers skyLayers{};

private:
    // Stores "squirrel<k>" as the chosen skin and goes back to the settings.
    void choose(int skin);
};
