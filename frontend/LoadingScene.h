#pragma once
// The first screen: the loading picture on white while every sound effect and the most
// used pictures go into the engine's caches, then, a little over two seconds later, the
// title screen.
#include <ctime>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class LoadingScene : public engine::Layer {
public:
    static LoadingScene* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;

    // The game's sound effects, in preload order; the same names are played later.
    static const std::vector<std::string>& soundEffects();
    // The pictures preloaded from the device's art folder, in order (two appear twice).
    static const std::vector<std::string>& preloadedPictures();

    time_t startTime = 0;
    bool switched = false;
};
