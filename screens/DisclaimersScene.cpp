/*
 * Shows a one-entry table through LinkScreen; the same table builds the list and resolves a tap,
 * with the item's tag as index.
 */
#include "screens/DisclaimersScene.h"

#include "screens/GameLinks.h"
#include "screens/SideScreen.h"

DisclaimersScene* DisclaimersScene::create() { return engine::createWith<DisclaimersScene>(); }

engine::Scene* DisclaimersScene::scene() { return sceneWith<DisclaimersScene>(); }

const std::vector<LinkEntry>& DisclaimersScene::entries() {
    // The three texts are the lines of a single entry, so they share one tag and one address.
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
