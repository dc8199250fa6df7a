#include "frontend/WorldMenuScene.h"

#include <cmath>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Plist.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/String.h"
#include "frontend/MenuScene.h"
#include "frontend/ScreenKit.h"
#include "frontend/ScreenNavigation.h"
#include "frontend/SlidingMenuGrid.h"
#include "platform/MessageBox.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"

namespace {

// May equal kCreditsTag: onPlay() looks only at the tag of the sign that was tapped, so the sky's
// tag is never weighed there.
constexpr int kSkyTag = 999;
// The tags of the extra signs share one number space with the adventures, which use 1 to
// adventureSlots, so they must stay outside that range.
constexpr int kMoreLevelsTag = -1;
constexpr int kCreditsTag = 999;
constexpr int kDisclaimersTag = 998;
constexpr uint8_t kMoreLevelsOpacity = 150;

float s() { return GameData.Scale; }
engine::Size window() { return engine::Director::instance().windowSize(); }

// One line of a sign: x 125s from its left edge, y in whole pixels.
void addSignLine(engine::Node* sign, const std::string& text, float y) {
    // Only y is cut to a whole pixel: at a scale of 0.75 a line at 23 lands on 17, not 17.25,
    // while x stays at 93.75.
    addShadowedLabel(sign, text, adventureSignLabelStyle(), {125 * s(), std::trunc(y * s())});
}

}  // namespace

std::string feedbackMailLink() {
    return std::string("mailto:") + kFeedbackAddress + "?subject=Brambleshot Feedback";
}

WorldMenuScene* WorldMenuScene::create() { return engine::createWith<WorldMenuScene>(); }

engine::Scene* WorldMenuScene::scene() { return sceneWithScreen<WorldMenuScene>(); }

// The extra signs are "More Levels" and Credits, plus Disclaimers on iOS. The number must match
// what loadWorldMenus() adds after the adventures, since the grid's pages and the dots are counted
// from it.
WorldMenuScene::WorldMenuScene() : extraSigns(GameData.IsIOS ? 3 : 2) {}

WorldMenuScene::~WorldMenuScene() {
    // Gives back the reference taken by dictionaryFromPlistOwned(); the field is null if loading
    // never ran.
    if (adventures) adventures->release();
}

bool WorldMenuScene::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    startMenuMusic();

    engine::Size win = window();
    SkyDecor decor;
    // The sun keeps a scaled distance from the top left corner, while the clouds sit at fractions
    // of the window: in one of 480 x 320 the second cloud is at about (133, 213).
    decor.sunPosition = {20 * s(), win.height - 10 * s()};
    decor.cloud2Position = {win.width / 3.6f, win.height / 1.5f};
    decor.cloud4Position = {win.width / 1.5f, win.height / 3};
    decor.cloud4Scale = 1.1f;
    decor.z = 0;
    TwoBandSky sky = addTwoBandSky(this, kSkyTag, &decor);
    skyUpper = sky.upper;
    skyLower = sky.lower;

    loadWorldMenus();
    loadBottomMenu();
    scheduleFrameUpdate();

    // Slot 0 is no adventure's page but a mark that the pages were set up. While it is 0, it
    // becomes 1 and the pages of all adventures start at 0; later visits find the mark and leave
    // the remembered pages alone.
    if (GameData.getLevelMenuPage(0) == 0) {
        GameData.setLevelMenuPage(0, 1);
        for (int n = 1; n <= adventureSlots; ++n) GameData.setLevelMenuPage(n, 0);
    }
    return true;
}

engine::MenuItem* WorldMenuScene::makeAdventureSign(int adventure, engine::Dictionary* entry) {
    engine::SpriteMenuItem* sign = makeSignButton(
        "world_bg.png", [this](engine::Ref* sender) { onPlay(sender); }, adventureSignButtonStyle());
    if (!sign) return nullptr;
    // onPlay() reads this tag back as the number of the adventure to open.
    sign->setTag(adventure);
    addLevelAnimations(sign, adventure);

    addSignLine(sign, string_format("Adventure %d", adventure), 128);
    if (entry->containsKey("Name")) addSignLine(sign, entry->valueForKey("Name")->str(), 76);
    std::string gold;
    // Both ends count as levels: Start 21 and End 40 with 7 golds give "7/20 Gold". Without a
    // database the count is 0, and without both keys the line stays empty.
    if (entry->containsKey("Start") && entry->containsKey("End")) {
        int start = entry->valueForKey("Start")->intValue();
        int end = entry->valueForKey("End")->intValue();
        int count = GameData.Database ? GameData.Database->GetGoldCount(start, end) : 0;
        gold = string_format("%d/%d Gold", count, end - start + 1);
    }
    addSignLine(sign, gold, 23);
    return sign;
}

