#pragma once
// The disclaimers: one entry about the rewards service, opening its web page.
#include "screens/WebLinkScreen.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class DisclaimersScene : public WebLinkScreen {
public:
    DisclaimersScene();
    static DisclaimersScene* create();
    static engine::Scene* scene();

    void onDisclaimers(engine::Ref* sender) { onEntry(sender); }
};
