#pragma once
// The disclaimers: one entry about the rewards service, opening its web page.
#include <vector>

#include "screens/LinkList.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class DisclaimersScene : public LinkScreen {
public:
    static DisclaimersScene* create();
    static engine::Scene* scene();
    // The entries in list order.
    static const std::vector<LinkEntry>& entries();

    bool init() override;
    void load();
    void onDisclaimers(engine::Ref* sender);
};
