// Camera and zoom of the level layer: the per-frame follow of the squirrel, the hills'
// parallax, zoom requests with their limits and snapping, the pinch, the HUD buttons' scale
// and the pull-back inside the level.
#include "level/LevelScene.h"

#include <cmath>

#include "engine/Director.h"
#include "entities/Squirrel.h"
#include "level/LevelHudTags.h"
#include "state/GameData.h"

namespace {

// Drops the fraction towards zero, so -3.7 becomes -3.
float truncated(float v) { return static_cast<float>(static_cast<int>(v)); }

// Uses the layer's stored window size once both sides are set, and asks the director until then.
engine::Size windowOf(const LevelScene& level) {
    if (level.windowSize.width > 0 && level.windowSize.height > 0) return level.windowSize;
    return engine::Director::instance().windowSize();
}

// Scales a bottom picture and rests its box on the window's bottom edge.
void restOnBottom(engine::Node* picture, float scale) {
    // The scale must be set first, because the height is read from the scaled bounding box.
    if (!picture) return;
    picture->setScale(scale);
    picture->setPosition({picture->position().x, picture->boundingBox().size.height / 2});
}

// Puts a button menu at its picture's height and makes its item as tall as the ground strip.
void alignMenu(engine::Node* menu, const engine::Node* picture, float itemHeight) {
    // Reads the picture's height on screen, so the picture has to be placed before its menu. Only
    // the first item is resized, and it keeps its width.
    if (!menu || !picture) return;
    menu->setPosition({menu->position().x, picture->position().y});
    if (menu->childrenCount() == 0) return;
    engine::Node* item = menu->children().front();
    item->setContentSize({item->contentSize().width, itemHeight});
}

}  // namespace

// Centres the layer on the squirrel, then clamps it so the window stays inside the level. With W =
// 480, LW = 960, k = 1 and the squirrel at x = 600, x is 240 - 600 = -360, within the limit of
// -480.
void LevelScene::updateBackgroundPos() {
    if (!squirrel) return;
    const engine::Size window = windowOf(*this);
    const float W = window.width, H = window.height;
    const float LW = GameData.LevelWidth, LH = GameData.LevelHeight;
    const float S = GameData.Scale;
    const float k = scale();
    const engine::Vec2 q = squirrel->position();
    const engine::Vec2 p = position();

    float x = truncated(W / 2 - q.x * k);
    if (x > 0) x = 0;
    if (x < (W - LW) / k) x = truncated((W - LW) / k);

    // The same as H / 2 - q.y * k, written in level units.
    float y = truncated((H / k / 2 - q.y) * k);
    if (y > 0) y = 0;
    if (y < (H / k - LH) * k) y = truncated((H / k - LH) * k);

    // Half the window's height in level units. Below m and above u the view stops following the
    // squirrel vertically, so the hills stop too. With H = 320, LH = 960 and k = 1, m is 160 and u
    // is 800, and a squirrel at 900 gives the same h as one at 800, about -48.
    const int m = static_cast<int>(H / 2 / k);
    const float u = LH - m;
    int h = static_cast<int>(-q.y * 0.06f * k);
    if (q.y > u)
        h = static_cast<int>(u * -0.06f * k);
    else if (q.y < m)
        h = static_cast<int>(S * -10);
    h = static_cast<int>(h + viewOffsetY);

    // The hills follow where the previous frame put the layer.
    if (farHillsLayer) farHillsLayer->setPosition({p.x / 8, static_cast<float>(h)});
    // A layer at x = -400 puts the near hills at -100 and the far hills at -50, so the nearer ones
    // move faster.
    if (nearHillsLayer) nearHillsLayer->setPosition({p.x / 4, static_cast<float>(h)});

    // For k up to 1 and a level wider than the window this limit is tighter than the earlier one.
    // At k = 0.5 with the widths above it is 480 - 480 = 0, so the layer cannot scroll sideways.
    if (x < W - LW * k) x = truncated(W - LW * k);
    if (y < H - LH * k) y = truncated(H - LH * k);
    setPosition({x, y});
}

