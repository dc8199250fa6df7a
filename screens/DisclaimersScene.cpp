#include "screens/DisclaimersScene.h"

#include "engine/Scene.h"
#include "frontend/ScreenPieces.h"
#include "frontend/WorldMenuScene.h"
#include "screens/GameLinks.h"

DisclaimersScene* DisclaimersScene::create() { return engine::createWith<DisclaimersScene>(); }

engine::Scene* DisclaimersScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (DisclaimersScene* layer = DisclaimersScene::create()) scene->addChild(layer, 0);
    return scene;
}

const std::vector<LinkEntry>& DisclaimersScene::entries() {
    static const std::vector<LinkEntry> disclaimers = {
        {{"Kiip Rewards and Prizes:", "Apple is not a sponser of Kiip", "nor is involved in any way."},
         kRewardsSite},
    };
    return disclaimers;
}

bool DisclaimersScene::init() {
    if (!Layer::init()) return false;
    addLinkScreenFrame(this, skyLayers, "Disclaimers", [this](engine::Ref* sender) { onBack(sender); });
    load();
    return true;
}

void DisclaimersScene::load() {
    entryGrid = addLinkList(this, entries(), {60, 25, 0}, [this](engine::Ref* sender) { onDisclaimers(sender); });
}

void DisclaimersScene::onBack(engine::Ref*) { switchToScene(WorldMenuScene::scene()); }

void DisclaimersScene::onDisclaimers(engine::Ref* sender) { openLinkEntry(sender, entries()); }
