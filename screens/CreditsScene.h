#pragma once
// The credits: the game's maker, the engine, the music and the clip art, each entry opening
// its web page.
#include <vector>

#include "screens/LinkList.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class CreditsScene : public LinkScreen {
public:
    static CreditsScene* create();
    static engine::Scene* scene();
    // The entries in list order.
    static const std::vector<LinkEntry>& entries();

    bool init() override;
    void loadCredits();
    void onCredits(engine::Ref* sender);
};
