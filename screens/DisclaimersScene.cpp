#include "screens/DisclaimersScene.h"

#include "engine/Scene.h"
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
    if (!initFrame("Disclaimers")) return false;
    load();
    return true;
}

void DisclaimersScene::load() {
    addList(entries(), {60, 25, 0}, [this](engine::Ref* sender) { onDisclaimers(sender); });
}

void DisclaimersScene::onDisclaimers(engine::Ref* sender) { openEntry(sender, entries()); }