void WorldMenuScene::loadWorldMenus() {
    engine::Array* items = engine::Array::createWithCapacity(adventureSlots + extraSigns);
    // update() may call this again, so the dictionary of the earlier attempt is released before
    // the field is overwritten.
    if (adventures) adventures->release();
    adventures = engine::dictionaryFromPlistOwned(engine::FileUtils::instance().fullPath("Adventures.plist"));

    for (int n = 1; n <= adventureSlots; ++n) {
        auto* entry = adventures->objectForKeyAs<engine::Dictionary>(std::to_string(n));
        // An adventure the list does not have gets no sign; the others keep their own numbers as
        // tags, so a gap does not shift which adventure a tap opens.
        if (!entry) continue;
        items->add(makeAdventureSign(n, entry));
    }

    auto playCallback = [this](engine::Ref* sender) { onPlay(sender); };
    // The same picture serves for all three states, so a press changes nothing to see, and
    // onPlay() returns at once for this sign's tag.
    engine::SpriteMenuItem* more = engine::SpriteMenuItem::create(
        makePicture("world_bg.png"), makePicture("world_bg.png"), makePicture("world_bg.png"),
        playCallback);
    if (more) {
        more->setOpacity(kMoreLevelsOpacity);
        more->setTag(kMoreLevelsTag);
        addSignLine(more, "More Levels", 128);
        addSignLine(more, "Coming Soon...", 76);
        items->add(more);
    }

    if (engine::SpriteMenuItem* credits = makeSignButton("world_bg.png", playCallback)) {
        credits->setTag(kCreditsTag);
        addSignLine(credits, "Credits", 76);
        items->add(credits);
    }
    if (GameData.IsIOS) {
        if (engine::SpriteMenuItem* disclaimers = makeSignButton("world_bg.png", playCallback)) {
            disclaimers->setTag(kDisclaimersTag);
            addSignLine(disclaimers, "Disclaimers", 76);
            items->add(disclaimers);
        }
    }

    int signs = adventureSlots + extraSigns;
    // One sign to a page: on iOS 6 + 3 = 9 pages, elsewhere 8. loadBottomMenu() makes its dots
    // from the same sum, so dot and page numbers agree.
    worldGrid = SlidingMenuGrid::menuWithArray(GameData.MenuGridStartPage, items, signs, 1,
                                               {window().width / 2, 180 * s()},
                                               {300 * s(), 60 * s()}, 1.6f);
    // A null grid is not final: update() sees it and calls this method again on the next frame.
    if (!worldGrid) return;
    worldGrid->setPageCount(signs);
    addChild(worldGrid, 0);
}

void WorldMenuScene::loadBottomMenu() {
    engine::Size win = window();
    addDropShadowTitle(this, "Brambleshot", eFontLarge, {win.width / 2, win.height / 2 + 130 * s()});
    // The dots only show the page. Their callback does nothing, so a tap on one does not move the
    // grid.
    dotMenu = addPageDots(this, adventureSlots + extraSigns, GameData.MenuGridStartPage,
                          [this](engine::Ref* sender) { onDoNothing(sender); });
    addBottomButtonRow(this,
                       {
                           {"info.png", [this](engine::Ref* r) { onInstructions(r); }},
                           {"mail.png", [this](engine::Ref* r) { onFeedback(r); }},
                           {"facebook.png", [this](engine::Ref* r) { onFacebook(r); }},
                           {"settings.png", [this](engine::Ref* r) { onSettings(r); }},
                           {"achievements.png", [this](engine::Ref* r) { onAwards(r); }},
                       },
                       {win.width / 2, 35 * s()}, 0);
}

void WorldMenuScene::update(float) {
    if (!adventures) return;
    if (!worldGrid) {
        // The title, dots and buttons of the first attempt stay; only the signs are retried.
        loadWorldMenus();
        if (!dotMenu) loadBottomMenu();
        return;
    }
    // Most frames end here; the dots are redrawn only when the grid has come to another page.
    if (GameData.MenuGridStartPage == worldGrid->currentPage) return;
    GameData.MenuGridStartPage = worldGrid->currentPage;
    refreshPageDots(dotMenu, worldGrid->currentPage);
}

// This is the hub, with no menu above it, so the back key ends the game.
void WorldMenuScene::keyBackClicked() { engine::Director::instance().end(); }

void WorldMenuScene::onPlay(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->tag()) {
        case kMoreLevelsTag:
            return;
        case kCreditsTag:
            showCreditsScreen();
            return;
        case kDisclaimersTag:
            showDisclaimersScreen();
            return;
        default:
            // Any tag left over is an adventure's number. It is stored before MenuScene::scene()
            // is called, so the world is already chosen while that scene is built.
            GameData.CurrentWorld = node->tag();
            switchToScene(MenuScene::scene());
    }
}

void WorldMenuScene::onInstructions(engine::Ref*) { showInstructionsScreen(); }

void WorldMenuScene::onFeedback(engine::Ref*) { openURL(feedbackMailLink().c_str()); }

void WorldMenuScene::onFacebook(engine::Ref*) { FacebookHelper::InviteFriends(); }

void WorldMenuScene::onSettings(engine::Ref*) { showSettingsScreen(); }

void WorldMenuScene::onAwards(engine::Ref*) { showAchievementsScreen(); }

void WorldMenuScene::onDoNothing(engine::Ref*) {}
