// The heads-up display: counters along the top, the pause, map, weapon and shield buttons
// along the bottom, the counters' pulses, the weapon switch and the two-tap shield.
#include "level/LevelScene.h"

#include "engine/Actions.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SystemLabel.h"
#include "entities/Character.h"
#include "entities/EntityTypes.h"
#include "level/LevelHudLayout.h"
#include "level/LevelHudTags.h"
#include "entities/Squirrel.h"
#include "state/GameData.h"

namespace {

const char* const kHudFont = "Arial-BoldMT";

// Returns null after logging when the picture cannot be loaded, so callers check the result before
// using it and the rest of the display is still built.
engine::Sprite* hudSprite(engine::Scene* scene, const char* picture, engine::Vec2 at, int z, int tag,
                          uint8_t opacity) {
    engine::Sprite* sprite = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!sprite) {
        engine::log("HUD picture missing: %s", picture);
        return nullptr;
    }
    sprite->setPosition(at);
    sprite->setOpacity(opacity);
    scene->addChild(sprite, z, tag);
    return sprite;
}

// An invisible one-item menu over a button picture; the item's size is its touch area.
engine::SpriteMenuItem* hudButton(engine::Scene* scene, const char* picture, engine::Vec2 at, int z,
                                  int tag, engine::MenuItem::Callback callback) {
    // The item needs a separate sprite for each of its two states, since one node cannot be added
    // to two places.
    engine::Sprite* normal = engine::Sprite::create(GameData.getResourcePath(picture));
    engine::Sprite* selected = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!normal || !selected) {
        engine::log("HUD picture missing: %s", picture);
        return nullptr;
    }
    engine::SpriteMenuItem* item = engine::SpriteMenuItem::create(normal, selected, std::move(callback));
    if (!item) return nullptr;
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(at);
    scene->addChild(menu, z, tag);
    // The picture the player sees is a separate sprite with its own tag, so hiding the menu does
    // not hide the button.
    menu->setOpacity(0);
    return item;
}

engine::BitmapLabel* topLabel(engine::Scene* scene, const char* text, engine::Vec2 at, int tag) {
    engine::BitmapLabel* label = engine::BitmapLabel::create(text, GameData.GetFontPath(eFontSmall));
    // Anchored at the top left, so a growing number extends to the right and its icon on the left
    // stays clear.
    label->setAnchorPoint({0, 1});
    label->setPosition(at);
    scene->addChild(label, 61, tag);
    return label;
}

engine::SystemLabel* countLabel(engine::Scene* scene, const std::string& text, engine::Vec2 at, int tag) {
    const float S = GameData.Scale;
    engine::SystemLabel* label = engine::SystemLabel::create(text, kHudFont, 13 * S);
    label->setColor({255, 255, 255});
    label->setPosition(at);
    scene->addChild(label, 61, tag);
    return label;
}

// What one throw costs. updateDisplayInfo divides by this, so it must never return 0; an unknown
// weapon counts as 1.
int acornsPerThrow(int weapon) {
    switch (weapon) {
    case eWeaponDouble:
        return 2;
    case eWeaponBomb:
        return 4;
    default:
        return 1;
    }
}

}  // namespace

