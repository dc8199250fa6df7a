// The play screen: scene building, the frame step and its two walks, the restart.
#include "level/LevelScene.h"

#include "engine/Scene.h"
#include "entities/MyContactListener.h"

LevelScene::LevelScene() {}

LevelScene::~LevelScene() {
    delete contactListener;
    delete world;
}

engine::Scene* LevelScene::scene(std::string levelPath) {
    engine::Scene* s = engine::Scene::create();
    LevelScene* layer = LevelScene::create();
    if (!s || !layer) return s;
    layer->levelNumber = -1;
    layer->levelName = levelPath;
    s->addChild(layer, 5, 1);
    return s;
}

LevelScene* LevelScene::create() { return engine::createWith<LevelScene>(); }

bool LevelScene::init() {
    if (!engine::Layer::init()) return false;
    world = new b2World(b2Vec2(0, -29));
    return true;
}

void LevelScene::update(float) {}

void LevelScene::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) {
    engine::Layer::draw(renderer, toWorld);
}

void LevelScene::checkCollisions(b2Vec2) {}

void LevelScene::moveBodies(b2Vec2, float) {}

void LevelScene::reset() {}
