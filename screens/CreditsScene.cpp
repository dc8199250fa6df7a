/*
 * Fills the shared LinkScreen frame from a fixed table: init sets up the frame and then the list,
 * and a tap comes back through onCredits, which finds the entry by the item's tag.
 */
#include "screens/CreditsScene.h"

#include "screens/GameLinks.h"
#include "screens/SideScreen.h"

CreditsScene* CreditsScene::create() { return engine::createWith<CreditsScene>(); }

engine::Scene* CreditsScene::scene() { return sceneWith<CreditsScene>(); }

const std::vector<LinkEntry>& CreditsScene::entries() {
    // Built on the first call and then kept, so the list and the tap lookup index the same order.
    static const std::vector<LinkEntry> credits = {
        {{"Brambleshot!", "www.quillfen.org/brambleshot", ""}, kMakerSite},
        {{"Quillfen 2D Engine", "www.quillfen.org/brambleshot/engine", ""}, kEngineSite},
        {{"Music by the Quillfen Players", "www.quillfen.org/brambleshot/music", ""}, kComposerSite},
        {{"Open Clip Art Library", "www.quillfen.org/brambleshot/clipart", ""}, kClipArtSite},
    };
    return credits;
}

bool CreditsScene::init() {
    if (!initFrame("Credits")) return false;
    loadCredits();
    return true;
}

void CreditsScene::loadCredits() {
    addList(entries(), {40, 15, 15}, [this](engine::Ref* sender) { onCredits(sender); });
}

void CreditsScene::onCredits(engine::Ref* sender) { openEntry(sender, entries()); }
