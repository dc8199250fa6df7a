#pragma once
// The scene of a side screen: a new engine scene holding one freshly made screen layer.
#include "engine/Scene.h"

template <typename Screen>
engine::Scene* sceneWith() {
    engine::Scene* scene = engine::Scene::create();
    if (Screen* layer = Screen::create()) scene->addChild(layer, 0);
    return scene;
}
