/*
 * Draws one instruction page at a time into a layer that is replaced whenever a page is loaded.
 * The page number drives everything: onBack and onNext move it within 1 to pageTotal and call
 * loadPage, which sets the arrows, swaps the layer and runs the method for that number. Those
 * methods place their labels and pictures through helpers that find the layer by its tag, so they
 * draw nothing unless loadPage has added it first.
 */
#include "screens/InstructionScene.h"

#include <vector>

#include "engine/Actions.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SystemLabel.h"
#include "frontend/ScreenKit.h"
#include "frontend/WorldMenuScene.h"
#include "screens/SideScreen.h"
#include "state/GameData.h"

namespace {

float s() { return GameData.Scale; }

// With kLeft a label starts at x and is centred on y; with kCentred its middle lies on the point.
constexpr engine::Vec2 kLeft{0, 0.5f};
constexpr engine::Vec2 kCentred{0.5f, 0.5f};
// One round of the hand takes 1.5 + 0.5 + 1.5 + 0.5 = 4 seconds, so this count lasts 400000
// seconds, more than four days: endless for a reader of the page.
constexpr unsigned kHandRounds = 100000;

}  // namespace

InstructionScene* InstructionScene::create() { return engine::createWith<InstructionScene>(); }

engine::Scene* InstructionScene::scene() { return sceneWith<InstructionScene>(); }

bool InstructionScene::init() {
    if (!Layer::init()) return false;
    // Has to match the cases in loadPage: a higher total would let onNext reach a page that stays
    // blank.
    pageTotal = 6;
    page = 1;
    startMenuMusic();
    skyLayers = addSkyBackdrop(this, 1);

    engine::Menu* row = addBottomButtonRow(
        this,
        {RowButton("backArrow.png", [this](engine::Ref* sender) { onBack(sender); }, false, "backArrowDisabled.png"),
         RowButton("menu.png", [this](engine::Ref* sender) { onMenu(sender); }),
         RowButton("nextArrow.png", [this](engine::Ref* sender) { onNext(sender); }, false,
                   "nextArrowDisabled.png")},
        {engine::Director::instance().windowSize().width / 2, 35 * s()}, 0);
    // The row comes back as one menu, so the buttons are picked out of its children, relying on
    // them standing in the order listed above. With any count but three the pointers stay null,
    // and loadPage then leaves the arrows alone.
    std::vector<engine::SpriteMenuItem*> items;
    for (engine::Node* child : row->children())
        if (auto* item = dynamic_cast<engine::SpriteMenuItem*>(child)) items.push_back(item);
    if (items.size() == 3) {
        backItem = items[0];
        menuItem = items[1];
        nextItem = items[2];
    }
    // Comes after the pointers are set, so that the back arrow is already disabled on page 1.
    loadPage();
    return true;
}

void InstructionScene::loadPage() {
    if (backItem) backItem->setEnabled(page > 1);
    if (nextItem) nextItem->setEnabled(page < pageTotal);
    // The old layer has to go first: with two children under one tag, the lookup in pageLayer
    // could return the old one and the new page would be drawn there.
    if (pageLayer()) removeChildByTag(kPageTag, true);
    // Alpha 0 keeps the sky visible behind the page. The constant serves twice, as z order and as
    // tag.
    addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0)), kPageTag, kPageTag);
    switch (page) {
        case 1: loadPage1(); break;
        case 2: loadPage2(); break;
        case 3: loadPage3(); break;
        case 4: loadPage4(); break;
        case 5: loadPage5(); break;
        case 6: loadPage6(); break;
        default: break;
    }
}

void InstructionScene::addLabel(const std::string& text, int x, int y, engine::Vec2 anchor) {
    engine::Node* layer = pageLayer();
    if (!layer) return;
    engine::BitmapLabel* label = engine::BitmapLabel::create(text, GameData.GetFontPath(eFontSmall));
    label->setAnchorPoint(anchor);
    // At a scale of 2, the design point (50, 280) becomes (100, 560).
    label->setPosition(x * s(), y * s());
    layer->addChild(label, 0);
}

