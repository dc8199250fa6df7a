#pragma once
// The credits: the game's maker, the engine, the music and the clip art, each entry opening
// its web page.
#include <vector>

#include "engine/Layer.h"
#include "screens/LinkList.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine
class SlidingMenuGrid;

class CreditsScene : public engine::Layer {
public:
    static CreditsScene* create();
    static engine::Scene* scene();
    // The entries in list order.
    static const std::vector<LinkEntry>& entries();

    bool init() override;
    void loadCredits();

    void onBack(engine::Ref* sender);
    void onCredits(engine::Ref* sender);

    SkyLayers skyLayers{};
    SlidingMenuGrid* entryGrid = nullptr;
};