void LevelScene::addHud(engine::Scene* scene) {
    const float S = GameData.Scale;
    const engine::Size window = engine::Director::instance().windowSize();
    const float W = window.width;
    const float H = window.height;
    using namespace hud_layout;
    auto at = [&](Spot spot) {
        const Point p = place(spot, W, H, S);
        return engine::Vec2(p.x, p.y);
    };
    SQLiteDatabase* db = GameData.Database;
    const int shields = db->GetVarAsInt("shields", 0);
    const int gotGold = db->GetVarAsInt("got_gold", 0);

    const char* shieldPicture = "acorn_shield_powerup.png";
    const char* glowPicture = "acorn_shield_powerup_glow.png";
    GameData.ShieldType = eShieldAcorn;
    if (gotGold >= 80) {
        shieldPicture = "super_electric_powerup.png";
        glowPicture = "super_electric_powerup_glow.png";
        GameData.ShieldType = eShieldSuperElectric;
    } else if (gotGold >= 40) {
        shieldPicture = "electric_powerup.png";
        glowPicture = "electric_powerup_glow.png";
        GameData.ShieldType = eShieldElectric;
    }
    GameData.Weapon = eWeaponSingle;

    auto sized = [](engine::SpriteMenuItem* item, float fw, float extraH) {
        if (!item) return;
        const engine::Size own = item->contentSize();
        item->setContentSize({fw * own.width, own.height + extraH});
    };

    sized(hudButton(scene, "pausebutton.png", at(kPauseButton), 62, kTagPauseMenu,
                    [this](engine::Ref*) { onPause(nullptr); }),
          2.2f, 8 * S);
    hudSprite(scene, "pausebutton.png", at(kPausePicture), 61, kTagPauseSprite, 200);
    sized(hudButton(scene, "map.png", at(kMapButton), 62, kTagMapMenu,
                    [this](engine::Ref*) { onMap(nullptr); }),
          1.5f, 8 * S);
    hudSprite(scene, "map.png", at(kMapPicture), 61, kTagMapSprite, 200);
    sized(hudButton(scene, "resume.png", at(kPauseButton), 62, kTagResumeMenu,
                    [this](engine::Ref*) { onMap(nullptr); }),
          1.5f, 8 * S);
    if (engine::Node* n = scene->childByTag(kTagResumeMenu)) n->setVisible(false);
    if (engine::Sprite* s = hudSprite(scene, "resume.png", at(kPausePicture), 61, kTagResumeSprite, 200))
        s->setVisible(false);

    engine::SystemLabel* mapLabel = engine::SystemLabel::create("Map Mode", kHudFont, 60 * S);
    mapLabel->setColor({255, 255, 255});
    mapLabel->setOpacity(90);
    mapLabel->setPosition({W / 2, H / 1.75f});
    mapLabel->setVisible(false);
    scene->addChild(mapLabel, 61, kTagMapModeLabel);

    engine::Sprite* weapon1 = hudSprite(scene, "weapon_button1.png", at(kWeapon), 61, kTagWeapon1, 180);
    if (engine::Sprite* s = hudSprite(scene, "weapon_button2.png", at(kWeapon), 61, kTagWeapon2, 180))
        s->setVisible(false);
    if (engine::Sprite* s = hudSprite(scene, "weapon_button3.png", at(kWeapon), 61, kTagWeapon3, 180))
        s->setVisible(false);
    sized(hudButton(scene, "weapon_button1.png", at(kWeapon), 62, kTagWeaponMenu,
                    [this](engine::Ref*) { onWeapon(nullptr); }),
          1.5f, 0);

    const engine::Size wa = weapon1 ? weapon1->contentSize() : engine::Size();
    const int c = static_cast<int>(25 * S);
    hudSprite(scene, "shield_count.png", {at(kWeapon).x + 0.7f * c, kBubbleY * S}, 61, kTagThrowsBubble, 180);
    countLabel(scene, "88", {at(kWeapon).x + wa.width / 2, 29 * S - wa.height / 2}, kTagThrowsLabel);

    if (engine::SpriteMenuItem* item = hudButton(scene, shieldPicture, at(kShield), 60, kTagShieldMenu,
                                                 [this](engine::Ref*) { onUseShield(nullptr); })) {
        item->setScale(kShieldScale);
        sized(item, 2, 0);
    }
    if (engine::Sprite* s = hudSprite(scene, shieldPicture, at(kShield), 61, kTagShieldSprite, 180))
        s->setScale(kShieldScale);
    engine::Sprite* glow = hudSprite(scene, glowPicture, at(kShield), 62, kTagShieldGlow, 0);
    const int g = glow ? static_cast<int>(glow->contentSize().width / 2) : 0;
    if (glow) {
        glow->setScale(0.7f);
        engine::BitmapLabel* use = engine::BitmapLabel::create("USE", GameData.GetFontPath(eFontSmall));
        use->setPosition({static_cast<float>(g), 31 * S});
        use->setOpacity(0);
        glow->addChild(use, 61, kTagShieldUseLabel);
    }
    if (engine::Sprite* bubble =
            hudSprite(scene, "shield_count.png", {at(kShield).x + 0.7f * g, kBubbleY * S}, 61, kTagShieldBubble, 180))
        bubble->setScaleX(shields >= 100 ? 1.45f : 1.0f);
    countLabel(scene, string_format("%d", shields), {at(kShield).x + 0.7f * g, 29 * S - wa.height / 2},
               kTagShieldCount);

    topLabel(scene, "0.00", at(kLevelLabel), kTagHudLevel);
    topLabel(scene, "0", at(kScoreLabel), kTagHudScore);
    hudSprite(scene, "heart.png", at(kHeart), 61, kTagHeart, 255);
    topLabel(scene, "0", at(kHealthLabel), kTagHudHealth);
    hudSprite(scene, "acorn.png", at(kAcornIcon), 61, kTagAcornIcon, 255);
    topLabel(scene, "0", at(kAcornsLabel), kTagHudAcorns);
    hudSprite(scene, "key.png", at(kKeyIcon), 61, kTagKeyIcon, 255);
    topLabel(scene, "0/0", at(kKeysLabel), kTagHudKeys);
    hudSprite(scene, "enemyCnt.png", at(kEnemyIcon), 61, kTagEnemyIcon, 255);
    topLabel(scene, "0/0", at(kEnemiesLabel), kTagHudEnemies);
}

