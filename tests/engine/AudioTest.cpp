// The audio engine over the recording back end: effect ids, stops, music state.
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

class AudioTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        assets.write("Audio/pop.wav", "RIFF");
        assets.write("Audio/Comedic Juggernaut.mp3", "ID3");
        assets.write("Audio/DumDumDum.mp3", "ID3");
    }
    AudioEngine& audio() { return AudioEngine::instance(); }
    // Looked up anew on each call, because a test swaps the back end and a stored reference would
    // still point at the old recorder.
    RecordingAudioBackend& rec() { return *audio().recorder(); }

    AssetTree assets;
};

}  // namespace

TEST_F(AudioTest, EffectIdsStartAtOneGrowByOneAndComeBackEvenWhenNothingPlays) {
    LogLines log;
    EXPECT_EQ(audio().playEffect("Audio/pop.wav"), 1);
    // A missing file still uses up an id: this call returns 2 and logs the path, the next returns
    // 3, and id 2 simply never counts as playing.
    EXPECT_EQ(audio().playEffect("Audio/missing.wav"), 2);
    EXPECT_EQ(audio().playEffect("Audio/pop.wav", false, 1.4f, 0, 0.5f), 3);
    EXPECT_TRUE(log.contains("Audio/missing.wav"));
    EXPECT_FALSE(audio().isEffectPlaying(2));
    EXPECT_TRUE(audio().isEffectPlaying(3));

    // Stopped and finished ids are never handed out again.
    audio().stopEffect(1);
    // Id 1 was stopped and this ends id 3, so nothing is playing when the next id is asked for. It
    // must still be 4, not a reused number.
    rec().finishEffects();
    EXPECT_EQ(audio().playEffect("Audio/pop.wav"), 4);

    auto plays = rec().callsOf("playEffect");
    // The missing file is recorded too, with found set to false, so index 2 is the call that
    // returned id 3.
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[2].path, "Audio/pop.wav");
    EXPECT_FLOAT_EQ(plays[2].pitch, 1.4f);
    EXPECT_FLOAT_EQ(plays[2].gain, 0.5f);
    EXPECT_EQ(plays[2].id, 3);
    EXPECT_FALSE(plays[2].loop);
    EXPECT_FALSE(plays[1].found);
}

TEST_F(AudioTest, StaleAndBogusStopsDoNothing) {
    int a = audio().playEffect("Audio/pop.wav");
    int b = audio().playEffect("Audio/pop.wav", true);
    rec().finishEffects();  // a ran out; b loops on
    rec().clearCalls();
    // One finished id, two values that are never handed out, and two that have not been handed out
    // yet. None may reach the back end, and the looping b must play on.
    for (int id : {a, 0, -1, 999, b + 1}) audio().stopEffect(id);
    EXPECT_TRUE(rec().callsOf("stopEffect").empty());
    EXPECT_TRUE(audio().isEffectPlaying(b));
    audio().stopEffect(b);
    // The second stop of the same id ends in the engine, so the back end sees just one.
    audio().stopEffect(b);
    EXPECT_EQ(rec().callsOf("stopEffect").size(), 1u);
    EXPECT_FALSE(audio().isEffectPlaying(b));
}

TEST_F(AudioTest, ParametersAreClamped) {
    // Pitch -2 comes out as 1, and pan 5 and gain 3 come down to 1. In the next call pitch 1.5
    // passes unchanged, pan -7 rises to -1 and gain -1 to 0.
    audio().playEffect("Audio/pop.wav", false, -2, 5, 3);
    audio().playEffect("Audio/pop.wav", false, 1.5f, -7, -1);
    auto plays = rec().callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1);
    EXPECT_FLOAT_EQ(plays[0].pan, 1);
    EXPECT_FLOAT_EQ(plays[0].gain, 1);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[1].pan, -1);
    EXPECT_FLOAT_EQ(plays[1].gain, 0);

    audio().setMusicVolume(1.7f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1);
    audio().setMusicVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0);
    // The back end must hold the limited value as well, not only the engine's getter.
    EXPECT_FLOAT_EQ(rec().musicVolume(), 0);
}

TEST_F(AudioTest, IsPlayingThroughPauseResumeAndStop) {
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().resumeMusic();  // nothing paused: no effect
    EXPECT_FALSE(audio().isMusicPlaying());

    audio().playMusic("Audio/Comedic Juggernaut.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(rec().musicTrack(), "Audio/Comedic Juggernaut.mp3");
    EXPECT_TRUE(rec().musicLoops());
    // This volume outlasts the track: the next playMusic is recorded with gain 0.
    audio().setMusicVolume(0);
    EXPECT_TRUE(audio().isMusicPlaying());  // silent but playing

    audio().pauseMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());

    audio().playMusic("Audio/DumDumDum.mp3", true);  // replaces the track
    EXPECT_EQ(rec().musicTrack(), "Audio/DumDumDum.mp3");
    EXPECT_FLOAT_EQ(rec().callsOf("playMusic").back().gain, 0);  // at the current volume

    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    // Pausing after a stop must not leave something to resume, or the next line would start the
    // old track again.
    audio().pauseMusic();
    audio().resumeMusic();  // stopped stays stopped
    EXPECT_FALSE(audio().isMusicPlaying());

    LogLines log;
    audio().playMusic("Audio/none.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(log.contains("Audio/none.mp3"));
    // The failed request still reaches the back end and is recorded, although no music counts as
    // playing.
    EXPECT_EQ(rec().callsOf("playMusic").back().path, "Audio/none.mp3");
}

TEST_F(AudioTest, PreloadAndBackEndSwapsKeepCountingIds) {
    audio().preloadEffect("Audio/pop.wav");
    EXPECT_TRUE(rec().isPreloaded("Audio/pop.wav"));
    EXPECT_EQ(audio().playEffect("Audio/pop.wav"), 1);
    // The id counter belongs to the engine, not the back end, so the fresh recorder's first effect
    // gets 2. If counting began again, an old id 1 could stop a new sound.
    audio().setBackend(std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(audio().playEffect("Audio/pop.wav"), 2);
    audio().stopEffect(1);  // belonged to the old back end
    EXPECT_TRUE(rec().callsOf("stopEffect").empty());

    // A new asset root drops decoded sounds.
    audio().preloadEffect("Audio/pop.wav");
    { AssetTree other; }
    // The temporary tree existed only between its braces, yet that is enough to forget the sound
    // preloaded just before it.
    EXPECT_FALSE(rec().isPreloaded("Audio/pop.wav"));
}
