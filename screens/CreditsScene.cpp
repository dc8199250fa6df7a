#include "screens/CreditsScene.h"

#include "screens/SideScreen.h"
#include "screens/WebLinks.h"

namespace {

const WebLinkPage kCredits = {
    "Credits",
    {
        {{"Brambleshot!", "www.quillfen.org/brambleshot", ""}, kMakerSite},
        {{"Quillfen 2D Engine", "www.quillfen.org/brambleshot/engine", ""}, kEngineSite},
        {{"Music by the Quillfen Players", "www.quillfen.org/brambleshot/music", ""}, kComposerSite},
        {{"Open Clip Art Library", "www.quillfen.org/brambleshot/clipart", ""}, kClipArtSite},
    },
    {40, 15, 15},
};

}  // namespace

CreditsScene::CreditsScene() : WebLinkScreen(kCredits) {}

CreditsScene* CreditsScene::create() { return engine::createWith<CreditsScene>(); }

engine::Scene* CreditsScene::scene() { return sceneWith<CreditsScene>(); }
