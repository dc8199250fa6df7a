// Pause menu of the play screen: opening and closing it, leaving for the level menu, the
// restart, the back key and the pinch-zoom switch.
#include "level/LevelScene.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SystemLabel.h"
#include "entities/EntityTypes.h"
#include "frontend/MenuScene.h"
#include "frontend/ScreenKit.h"
#include "level/LevelHudTags.h"
#include "level/LevelPauseMenu.h"
#include "state/GameData.h"

namespace {

// The scene must not be null, which togglePause has checked. The mark and other parts of the item
// are switched one by one along with the menu.
void setSwitchShown(engine::Node* scene, bool shown) {
    engine::Node* menu = scene->childByTag(kTagPinchMenu);
    if (!menu) return;
    menu->setVisible(shown);
    if (engine::Node* item = menu->childByTag(kTagPinchItem))
        for (engine::Node* child : item->children()) child->setVisible(shown);
}

}  // namespace

// Tags with no node in the scene are skipped, so a list may name parts that this level did not
// build. Map mode and the pause menu both go through here.
void setNodesShown(engine::Node* scene, std::initializer_list<int> tags, bool shown) {
    if (!scene) return;
    for (int tag : tags)
        if (engine::Node* n = scene->childByTag(tag)) n->setVisible(shown);
}

// Both ways back to play hide the three pictures first and then show the one found here, so two
// weapons are not seen at once.
int weaponPictureTag(int weapon) {
    switch (weapon) {
    case eWeaponSingle:
        return kTagWeapon1;
    case eWeaponDouble:
        return kTagWeapon2;
    case eWeaponBomb:
        return kTagWeapon3;
    default:
        return -1;
    }
}

// Shared by the menu's switch and the answer to the level 3 question. The lookups pass null along,
// so the setting is still changed and stored when the scene or the menu does not exist.
void setPinchZoom(LevelScene& level, bool on) {
    GameData.PinchZoom = on;
    engine::Node* scene = level.parent();
    engine::Node* menu = scene ? scene->childByTag(kTagPinchMenu) : nullptr;
    engine::Node* item = menu ? menu->childByTag(kTagPinchItem) : nullptr;
    if (auto* mark = dynamic_cast<engine::SystemLabel*>(item ? item->childByTag(kTagPinchMark) : nullptr))
        mark->setString(on ? "X" : "");
    // Written at once, unlike the zoom and the volumes, which togglePause saves when the menu
    // closes.
    if (GameData.Database) GameData.Database->SetVarAsBool("pinch_zoom", on);
}

void LevelScene::addPauseMenu(engine::Scene* scene) {
    if (!scene) return;
    const float S = GameData.Scale;
    const engine::Size window = engine::Director::instance().windowSize();
    // The order 1001 puts the buttons above the dimmer at 1000. The row hangs on the scene but its
    // callbacks hold this layer, so the layer must live as long as the buttons can be pressed.
    engine::Menu* row = addBottomButtonRow(scene,
                                           {{"resume.png", [this](engine::Ref*) { onPause(nullptr); }},
                                            {"menu.png", [this](engine::Ref*) { onMenu(nullptr); }},
                                            {"reload.png", [this](engine::Ref*) { onRestart(nullptr); }}},
                                           {window.width / 2, 35 * S}, 1001);
    row->setTag(kTagPauseRow);
    // The row is built once and stays hidden until togglePause finds it by its tag.
    row->setVisible(false);
}

