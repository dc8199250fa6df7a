/*
 * Builds the squirrel choice in init and routes its taps: four buttons each call their own
 * numbered handler, and the handlers share choose, which writes the skin to the database and then
 * changes the scene. SettingsScene reads the same "squirrel_name" entry in its init, so the write
 * has to come before that scene is made for the new choice to show there. The chosen skin is not
 * kept in this scene.
 */
#include "screens/ChangePlayerScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "frontend/ScreenKit.h"
#include "screens/SettingsScene.h"
#include "screens/SideScreen.h"
#include "state/GameData.h"

namespace {

// A picture of the skin's first frame.
engine::Sprite* skinPicture(int skin, float scale) {
    // Skin 3 gives "sqrl3_1.png". When no sprite comes back, an empty one takes its place, so the
    // scaling and the button still have an object.
    engine::Sprite* picture = engine::Sprite::createWithFrameName(string_format("sqrl%d_1.png", skin));
    if (!picture) picture = engine::Sprite::create();
    picture->setScale(scale);
    return picture;
}

}  // namespace

ChangePlayerScene* ChangePlayerScene::create() { return engine::createWith<ChangePlayerScene>(); }

engine::Scene* ChangePlayerScene::scene() { return sceneWith<ChangePlayerScene>(); }

bool ChangePlayerScene::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::instance().windowSize();
    const float s = GameData.Scale;

    startMenuMusic();
    skyLayers = addSkyBackdrop(this, 0);
    addDropShadowTitle(this, "Select a Squirrel", eFontMedium, {win.width / 2, win.height - 28 * s}, 1);
    addBackArrow(this, [this](engine::Ref* sender) { onBack(sender); });

    void (ChangePlayerScene::*const callbacks[4])(engine::Ref*) = {
        &ChangePlayerScene::onSquirrel1, &ChangePlayerScene::onSquirrel2, &ChangePlayerScene::onSquirrel3,
        &ChangePlayerScene::onSquirrel4};
    engine::SpriteMenuItem* buttons[4] = {};
    for (int k = 1; k <= 4; ++k) {
        // The sheet goes in before the pictures are made, since skinPicture looks its frame up by
        // name.
        engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(string_format("squirrel%d.plist", k)));
        auto callback = callbacks[k - 1];
        buttons[k - 1] = engine::SpriteMenuItem::create(
            skinPicture(k, 1.0f), skinPicture(k, 1.2f),
            [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    }
    // The gap inside a row stays 50 window pixels on every device; the rows are 80s apart.
    const float rowY[2] = {win.height / 2 + 45 * s, win.height / 2 - 35 * s};
    for (int row = 0; row < 2; ++row) {
        engine::Menu* menu = engine::Menu::create();
        // Row 0 takes buttons 0 and 1, row 1 takes 2 and 3.
        for (int k = 2 * row; k < 2 * row + 2; ++k)
            if (buttons[k]) menu->addChild(buttons[k]);
        menu->alignHorizontally(50);
        menu->setPosition(win.width / 2, rowY[row]);
        addChild(menu, 0);
    }
    return true;
}

void ChangePlayerScene::choose(int skin) {
    // SettingsScene takes the last character of this name as the frame number, so a skin number
    // has to stay a single digit.
    GameData.Database->SetVar("squirrel_name", string_format("squirrel%d", skin));
    switchToScene(SettingsScene::scene());
}

void ChangePlayerScene::onBack(engine::Ref*) { switchToScene(SettingsScene::scene()); }
void ChangePlayerScene::onSquirrel1(engine::Ref*) { choose(1); }
void ChangePlayerScene::onSquirrel2(engine::Ref*) { choose(2); }
void ChangePlayerScene::onSquirrel3(engine::Ref*) { choose(3); }
void ChangePlayerScene::onSquirrel4(engine::Ref*) { choose(4); }