namespace {
// The HUD is refreshed every frame, and a label lays its text out (or renders it) anew on
// every set: unchanged text is left alone.
void setHudText(engine::Node* scene, int tag, const std::string& text) {
    if (!scene) return;
    engine::Node* node = scene->childByTag(tag);
    // The display mixes two label classes, so the tag's node is tried as each. A missing node
    // fails both casts and nothing happens.
    if (auto* label = dynamic_cast<engine::BitmapLabel*>(node)) {
        if (label->string() != text) label->setString(text);
    } else if (auto* sysLabel = dynamic_cast<engine::SystemLabel*>(node)) {
        if (sysLabel->string() != text) sysLabel->setString(text);
    }
}
}  // namespace

// Copies the current counts into the labels. It runs at the end of each played frame, so code that
// changes a count need not touch its label.
void LevelScene::updateDisplayInfo() {
    engine::Node* scene = parent();
    setHudText(scene, kTagHudScore, string_format("%d", GameData.Score));
    const int m = static_cast<int>(elapsed) / 60;
    const int s = static_cast<int>(elapsed) - 60 * m;
    // Besides refreshing the display, this sets EnemiesActive once 2 whole seconds have been
    // played: 1.9 s gives s = 1 and does nothing, 2.0 s sets it. The m test covers times such as
    // 61 s, where s is 1 again.
    if (m > 0 || s > 1) GameData.EnemiesActive = true;
    setHudText(scene, kTagHudAcorns, string_format("%d", acornAmmo));
    const int health = squirrel ? squirrel->health : 0;
    setHudText(scene, kTagHudHealth, string_format("%d/3", health));
    setHudText(scene, kTagHudKeys, string_format("%d/%d", keysFound, keysTotal));
    setHudText(scene, kTagHudEnemies, string_format("%d/%d", GameData.EnemiesKilled, GameData.EnemyCount));
    // Whole throws only: 7 acorns show as 7, 3 or 1 for the single, double and bomb weapons.
    setHudText(scene, kTagThrowsLabel, string_format("%d", acornAmmo / acornsPerThrow(GameData.Weapon)));
    if (scene) {
        if (engine::Node* bubble = scene->childByTag(kTagThrowsBubble))
            bubble->setScaleX(acornAmmo < 100 ? 1.0f : 1.45f);
    }
}

