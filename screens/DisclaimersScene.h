#pragma once
// The disclaimers: one entry about the rewards service, opening its web page.
#include <vector>

#include "engine/Layer.h"
#include "screens/LinkList.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine
class SlidingMenuGrid;

class DisclaimersScene : public engine::Layer {
public:
    static DisclaimersScene* create();
    static engine::Scene* scene();
    // The entries in list order.
    static const std::vector<LinkEntry>& entries();

    bool init() override;
    void load();

    void onBack(engine::Ref* sender);
    void onDisclaimers(engine::Ref* sender);

    SkyLayers skyLayers{};
    SlidingMenuGrid* entryGrid = nullptr;
};
