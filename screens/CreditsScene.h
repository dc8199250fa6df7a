#pragma once
// The credits: the game's maker, the engine, the music and the clip art, each entry opening
// its web page.
#include "screens/WebLinkScreen.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class CreditsScene : public WebLinkScreen {
public:
    CreditsScene();
    static CreditsScene* create();
    static engine::Scene* scene();

    void onCredits(engine::Ref* sender) { onEntry(sender); }
};