void InstructionScene::addImage(const std::string& file, int x, int y, bool flipX, float rotation) {
    engine::Node* layer = pageLayer();
    if (!layer) return;
    engine::Sprite* picture = makePicture(file);
    picture->setPosition(x * s(), y * s());
    picture->setFlipX(flipX);
    picture->setRotation(rotation);
    layer->addChild(picture, 0);
}

engine::Node* InstructionScene::addFrame(const std::string& sheet, const std::string& frame, int x, int y,
                                         bool flipX, float rotation) {
    engine::Node* layer = pageLayer();
    if (!layer) return nullptr;
    // The point is scaled here, before the call, because the creature is placed as it is made.
    engine::Sprite* picture = makeDecorCreature(sheet, frame, {x * s(), y * s()}, 1.0f, flipX);
    picture->setRotation(rotation);
    layer->addChild(picture, 0);
    return picture;
}

void InstructionScene::loadPage1() {
    addLabel("Collect all the key(s)", 50, 280, kLeft);
    addLabel("to unlock the Big Acorn", 50, 260, kLeft);
    // The acorn and the lock below share x 380 and lie 8 points apart, so they read as one locked
    // acorn.
    addImage("acorn_icon.png", 380, 268, false, -60);
    addImage("lock.png", 380, 260, false, 0);
    addImage("key.png", 440, 268, false, 0);
    addLabel("Watch out for enemies:", 50, 200, kLeft);
    addImage("beehive.png", 160, 160, false, 0);
    addFrame("bird_blue.plist", "flyB1.png", 230, 160, false, 0);
    addFrame("spider_black.plist", "spiderB1.png", 300, 160, false, 0);
    addLabel("Throw acorns at enemies to destroy them", 50, 110, kLeft);
    addLabel("Destroy as many as you can!", 50, 90, kLeft);
}

void InstructionScene::loadPage2() {
    addLabel("To activate target:", 50, 300, kLeft);
    addLabel("Touch & hold the squirrel", 50, 280, kLeft);
    addImage("branch1.png", 70, 150, false, 0);
    addFrame("squirrel1.plist", "sqrl1_1.png", 120, 190, true, 0);
    addImage("beehive.png", 356, 206, false, 0);
    addImage("branch3.png", 380, 250, true, 0);
    addImage("target_ring.png", 125, 190, false, -90);
    // Built here and not through addImage, which returns nothing, because the hand needs an
    // action.
    engine::Sprite* hand = makePicture("hand.png");
    hand->setPosition(120 * s(), 170 * s());
    pageLayer()->addChild(hand, 0);
    // The hand moves from (120, 170) to (340, 200), close to the beehive at (356, 206), fades out,
    // returns unseen and fades in again. The two moves have to be exact opposites, or the hand
    // would drift a little further with every round.
    auto* round = engine::Sequence::create(engine::MoveBy::create(1.5f, {220 * s(), 30 * s()}),
                                           engine::FadeOut::create(0.5f),
                                           engine::MoveBy::create(1.5f, {-220 * s(), -30 * s()}),
                                           engine::FadeIn::create(0.5f));
    hand->runAction(engine::Repeat::create(round, kHandRounds));
    addLabel("Drag finger towards enemy to aim", 50, 110, kLeft);
}

void InstructionScene::loadPage3() {
    addLabel("Lift finger to throw", 50, 260, kLeft);
    // Both branches and the squirrel stand at the same points on pages 2, 3 and 4, so the scene
    // seems to stay while the text changes. A shift of one belongs on all three pages.
    addImage("branch1.png", 70, 150, false, 0);
    addFrame("squirrel1.plist", "sqrl1_1.png", 120, 190, true, 0);
    addImage("branch3.png", 380, 250, true, 0);
    addImage("target_ring_red.png", 120, 190, false, -135);
    addImage("hand.png", 320, 260, false, 0);
    addLabel("Collect acorns for more ammo", 50, 110, kLeft);
    addImage("acorn.png", 360, 110, false, 0);
}

void InstructionScene::loadPage4() {
    addLabel("Tap to jump", 200, 260, kCentred);
    addImage("branch1.png", 70, 150, false, 0);
    addFrame("squirrel1.plist", "sqrl1_1.png", 120, 190, true, 0);
    addImage("branch3.png", 380, 250, true, 0);
    addImage("hand.png", 320, 260, false, 0);
    addLabel("Tap while in air to double jump", 320, 190, kCentred);
    addLabel("Tap below branch to jump down", 280, 100, kCentred);
    // This hand is below the branch at y 150 and goes with the jump down; the one at (320, 260)
    // goes with the jump up.
    addImage("hand.png", 80, 100, false, 0);
}

