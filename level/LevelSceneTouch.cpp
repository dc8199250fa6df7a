// Touch routing of the play screen: the level layer is the screen's only multi-touch
// receiver and hands each phase to the pinch zoom, the map drag, the pause-menu sliders or
// the squirrel (as level points).
#include "level/LevelScene.h"

#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "entities/Squirrel.h"
#include "level/LevelHudTags.h"
#include "level/LevelPauseMenu.h"
#include "state/GameData.h"

namespace {

// The window points of a phase's touches, in set order, up to the first missing touch.
std::vector<engine::Vec2> windowPoints(const std::vector<engine::Touch*>& touches) {
    std::vector<engine::Vec2> points;
    for (engine::Touch* touch : touches) {
        if (!touch) break;
        points.push_back(touch->location());
    }
    return points;
}

// What every phase starts with: its window points, none while the instructions show; with
// several fingers down the squirrel's own touch is cancelled first.
std::vector<engine::Vec2> phasePoints(LevelScene& level, const std::vector<engine::Touch*>& touches) {
    if (level.instructionShowing) return {};
    std::vector<engine::Vec2> points = windowPoints(touches);
    if (points.size() > 1 && level.squirrel) level.squirrel->touchesCancelled();
    return points;
}

// The dimmer exists exactly while the pause menu is open; the level's end and a level that
// failed to load are paused without it.
bool pauseMenuOpen(const LevelScene& level) {
    return level.parent() && level.parent()->childByTag(kTagDimmer);
}

engine::Vec2 levelPoint(const LevelScene& level, engine::Vec2 p) {
    const float k = level.scale() != 0 ? level.scale() : 1;
    return {(p.x - level.position().x + level.viewOffsetX) / k,
            (p.y - level.position().y + level.viewOffsetY) / k};
}

void offerToSliders(LevelScene& level, engine::Vec2 p) {
    if (!pauseMenuOpen(level)) return;
    level.updateSlider(p);
    level.updateMusicSlider(p);
    level.updateSoundFXSlider(p);
}

}  // namespace

void LevelScene::touchesBegan(const std::vector<engine::Touch*>& touches) {
    const std::vector<engine::Vec2> points = phasePoints(*this, touches);
    const size_t n = points.size();
    if (n == 0) return;
    const engine::Vec2 p = points.back();
    pinching = false;
    pinchStart[0].x = -999;
    if (n == 2 && GameData.PinchZoom) {
        updatePinchZoom(points);
        return;
    }
    if (shieldArmed) {
        shieldArmed = false;
        if (engine::Node* glow = parent() ? parent()->childByTag(kTagShieldGlow) : nullptr) {
            glow->setOpacity(0);
            if (engine::Node* label = glow->childByTag(kTagShieldUseLabel)) label->setOpacity(0);
        }
    }
    if (paused && !mapMode) {
        offerToSliders(*this, p);
        return;
    }
    const engine::Vec2 q = levelPoint(*this, p);
    if (!mapMode && n == 1 && squirrel) {
        squirrel->walkRequested = false;
        squirrel->walking = false;
        if (squirrel->actionByTag(eActionWalk) && squirrel->walkAction) squirrel->stopAction(squirrel->walkAction.get());
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().frame(squirrel->skinFrame(1)))
            squirrel->showFrame(frame);
        squirrel->touchesBegan(q);
    }
}

void LevelScene::touchesMoved(const std::vector<engine::Touch*>& touches) {
    const std::vector<engine::Vec2> points = phasePoints(*this, touches);
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 2 && GameData.PinchZoom) {
        updatePinchZoom(points);
        return;
    }
    if (mapMode && n == 1) moveMap(touches.front());
    const engine::Vec2 p = points.back();
    if (paused && !mapMode) {
        offerToSliders(*this, p);
        return;
    }
    const engine::Vec2 q = levelPoint(*this, p);
    if (!pinching && !mapMode && n == 1 && squirrel) squirrel->touchesMoved(q);
}

void LevelScene::touchesEnded(const std::vector<engine::Touch*>& touches) {
    const std::vector<engine::Vec2> points = phasePoints(*this, touches);
    const size_t n = points.size();
    if (n == 0) return;
    if (mapMode) resetLayerPosition();
    if (pinching && GameData.Database) GameData.Database->SetVarAsFloat("scale", scale());
    if (paused || !squirrel || squirrel->isDead()) return;
    const engine::Vec2 q = levelPoint(*this, points.back());
    if (!pinching && !mapMode) squirrel->touchesEnded(q);
    pinchStart[0].x = -999;
}

// A standard multi-touch delegate at priority 0, behind the HUD's and the pause row's menus.
void LevelScene::registerWithTouchDispatcher() { engine::Layer::registerWithTouchDispatcher(); }
