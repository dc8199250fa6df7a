#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene* Scene::create() { return createWith<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().windowSize());
    return true;
}

unsigned long Scene::nextSerial() {
    static unsigned long made = 0;
    return ++made;
}

void Scene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    renderer.showScene(serial_);
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
