#include "screens/DisclaimersScene.h"

#include "screens/SideScreen.h"
#include "screens/WebLinks.h"

namespace {

const WebLinkPage kDisclaimers = {
    "Disclaimers",
    {
        {{"Kiip Rewards and Prizes:", "Apple is not a sponser of Kiip", "nor is involved in any way."},
         kRewardsSite},
    },
    {60, 25, 0},
};

}  // namespace

DisclaimersScene::DisclaimersScene() : WebLinkScreen(kDisclaimers) {}

DisclaimersScene* DisclaimersScene::create() { return engine::createWith<DisclaimersScene>(); }

engine::Scene* DisclaimersScene::scene() { return sceneWith<DisclaimersScene>(); }