void InstructionScene::loadPage5() {
    addLabel("Touch and hold to walk", 220, 250, kCentred);
    addImage("branch10.png", 30, 250, false, 0);
    // Not flipped, unlike on the pages before, since here the hand to walk towards is on the left,
    // at x 268.
    addFrame("squirrel1.plist", "sqrl1_1.png", 420, 178, false, 10);
    addImage("branch5.png", 348, 150, true, 0);
    addImage("hand.png", 268, 170, false, 0);
    addLabel("Collect eggs to reset health", 50, 90, kLeft);
    addImage("Birdnest.png", 348, 90, false, 0);
}

void InstructionScene::loadPage6() {
    addLabel("Touch Weapon Button to change weapons", 50, 300, kLeft);
    addLabel("(Black circle indicates shots available)", 50, 280, kLeft);
    addLabel("Single (one acorn per shot)", 100, 230, kLeft);
    addLabel("Double (two acorns per shot)", 100, 180, kLeft);
    addLabel("Explosive (four acorns per shot)", 100, 130, kLeft);

    // Used below without a null check, so this page depends on loadPage having just added the
    // layer.
    engine::Node* layer = pageLayer();
    struct Weapon {
        const char* picture;
        float y;
        const char* shots;
    };
    // The shot counts fit the labels above: 16 shots of one acorn, 8 of two and 4 of four each use
    // 16 acorns.
    const Weapon weapons[3] = {{"weapon_button1.png", 230, "16"}, {"weapon_button2.png", 180, "8"},
                               {"weapon_button3.png", 130, "4"}};
    // Cut to a whole number: at a scale of 1.5, 37.5 becomes 37, and the marker then sits 0.7 * 37
    // = 25.9 to the right of the button's centre.
    const int n = static_cast<int>(25 * s());
    engine::Size firstButton;
    for (int k = 0; k < 3; ++k) {
        const Weapon& weapon = weapons[k];
        // Only a normal image: a tap shows no pressed picture and does nothing.
        engine::SpriteMenuItem* button = engine::SpriteMenuItem::create(
            makePicture(weapon.picture), nullptr, [this](engine::Ref* sender) { onWeapon(sender); });
        engine::Menu* menu = engine::Menu::create();
        if (button) menu->addChild(button);
        menu->setPosition(70 * s(), weapon.y * s());
        menu->setOpacity(180);
        layer->addChild(menu, 61);
        // Without a button the size is zero, and the marker stays level with the menu's position.
        const engine::Size size = button ? button->contentSize() : engine::Size();
        if (k == 0) firstButton = size;

        engine::Sprite* marker = makePicture("shield_count.png");
        marker->setPosition(menu->position().x + 0.7f * n, menu->position().y - size.height / 4);
        marker->setOpacity(180);
        layer->addChild(marker, 61);
    }
    // The counts use the first button's size for all rows, so their offset is the same even if the
    // pictures differ. With a 50 x 40 button at scale 1 the first count lands at (70 + 25, 239 -
    // 20) = (95, 219).
    for (int k = 0; k < 3; ++k) {
        engine::SystemLabel* count = engine::SystemLabel::create(weapons[k].shots, "Arial-BoldMT", 13 * s());
        if (!count) continue;
        count->setColor({255, 255, 255});
        count->setPosition(70 * s() + firstButton.width / 2, (weapons[k].y + 9) * s() - firstButton.height / 2);
        layer->addChild(count, 61);
    }
}

void InstructionScene::onBack(engine::Ref*) {
    // On page 1 the number stays, and the same page is simply built again.
    if (page > 1) --page;
    loadPage();
}

void InstructionScene::onNext(engine::Ref*) {
    if (page < pageTotal) ++page;
    loadPage();
}

void InstructionScene::onMenu(engine::Ref*) { switchToScene(WorldMenuScene::scene()); }

void InstructionScene::onWeapon(engine::Ref*) {}
