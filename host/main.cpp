// Stand-in desktop program until the windowed host exists: runs a small scene headless
// for three seconds of frames and says what it did.
#include <chrono>
#include <cstdio>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/View.h"

int main() {
    using namespace engine;
    View::shared().setFrameSize(480, 320);
    Director& director = Director::instance();
    Scene* scene = Scene::create();
    scene->addChild(GradientLayer::create({40, 90, 200, 255}, {230, 240, 255, 255}));
    for (int i = 0; i < 4; ++i) {
        ColorLayer* box = ColorLayer::create({200, 120, 40, 255}, 24, 24);
        box->setPosition(40.0f + 100.0f * static_cast<float>(i), 60);
        box->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1, {0, 150}), MoveBy::create(1, {0, -150}))));
        scene->addChild(box, 1);
    }
    director.run(scene);
    const int frames = 180;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) director.step(1.0f / 60);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("brambleshot: ran %d headless frames (3 s of game time) of a scene with %zu nodes in %.1f ms\n",
                frames, scene->childrenCount() + 1, ms);
    director.end();
    director.step(0);
    return 0;
}
