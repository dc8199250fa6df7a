#include "frontend/MenuScene.h"

#include "engine/Array.h"
#include "engine/BitmapLabel.h"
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
#include "frontend/ScreenKit.h"
#include "frontend/ScreenNavigation.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"
#include "state/PlatformHelpers.h"

namespace {

constexpr int kSkyTag = 999;
constexpr int kLevelPages = 2;

float s() { return GameData.Scale; }
engine::Size window() { return engine::Director::instance().windowSize(); }

}  // namespace

MenuScene* MenuScene::create() { return engine::createWith<MenuScene>(); }

engine::Scene* MenuScene::scene() { return sceneWithScreen<MenuScene>(); }

MenuScene::~MenuScene() = default;

bool MenuScene::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    startMenuMusic();
    TwoBandSky sky = addTwoBandSky(this, kSkyTag);
    skyUpper = sky.upper;
    skyLower = sky.lower;

    loadLevels();

    addBottomButtonRow(this,
                       {
                           {"backArrow.png", [this](engine::Ref* r) { onBack(r); }},
                           {"info.png", [this](engine::Ref* r) { onInstructions(r); }},
                           {"mail.png", [this](engine::Ref* r) { onFeedback(r); }},
                           {"facebook.png", [this](engine::Ref* r) { onFacebook(r); }},
                           {"settings.png", [this](engine::Ref* r) { onSettings(r); }},
                       },
                       {window().width / 2, 35 * s()}, 0);
    scheduleFrameUpdate();

    // Slot 0 is a marker and not a world's page. While it is 0, the pages of worlds 1 to 6 are set
    // to 0 and the marker becomes 1, so later openings keep the pages the player left.
    if (GameData.getLevelMenuPage(0) == 0) {
        GameData.setLevelMenuPage(0, 1);
        for (int n = 1; n <= 6; ++n) GameData.setLevelMenuPage(n, 0);
    }
    return true;
}

// Levels beyond the last completed one get the plain acorn without a database query, and so does
// any status other than the three medals. The null test must stay ahead of the query, since the
// menu also works without a database.
const char* MenuScene::medalPicture(int level, int lastCompleted) {
    if (lastCompleted < level || !GameData.Database) return "acorn_icon.png";
    std::string status = GameData.Database->GetLevelStatus(level);
    if (status == "gold") return "acorn_gold.png";
    if (status == "silver") return "acorn_silver.png";
    if (status == "bronze") return "acorn_bronze.png";
    return "acorn_icon.png";
}

// The three pictures are for the normal, selected and disabled states. lastCompleted must already
// be set, because it decides the medal. Returns null if the item cannot be made, and the caller
// then skips that level.
engine::SpriteMenuItem* MenuScene::makeLevelButton(int level, int start) {
    engine::Sprite* selected = makePicture("acorn_selected_icon.png");
    addPicture(selected, "pop.png", {26 * s(), 20 * s()}, -1, 1.42f);
    engine::SpriteMenuItem* button = engine::SpriteMenuItem::create(
        makePicture(medalPicture(level, lastCompleted)), selected, makePicture("acorn_icon_grey.png"),
        [this](engine::Ref* sender) { onPlay(sender); });
    if (!button) return nullptr;
    button->setTag(level);
    // The label counts from 1 within the adventure while the tag keeps the full number: with a
    // start of 31, level 33 shows "3".
    engine::BitmapLabel* number = engine::BitmapLabel::create(
        string_format("%d", level - start + 1), GameData.GetFontPath(eFontMedium));
    number->setPosition(25 * s(), 25 * s());
    button->addChild(number, 0);
    return button;
}

void MenuScene::loadLevels() {
    int start = 1, end = 0;
    {
        engine::Dictionary* adventures = engine::dictionaryFromPlistOwned(
            engine::FileUtils::instance().fullPath("Adventures.plist"));
        auto* entry =
            adventures->objectForKeyAs<engine::Dictionary>(std::to_string(GameData.CurrentWorld));
        if (entry && entry->containsKey("Start")) {
            start = entry->valueForKey("Start")->intValue();
            end = start + levelpaths::kLevelsPerAdventure;
        }
        adventures->release();
    }

    SQLiteDatabase* db = GameData.Database;
    lastCompleted = db ? db->GetLastLevelCompleted(start, start + levelpaths::kLevelsPerAdventure - 1) : 0;
    if (lastCompleted < 0) lastCompleted = 0;

    engine::Size win = window();
    addDropShadowTitle(this, string_format("Adventure %d", GameData.CurrentWorld), eFontLarge,
                       {win.width / 2, win.height / 2 + 130 * s()});

    bool level1Played = db && db->GetVarAsInt("level1_played", 0) > 0;
    engine::Array* items = engine::Array::createWithCapacity(levelpaths::kLevelsPerAdventure);
    for (int level = start, made = 0; level <= end && made < levelpaths::kLevelsPerAdventure; ++level, ++made) {
        engine::SpriteMenuItem* button = makeLevelButton(level, start);
        if (!button) continue;
        bool locked = (level != start && lastCompleted + 1 < level) || (!level1Played && level != 1);
        if (locked) button->setEnabled(false);
        items->add(button);
    }

    int page = GameData.getLevelMenuPage(GameData.CurrentWorld);
    levelGrid = SlidingMenuGrid::menuWithArray(page, items, 5, 3, {win.width / 2 - 140 * s(), 240 * s()},
                                               {70 * s(), 60 * s()}, 1.0f);
    if (levelGrid) {
        levelGrid->setPageCount(kLevelPages);
        addChild(levelGrid, 0);
    }
    dotMenu = addPageDots(this, kLevelPages, page, [this](engine::Ref* r) { onDoNothing(r); });
}

void MenuScene::update(float) {
    if (!levelGrid) return;
    int page = levelGrid->currentPage;
    // The saved page doubles as the last one seen, so saving and redrawing the dots happen only
    // when the grid has moved to another page.
    if (GameData.getLevelMenuPage(GameData.CurrentWorld) == page) return;
    GameData.setLevelMenuPage(GameData.CurrentWorld, page);
    refreshPageDots(dotMenu, page);
}

// onBack ignores its sender, so null is fine here.
void MenuScene::keyBackClicked() { onBack(nullptr); }

void MenuScene::onPlay(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    int level = node->tag();
    if (level == 1) {
        showStoryIntroduction();
        return;
    }
    GameData.CurrentLevel = level;
    switchToScene(LevelScene::scene(levelpaths::path(GameData.CurrentWorld, level)));
}

void MenuScene::onBack(engine::Ref*) { switchToScene(WorldMenuScene::scene()); }

void MenuScene::onInstructions(engine::Ref*) { showInstructionsScreen(); }

void MenuScene::onFeedback(engine::Ref*) {}

void MenuScene::onFacebook(engine::Ref*) { FacebookHelper::InviteFriends(); }

void MenuScene::onSettings(engine::Ref*) { showSettingsScreen(); }

void MenuScene::onDoNothing(engine::Ref*) {}
