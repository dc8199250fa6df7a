/*
 * Creates the centre-anchored root node, taking its size from the director's window when init()
 * runs.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() { return createWith<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().windowSize());
    return true;
}

}  // namespace engine