// Clamps the request to minZoom..1, applies it, then brings position and buttons into line with
// the new scale.
void LevelScene::zoomLayer(float z) {
    // The layer scales about its own origin: a level point L shows at position + scale·L.
    setAnchorPoint({0, 0});
    const float H = windowOf(*this).height;
    minZoom = (mapMode || H >= 768) ? 0.5f : 0.7f;
    if (z <= minZoom) z = minZoom;
    if (z >= 1) z = 1;
    const float k = scale();
    // The direction comes from comparing with the last request, and a scale within 0.025 of the
    // limit it is heading for snaps to it: zooming in from 0.98 gives exactly 1. A repeated
    // request between the limits changes nothing.
    if (z > lastZoomRequest || z == 1)
        setScale(k + 0.025f >= 1 ? 1 : z);
    else if (z < lastZoomRequest || z == minZoom)
        setScale(k - 0.025f <= minZoom ? minZoom : z);
    lastZoomRequest = z;
    if (!mapMode) {
        if (farHillsLayer) farHillsLayer->setScale(scale());
        if (nearHillsLayer) nearHillsLayer->setScale(scale());
    }
    // A position that was valid at the old scale may show space outside the level at the new one.
    resetLayerPosition();
    updateMenuScale();
}

void LevelScene::updatePinchZoom(const std::vector<engine::Vec2>& points) {
    if (paused && !mapMode) return;
    if (points.size() != 2) return;
    pinching = true;
    // An x of -999 means no pinch has begun. The first call with two points only records them and
    // the scale, and later calls measure against that start.
    if (pinchStart[0].x == -999) {
        pinchStart[0] = points[0];
        pinchStart[1] = points[1];
        pinchStartScale = scale();
        return;
    }
    auto apart = [](engine::Vec2 a, engine::Vec2 b) {
        return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
    };
    const double d = apart(points[0], points[1]);
    const double d0 = apart(pinchStart[0], pinchStart[1]);
    // Every point of spread adds 0.005, divided by the screen scale. From 100 to 160 apart at
    // Scale 1, a pinch begun at 0.6 asks for 0.6 + 0.3 = 0.9.
    const double z = (d - d0) * 0.005 / GameData.Scale + pinchStartScale;
    if (std::fabs(std::fabs(z) - scale()) > 0.005) zoomLayer(static_cast<float>(z));
}

void LevelScene::updateMenuScale() {
    engine::Node* hud = parent();
    if (!hud) return;
    const float k = scale();
    const float W = windowOf(*this).width;
    const float a = (GameData.IsIOS && (W == 1024 || W == 2048)) ? 0.3125f : 0.45f;
    // Buttons shrink less than the level does: with a = 0.45, k = 1 gives 1 and k = 0.5 gives
    // 0.725.
    const float m = k * (1 - a) + a;
    const float b = truncated(GameData.GroundHeight * k * 0.8f);

    for (int tag : {kTagWeapon1, kTagWeapon2, kTagWeapon3}) restOnBottom(hud->childByTag(tag), m);
    alignMenu(hud->childByTag(kTagWeaponMenu), hud->childByTag(kTagWeapon1), b);
    // Each bottom picture and the menu that sits over it.
    const int pairs[][2] = {{kTagPauseSprite, kTagPauseMenu}, {kTagMapSprite, kTagMapMenu},
                            {kTagResumeSprite, kTagResumeMenu}};
    for (const auto& pair : pairs) {
        engine::Node* picture = hud->childByTag(pair[0]);
        restOnBottom(picture, m);
        alignMenu(hud->childByTag(pair[1]), picture, b);
    }
    if (engine::Node* shield = hud->childByTag(kTagShieldSprite)) {
        // Keeps the 0.8 that addHud gave the shield picture.
        shield->setScale(0.8f * m);
        shield->setPosition({shield->position().x, shield->boundingBox().size.height / 2 + 2 * GameData.Scale});
        alignMenu(hud->childByTag(kTagShieldMenu), shield, b);
    }
}

void LevelScene::resetLayerPosition() {
    viewOffsetX = viewOffsetY = 0;
    const engine::Size window = windowOf(*this);
    const float W = window.width, H = window.height;
    const float LW = GameData.LevelWidth, LH = GameData.LevelHeight;
    const float k = scale();

    engine::Vec2 p = position();
    if (p.x >= 0 || LW * k <= W)
        setPosition({0, p.y});
    else if (p.x < (W - LW) * k)
        setPosition({W - LW * k, p.y});

    p = position();
    float y;
    if (p.y >= 0)
        y = 0;
    else if (p.y < (H - LH) * k)
        y = (H - LH) * k;
    else
        return;
    // When the scaled level is shorter than the window, its top is held at the window's top: H =
    // 320, LH = 480 and k = 0.5 give y = 320 - 240 = 80.
    if (y < H - LH * k) y = H - LH * k;
    setPosition({p.x, y});
}
