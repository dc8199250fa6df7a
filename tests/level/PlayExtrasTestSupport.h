#pragma once
// Shared set-up of the pause-menu, slider, map, sky and instruction tests: their pictures,
// the game data they change put back afterwards, and node lookups on the play scene.
#include <string>

#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Dialogs.h"
#include "engine/SystemLabel.h"
#include "engine/View.h"
#include "level/LevelPauseMenu.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {

class PlayExtrasTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        extras_.keep(GameData.PinchZoom, GameData.MusicVolume, GameData.SoundFxVolume, GameData.LevelWidth,
                     GameData.LevelHeight, GameData.Weapon, GameData.LevelMusic, GameData.WidthScale);
        GameData.PinchZoom = false;
        GameData.MusicVolume = 0.5f;
        GameData.SoundFxVolume = 0.7f;
        assets_.writePng("slider.png", 200, 10);
        assets_.writePng("eOrbCenter.png", 20, 20);
        assets_.writePng("star.png", 8, 8);
        assets_.writePng("moon.png", 40, 40);
        assets_.writePng("sun.png", 60, 60);
        assets_.writePng("cloud.png", 80, 40);
        assets_.writePng("Raindrop.png", 4, 16);
        assets_.writePng("hand.png", 40, 50);
        // The fixture levels' music, so a started track really plays.
        assets_.write("Audio/song.mp3", "ID3");
    }
    void TearDown() override {
        extras_.restore();
        GameData.Score = 0;
        GameData.EnemyCount = 0;
        GameData.EnemiesKilled = 0;
        LevelTest::TearDown();
        engine::View::shared().setFrameSize(480, 320);
    }

    // A running level of the given size with a plain squirrel body dropped from (3, 10) m.
    LevelScene* playable(int width = 1000, int height = 600) {
        LevelScene* level = startLevelText(levelXml("", 5, width, height));
        addSquirrel(3, 10);
        return level;
    }

    std::string text(int tag) const { return labelText(hud(tag)); }
    static std::string labelText(engine::Node* node) {
        if (auto* b = dynamic_cast<engine::BitmapLabel*>(node)) return b->string();
        if (auto* s = dynamic_cast<engine::SystemLabel*>(node)) return s->string();
        return "<no label>";
    }
    bool shown(int tag) const {
        engine::Node* n = hud(tag);
        return n && n->isVisible();
    }
    float storedFloat(const std::string& name) const { return GameData.Database->GetVarAsFloat(name, -1); }
    // 1 or 0 as stored, -1 when the store has no such variable.
    int storedBool(const std::string& name) const {
        const bool a = GameData.Database->GetVarAsBool(name, false);
        const bool b = GameData.Database->GetVarAsBool(name, true);
        return a == b ? a : -1;
    }
    engine::RecordingAudioBackend* audio() const { return engine::AudioEngine::instance().recorder(); }

    game_test::KeptValues extras_;
};

}  // namespace level_test
