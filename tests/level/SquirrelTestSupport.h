#pragma once
// Levels with the real squirrel: its sheet and pictures at their art sizes, a small fixture
// level (ground, one branch with a plain block and a tip block), touches given in level
// points and sent through the director as window points, and frame stepping helpers.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Touch.h"
#include "entities/Acorn.h"
#include "entities/Squirrel.h"
#include "tests/level/LevelTestSupport.h"

namespace squirrel_test {

constexpr float kPtm = 32;
using level_test::kFrame;
// Body half height: 0.19 of the 40-point frame; a standing squirrel's centre is this far
// above its surface.
constexpr float kHalfHeight = 0.19f * 40;

// The squirrel's sheet (five 44 × 40 frames) and the pictures it uses, at the art's sizes.
inline void writeSquirrelPictures(const engine::test::AssetTree& assets, const std::string& skin = "squirrel1") {
    using Frame = engine::test::AssetTree::Frame;
    std::vector<Frame> frames;
    for (int k = 1; k <= 5; ++k)
        frames.emplace_back(string_format("sqrl%c_%d.png", skin.back(), k), engine::Rect((k - 1) * 44.0f, 0, 44, 40));
    assets.writeSheet(skin + ".plist", skin + ".png", 220, 40, frames);
    for (const char* eyes : {"eyes_half_blink.png", "eyes_full_blink.png", "eyes_dead.png"})
        assets.writePng(eyes, 17, 10);
    assets.writePng("splat.png", 64, 32);
    for (const char* ring : {"shield_ring.png", "acorn_shield_ring.png", "purple_shield_ring.png"})
        assets.writePng(ring, 96, 96);
    assets.writePng("target_ring.png", 80, 110);
    assets.writePng("target_ring_red.png", 80, 110);
    assets.writePng("target_arrow.png", 12, 12);
    assets.writePng("acorn.png", 14, 17);
    assets.writePng("sparkle.png", 8, 8);
}

// Ground at 44; a branch at (300, 200) whose plain block runs 320–460 and whose tip block
// (tag 22) runs 484–500, both with their tops at 194.
inline std::string branchLevel(const std::string& squirrel, int width = 1000, int height = 600) {
    return level_test::levelXml(squirrel +
                                    "\n<branch x=\"300\" y=\"200\" image=\"branch.png\" flipX=\"false\"/>"
                                    "\n<block x=\"20\" y=\"-6\" width=\"70\" height=\"4\" angle=\"0\" tag=\"2\"/>"
                                    "\n<block x=\"184\" y=\"-6\" width=\"8\" height=\"4\" angle=\"0\" tag=\"22\"/>",
                                5, width, height);
}

inline std::string squirrelAt(int x, int y) { return string_format("<squirrel x=\"%d\" y=\"%d\"/>", x, y); }

class SquirrelTest : public level_test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        writeSquirrelPictures(assets_);
        squirrelData_.keep(GameData.Weapon, GameData.PinchZoom, GameData.SoundFxVolume, GameData.LevelWidth,
                           GameData.LevelHeight);
        GameData.SoundFxVolume = 1;
    }
    void TearDown() override {
        squirrelData_.restore();
        LevelTest::TearDown();
    }

    // Starts a level from its text; the squirrel is the level's own.
    Squirrel* start(const std::string& text) {
        LevelScene* level = startLevelText(text);
        return level ? level->squirrel : nullptr;
    }

    Squirrel* hero() const { return level_ ? level_->squirrel : nullptr; }
    b2Vec2 bodyPos() const { return hero()->body->GetPosition(); }
    // The squirrel's body centre in level points.
    engine::Vec2 centre() const { return {bodyPos().x * kPtm, bodyPos().y * kPtm}; }

    // Where a level point shows in the window.
    engine::Vec2 toWindow(engine::Vec2 p) const {
        const float k = level_->scale();
        return {level_->position().x + k * p.x, level_->position().y + k * p.y};
    }
    // One touch phase at level point p.
    void touch(engine::TouchPhase phase, engine::Vec2 p, int id = 0) {
        const engine::Vec2 w = toWindow(p);
        headless().touches(phase, {{id, w.x, w.y}});
    }
    void tapAt(engine::Vec2 p) {
        touch(engine::TouchPhase::Began, p);
        touch(engine::TouchPhase::Ended, p);
    }

    // Steps until the squirrel has stood still on something for ten frames, at most `frames`.
    bool settle(int frames = 300) {
        int still = 0;
        float lastY = -1e9f;
        for (int i = 0; i < frames; ++i) {
            step();
            const bool standing = hero()->grounded && hero()->standingNow &&
                                  std::fabs(centre().y - lastY) < 0.02f && std::fabs(hero()->body->GetAngle()) < 0.01f;
            lastY = centre().y;
            still = standing ? still + 1 : 0;
            if (still >= 10) return true;
        }
        return false;
    }

    std::vector<Acorn*> thrownAcorns() const {
        std::vector<Acorn*> out;
        for (Acorn* a : engine::test::findAllOfType<Acorn>(level_.get()))
            if (a->thrown && a->tag() == eTagAcorn) out.push_back(a);
        return out;
    }

    size_t effectsPlayed(const std::string& path) const {
        auto* recorder = engine::AudioEngine::instance().recorder();
        if (!recorder) return 0;
        size_t n = 0;
        for (const auto& call : recorder->callsOf("playEffect"))
            if (call.path == path) ++n;
        return n;
    }

    game_test::KeptValues squirrelData_;
};

}  // namespace squirrel_test
