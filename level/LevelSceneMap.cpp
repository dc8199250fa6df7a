// Map mode: the whole level at half size, held still, dragged with one finger.
#include "level/LevelScene.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "entities/Character.h"
#include "entities/EntityTypes.h"
#include "entities/Squirrel.h"
#include "level/LevelHudTags.h"
#include "level/LevelPauseMenu.h"
#include "state/GameData.h"

namespace {

// toggleMap halves the position with its own 0.5f, so the two values have to change together.
constexpr float kMapScale = 0.5f;

// The lowest position that still shows the level's right and top edges; a level narrower
// than the window stays at the left edge.
engine::Vec2 mapMinimum(float k, engine::Size window) {
    // With a window 480 wide, a level of 1600 is 800 wide on the map and xMin is -320; a level of
    // 800 shrinks to 400, fits, and gives 0.
    const float xMin = window.width > GameData.LevelWidth * k ? 0 : window.width - GameData.LevelWidth * k;
    return {xMin, window.height - GameData.LevelHeight * k};
}

engine::Size windowOf(const LevelScene& level) {
    if (level.windowSize.width > 0 && level.windowSize.height > 0) return level.windowSize;
    return engine::Director::instance().windowSize();
}

}  // namespace

void LevelScene::onMap(engine::Node*) { toggleMap(); }

// mapMode decides the direction. Entering sets paused but, unlike togglePause, does not pause the
// director, since the title's fade still has to run.
void LevelScene::toggleMap() {
    // Once the level's end is handled, nothing may start play again.
    if (levelEnded) return;
    engine::Node* scene = parent();
    const engine::Size window = windowOf(*this);

    if (!mapMode) {
        mapMode = true;
        paused = true;
        // Halving the position along with the scale keeps the same level point at the window's
        // lower left corner when the zoom was 1: at -400 that point is 400, and at -200 with half
        // scale it is 400 again.
        setPosition({position().x * 0.5f, position().y * 0.5f});
        setScale(kMapScale);
        resetLayerPosition();
        const engine::Vec2 low = mapMinimum(kMapScale, window);
        // Halving can leave the view beyond the right or top edge, so the position is lifted to
        // the minimum: -500 with a minimum of -320 becomes -320.
        setPosition({std::max(position().x, low.x), std::max(position().y, low.y)});

        if (scene) {
            setNodesShown(scene, {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu}, false);
            setNodesShown(scene, {kTagResumeSprite, kTagResumeMenu}, true);
            if (engine::Node* title = scene->childByTag(kTagMapModeLabel)) {
                title->setVisible(true);
                // The fade of an earlier visit ends at opacity 0, so the title needs its opacity
                // back each time the map opens.
                title->setOpacity(120);
                title->runAction(engine::Sequence::create(engine::Delay::create(1), engine::FadeTo::create(1, 0)));
            }
            setNodesShown(scene,
                     {kTagWeapon1, kTagWeapon2, kTagWeapon3, kTagWeaponMenu, kTagShieldMenu, kTagShieldSprite,
                      kTagHudScore, kTagHudAcorns, kTagHudHealth, kTagHudLevel, kTagHudKeys, kTagHudEnemies,
                      kTagThrowsLabel, kTagHeart, kTagAcornIcon, kTagKeyIcon, kTagEnemyIcon, kTagShieldCount,
                      kTagShieldBubble, kTagThrowsBubble},
                     false);
        }
        // Birds and spiders would otherwise fly on and point their arrows at a frozen view.
        for (engine::Node* child : children()) {
            if (child->tag() != eTagBird && child->tag() != eTagSpider) continue;
            child->pauseNode();
            // The layer holds many kinds of children, so the cast picks out those that can carry a
            // meter, and a creature may still have none.
            if (auto* creature = dynamic_cast<Character*>(child))
                if (creature->meter) creature->meter->setOpacity(0);
        }
        return;
    }

    mapMode = false;
    // The zoom comes from the database, where togglePause writes it as the pause menu closes,
    // because the layer's own scale is now that of the map.
    const float stored = GameData.Database->GetVarAsFloat("scale", 1);
    setScale(stored);
    paused = false;
    // The hills are layers of their own with their own scale, and either may be absent.
    if (farHillsLayer) farHillsLayer->setScale(stored);
    if (nearHillsLayer) nearHillsLayer->setScale(stored);
    zoomLayer(scale());
    if (squirrel) {
        // A walk begun before the map opened is dropped, so the squirrel does not set off by
        // itself on return.
        squirrel->walkRequested = false;
        squirrel->walking = false;
    }
    if (scene) {
        setNodesShown(scene, {kTagResumeSprite, kTagResumeMenu}, false);
        setNodesShown(scene, {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu}, true);
        if (engine::Node* title = scene->childByTag(kTagMapModeLabel)) {
            // The map may be left before the title's two seconds are over; a leftover fade would
            // run into the one started by the next visit.
            title->stopAllActions();
            title->setVisible(false);
        }
        // Entering hid the three weapon pictures, but just the one for the weapon in hand comes
        // back.
        if (engine::Node* picture = scene->childByTag(weaponPictureTag(GameData.Weapon))) picture->setVisible(true);
        setNodesShown(scene,
                 {kTagWeaponMenu, kTagShieldMenu, kTagShieldSprite, kTagShieldCount, kTagShieldBubble, kTagHudScore,
                  kTagHudAcorns, kTagHudHealth, kTagHudLevel, kTagHudKeys, kTagHudEnemies, kTagThrowsLabel,
                  kTagThrowsBubble, kTagHeart, kTagAcornIcon, kTagKeyIcon, kTagEnemyIcon},
                 true);
    }
    for (engine::Node* child : children()) child->resumeNode();
}

void LevelScene::moveMap(engine::Touch* touch) {
    if (!touch) return;
    const engine::Size window = windowOf(*this);
    const float k = scale();
    const engine::Vec2 p = position();
    engine::Vec2 d = touch->location() - touch->previousLocation();

    // A move that would reach the left or bottom edge is dropped whole, not shortened: at -5 a
    // drag of +8 leaves the map at -5.
    if (p.x + d.x >= 0) d.x = 0;
    if (p.x + d.x <= (window.width - GameData.LevelWidth) * k) d.x = 0;
    if (p.y + d.y >= 0)
        d.y = 0;
    else if (p.y + d.y <= (window.height - GameData.LevelHeight) * k)
        d.y = 0;

    const engine::Vec2 low = mapMinimum(k, window);
    // This maximum holds the right and top edges. With a window of 480, a level of 1600 and half
    // scale, a drag of -50 from -300 passes the test against -560 above, and -350 is then raised
    // to -320.
    setPosition({std::max(p.x + d.x, low.x), std::max(p.y + d.y, low.y)});
}