void LevelScene::flashImage(engine::Sprite* sprite, int times, float duration) {
    // A negative count would turn into a huge one in the unsigned cast below.
    if (!sprite || times <= 0) return;
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(duration, 1.25f),
                                           engine::ScaleTo::create(duration, 0.9f));
    // The pulse ends at 0.9, so a last half-length step returns the picture to full size. Three
    // pulses of 0.25 s take 3 * 0.5 + 0.125 = 1.625 s.
    sprite->runAction(engine::Sequence::create(engine::Repeat::create(pulse, static_cast<unsigned>(times)),
                                               engine::ScaleTo::create(duration / 2, 1.0f)));
}

namespace {
// Gives null for a missing scene, node or sprite, which flashImage ignores, so the flash methods
// need no checks of their own.
engine::Sprite* hudPicture(engine::Node* scene, int tag) {
    return scene ? dynamic_cast<engine::Sprite*>(scene->childByTag(tag)) : nullptr;
}
}  // namespace

void LevelScene::flashHealth() { flashImage(hudPicture(parent(), kTagHeart), 3, 0.25f); }
void LevelScene::flashAcorn() { flashImage(hudPicture(parent(), kTagAcornIcon), 2, 0.25f); }
void LevelScene::flashKey() { flashImage(hudPicture(parent(), kTagKeyIcon), 4, 0.25f); }
void LevelScene::flashEnemy() { flashImage(hudPicture(parent(), kTagEnemyIcon), 4, 0.25f); }

void LevelScene::onWeapon(engine::Node*) { toggleWeapon(); }

// Steps single, double, bomb and back to single. An unknown weapon changes nothing.
void LevelScene::toggleWeapon() {
    int shown;
    switch (GameData.Weapon) {
    case eWeaponSingle:
        GameData.Weapon = eWeaponDouble;
        shown = kTagWeapon2;
        break;
    case eWeaponDouble:
        GameData.Weapon = eWeaponBomb;
        shown = kTagWeapon3;
        break;
    case eWeaponBomb:
        GameData.Weapon = eWeaponSingle;
        shown = kTagWeapon1;
        break;
    default:
        return;
    }
    // The weapon has already changed by now, so without a scene only the button picture is left as
    // it was.
    engine::Node* scene = parent();
    if (!scene) return;
    for (int tag : {kTagWeapon1, kTagWeapon2, kTagWeapon3})
        if (engine::Node* n = scene->childByTag(tag)) n->setVisible(tag == shown);
}

// Works in two taps: the first arms the shield and lights the glow, the second spends one and
// turns it on. With 3 in store, the first tap leaves 3 and the second stores 2.
void LevelScene::onUseShield(engine::Node*) {
    // Play is over or held: a shield spent now would be lost.
    if (paused || !squirrel) return;
    // A dead squirrel cannot use a shield, and one that is already shielded would waste it.
    if (squirrel->health <= 0 || squirrel->shieldOn) return;
    SQLiteDatabase* db = GameData.Database;
    const int n = db->GetVarAsInt("shields", 0);
    engine::Node* scene = parent();
    engine::Node* glow = scene ? scene->childByTag(kTagShieldGlow) : nullptr;
    engine::Node* use = glow ? glow->childByTag(kTagShieldUseLabel) : nullptr;
    if (!shieldArmed) {
        // With none in store the shield is not armed, and the glow stays dark.
        if (n == 0) return;
        shieldArmed = true;
        if (glow) glow->setOpacity(255);
        if (auto* label = dynamic_cast<engine::BitmapLabel*>(use)) {
            label->setOpacity(255);
            label->setString("USE");
        }
        return;
    }
    // The count is read afresh on each tap, so if none are left by the second one, the shield is
    // only disarmed.
    if (n > 0) {
        db->SetVarAsInt("shields", n - 1);
        setHudText(scene, kTagShieldCount, string_format("%d", n - 1));
        if (scene) {
            if (engine::Node* bubble = scene->childByTag(kTagShieldBubble))
                bubble->setScaleX(n - 1 > 99 ? 1.45f : 1.0f);
        }
        squirrel->TurnOnShield();
    }
    // Disarms whether or not a shield was spent, so the next use takes two taps again.
    shieldArmed = false;
    if (glow) glow->setOpacity(0);
    if (use) use->setOpacity(0);
}