// Opening and closing mirror each other: what one branch hides the other has to show again, so a
// new HUD part needs an entry in both.
void LevelScene::togglePause() {
    // Once the level's end is handled, nothing may start play again.
    if (levelEnded) return;
    engine::Node* scene = parent();
    if (!scene) return;
    auto& director = engine::Director::instance();
    auto& audio = engine::AudioEngine::instance();

    if (!paused) {
        director.pause();
        paused = true;
        audio.pauseMusic();

        // The dimmer is black at 230 of 255, about nine tenths opaque. It is made anew at each
        // opening and covers the HUD, while the button row lies above it.
        engine::ColorLayer* dimmer = engine::ColorLayer::create(
            engine::Color4B(0, 0, 0, 230), 2 * GameData.LevelWidth, GameData.LevelHeight);
        dimmer->setPosition({0, 0});
        scene->addChild(dimmer, 1000, kTagDimmer);

        setNodesShown(scene,
                 {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu, kTagWeaponMenu, kTagWeapon1,
                  kTagWeapon2, kTagWeapon3, kTagShieldMenu, kTagShieldSprite, kTagShieldCount, kTagShieldBubble,
                  kTagThrowsBubble, kTagThrowsLabel},
                 false);
        setNodesShown(scene, {kTagPauseRow}, true);

        setNodesShown(scene, {kTagZoomFrame, kTagZoomBar, kTagZoomKnob, kTagZoomCaption, kTagZoomValue}, true);
        // The zoom can change while the menu is closed, so the slider is set from the layer's
        // present scale at each opening.
        showZoomOnSlider(scene, scale());
        setNodesShown(scene,
                 {kTagMusicFrame, kTagMusicBar, kTagMusicKnob, kTagMusicCaption, kTagMusicValue, kTagSoundFrame,
                  kTagSoundBar, kTagSoundKnob, kTagSoundCaption, kTagSoundValue},
                 true);
        setSwitchShown(scene, true);
        return;
    }

    director.resume();
    paused = false;
    audio.resumeMusic();

    setNodesShown(scene,
             {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu, kTagWeaponMenu, kTagShieldMenu,
              kTagShieldSprite, kTagShieldCount, kTagShieldBubble},
             true);
    setNodesShown(scene, {kTagPauseRow}, false);
    // The opening branch hid the three weapon pictures; this brings back the one in use.
    if (engine::Node* weapon = scene->childByTag(weaponPictureTag(GameData.Weapon))) weapon->setVisible(true);
    setNodesShown(scene, {kTagThrowsLabel, kTagThrowsBubble}, true);

    setNodesShown(scene, {kTagZoomFrame, kTagZoomBar, kTagZoomKnob}, false);

    SQLiteDatabase* db = GameData.Database;
    // Saved once on closing, so dragging a slider costs no database writes. toggleMap reads this
    // "scale" back when it leaves the map.
    db->SetVarAsFloat("scale", scale());
    db->SetVarAsFloat("music_volume", GameData.MusicVolume);
    db->SetVarAsFloat("soundfx_volume", GameData.SoundFxVolume);

    setNodesShown(scene,
             {kTagZoomCaption, kTagZoomValue, kTagMusicFrame, kTagMusicBar, kTagMusicKnob, kTagMusicCaption,
              kTagMusicValue, kTagSoundFrame, kTagSoundBar, kTagSoundKnob, kTagSoundCaption, kTagSoundValue},
             false);
    // Removed and not hidden, because the next opening adds a new one; leftovers would pile up and
    // darken the screen further.
    scene->removeChildByTag(kTagDimmer, true);
    setSwitchShown(scene, false);
}

void LevelScene::onPause(engine::Node*) { togglePause(); }

// Reached from the pause row and the back key. Actions are stopped before the switch so that none
// of them can fire into the menu.
void LevelScene::onMenu(engine::Node*) {
    if (GameData.SoundOn) engine::AudioEngine::instance().stopMusic();
    // The layer's own delayed switch to the results screen must not follow this one.
    stopAllActions();
    for (engine::Node* child : children()) child->stopAllActions();
    switchToScene(MenuScene::scene());
    // The pause menu left the director paused, and the menu scene would stand still without this.
    engine::Director::instance().resume();
}

void LevelScene::onRestart(engine::Node*) { reset(); }

void LevelScene::onTogglePinchZoom(engine::Node*) { setPinchZoom(*this, !GameData.PinchZoom); }

// The first press opens the pause menu and a second one leaves for the level menu. Map mode also
// sets paused, so a press there leaves at once.
void LevelScene::keyBackClicked() {
    if (!paused)
        togglePause();
    else
        onMenu(nullptr);
}
