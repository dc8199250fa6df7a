// The SDL2_mixer back end on SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/SdlAudioBackend.h"

#ifdef BRAMBLESHOT_HAVE_LAME
#include <lame/lame.h>
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// Generates short tones, writes them to a temporary directory and plays them through
// SdlAudioBackend, then reads back playing state, volumes, channels and cached frame counts. The
// fixture opens a new back end for each of its tests, after choosing the audio driver and writing
// the files, and closes it before deleting them. Playback runs in real time, so the cases about
// position and endings sleep for spans chosen against the length of the tones. The remaining cases
// need no open device: they check the pan and resampling arithmetic, and the fallback taken when
// the driver cannot be opened.
std::vector<int16_t> sine(int rate, double seconds) {
    std::vector<int16_t> s(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * double(i) / rate));
    }
    return s;
}

// Writes a 16-bit mono PCM file. The integers go out in memory order, which is the order RIFF
// wants on a little-endian host.
void writeWav(const fs::path& path, const std::vector<int16_t>& mono, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(mono.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 36 more header bytes plus the samples.
    // Half a second at 22050 Hz is 11025 samples or 22050 bytes, giving 22086.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample; all three must agree with 16-bit
    // mono.
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(mono.data()), bytes);
}

#ifdef BRAMBLESHOT_HAVE_LAME
void writeMp3(const fs::path& path, const std::vector<int16_t>& mono, int rate) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    // LAME's documented worst case, 1.25 bytes a sample plus 7200. For 17640 samples that is 29250
    // bytes.
    std::vector<unsigned char> mp3(mono.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, const_cast<short*>(mono.data()), nullptr,
                               static_cast<int>(mono.size()), mp3.data(), static_cast<int>(mp3.size()));
    // The encoder holds back samples until a frame is full, so the flush must follow, writing
    // behind the n bytes already there.
    n += lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), n);
}
#endif

// SDL plays on its own thread in real time, which the clock seam does not drive: a test
// waits for what it expects, polling, up to a bound generous enough for a loaded machine.
// True when `done` came true within `bound`.
template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before open, because SDL reads the variable when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test programs running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("brambleshot-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Names that say nothing of the format: the decoder must look at the content.
        wav_ = (dir_ / "tone.snd").string();
        writeWav(wav_, sine(22050, 0.5), 22050);
#ifdef BRAMBLESHOT_HAVE_LAME
        mp3_ = (dir_ / "track.snd").string();
        writeMp3(mp3_, sine(44100, 0.4), 44100);
#endif
        std::string error;
        backend_ = SdlAudioBackend::open(&error);
        ASSERT_NE(backend_, nullptr) << error;
    }
    void TearDown() override {
        // The back end goes first, so it no longer has a file in use when the directory is
        // removed.
        backend_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::vector<std::string> audioFiles() const {
        std::vector<std::string> files{wav_};
        // mp3_ stays empty in a build without LAME, and the tests then run on the WAV alone.
        if (!mp3_.empty()) files.push_back(mp3_);
        return files;
    }

    fs::path dir_;
    std::string wav_, mp3_;
    std::unique_ptr<SdlAudioBackend> backend_;
};

TEST_F(SdlAudioBackendTest, DecodesWavAndMp3ByContentAsMusicAndAsEffects) {
#ifndef BRAMBLESHOT_HAVE_LAME
    ADD_FAILURE() << "built without an MP3 encoder: only WAV is checked";
#endif
    for (const std::string& file : audioFiles()) {
        SCOPED_TRACE(file);
        backend_->preloadEffect("sound", file);
        // Frames are counted at the output rate: the WAV's 11025 samples at 22050 Hz become about
        // 22050 frames.
        const uint32_t frames = backend_->cachedFrames(file, 1);
        // 0.5 s and 0.4 s at 44.1 kHz; the MP3 encoder pads to whole frames of its own.
        const double expected = file == wav_ ? 22050 : 17640;
        EXPECT_GE(frames, expected * 0.95);
        EXPECT_LE(frames, expected * 1.25);
        backend_->playMusic("music", file, true);
        EXPECT_TRUE(backend_->isMusicPlaying());
    }
}

TEST_F(SdlAudioBackendTest, ABrokenOrMissingFileIsLoggedAndNothingPlays) {
    const std::string broken = (dir_ / "broken.mp3").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything tries to play it.
    std::ofstream(broken) << "not a sound at all";
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    backend_->playMusic("broken.mp3", broken, true);
    backend_->playEffect(1, "broken.mp3", broken, false, 1, 0, 1);
    backend_->playEffect(2, "gone.wav", "", false, 1, 0, 1);
    // The sink refers to the local lines, so it has to be removed before the test returns.
    setLogSink(nullptr);
    EXPECT_FALSE(backend_->isMusicPlaying());
    EXPECT_FALSE(backend_->isEffectPlaying(1));
    EXPECT_FALSE(backend_->isEffectPlaying(2));
    // Three failed calls give two lines in all; logging on every call would break this count.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(SdlAudioBackendTest, MusicLoopsAndPauseKeepsThePosition) {
    const std::string& file = mp3_.empty() ? wav_ : mp3_;
    backend_->playMusic("track", file, true);
    ASSERT_TRUE(waitFor([&] { return backend_->musicPosition() > 0.05; })) << "the track never got going";
    backend_->pauseMusic();
    EXPECT_FALSE(backend_->isMusicPlaying());
    EXPECT_TRUE(backend_->isMusicPaused());
    const double paused = backend_->musicPosition();
    EXPECT_GT(paused, 0.0);
    EXPECT_FALSE(waitFor([&] { return backend_->musicPosition() != paused; }, std::chrono::milliseconds(120)))
        << "a paused track moved on";
    backend_->resumeMusic();
    EXPECT_TRUE(backend_->isMusicPlaying());
    EXPECT_GE(backend_->musicPosition(), paused);
    // Past the end of the track a looping one starts again from the beginning, still playing.
    double furthest = paused;
    const bool wrapped = waitFor([&] {
        const double now = backend_->musicPosition();
        furthest = std::max(furthest, now);
        return now + 0.05 < furthest;
    });
    EXPECT_TRUE(wrapped) << "the looping track never came round again";
    EXPECT_TRUE(backend_->isMusicPlaying());

    backend_->playMusic("track", file, false);
    EXPECT_TRUE(waitFor([&] { return !backend_->isMusicPlaying(); })) << "a track without loop ends";

    backend_->stopMusic();
    backend_->resumeMusic();
    EXPECT_FALSE(backend_->isMusicPlaying()) << "resume acts only when paused";
}

TEST_F(SdlAudioBackendTest, MusicVolumeIsClampedAndKeptForLaterTracks) {
    backend_->setMusicVolume(0.5f);
    // The mixer's scale ends at 128: 0.5 gives 64, and 2 is clamped to 1 and gives 128.
    EXPECT_EQ(backend_->mixerMusicVolume(), 64);
    backend_->setMusicVolume(2);
    EXPECT_EQ(backend_->mixerMusicVolume(), 128);
    backend_->setMusicVolume(0.25f);
    backend_->playMusic("track", wav_, true);
    // The 0.25 was set before this track started, so starting a track must not reset the volume.
    EXPECT_EQ(backend_->mixerMusicVolume(), 32);
    backend_->setMusicVolume(0);
    EXPECT_TRUE(backend_->isMusicPlaying()) << "volume 0 still plays";
}

TEST_F(SdlAudioBackendTest, EffectsPlayOnTheirOwnChannelWithTheirGainUntilStopped) {
    backend_->playEffect(1, "tone", wav_, true, 1, 0, 0.5f);
    const int channel = backend_->channelOf(1);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(backend_->channelVolume(channel), 64);
    backend_->stopEffect(1);
    EXPECT_FALSE(backend_->isEffectPlaying(1));
    backend_->stopEffect(1);
    backend_->stopEffect(77);

    for (int id = 10; id < 10 + SdlAudioBackend::kChannels; ++id) {
        backend_->playEffect(id, "tone", wav_, true, 1, 0, 1);
        EXPECT_TRUE(backend_->isEffectPlaying(id)) << id;
    }
    backend_->playEffect(99, "tone", wav_, true, 1, 0, 1);
    EXPECT_FALSE(backend_->isEffectPlaying(99)) << "every channel is busy";

    // A short effect that ran out no longer plays, and its channel is free again.
    backend_->clearCache();
    backend_->playEffect(100, "tone", wav_, false, 1, 0, 1);
    EXPECT_TRUE(backend_->isEffectPlaying(100));
    EXPECT_TRUE(waitFor([&] { return !backend_->isEffectPlaying(100); })) << "the short effect never ended";
}

TEST_F(SdlAudioBackendTest, APitchedEffectIsAResampledCopyCachedPerFileAndPitch) {
    backend_->playEffect(1, "tone", wav_, false, 1, 0, 1);
    // Pitch 1 is cached under its own key as well, so the original counts as the first entry.
    const uint32_t original = backend_->cachedFrames(wav_, 1);
    backend_->playEffect(2, "tone", wav_, false, 1.5f, 0, 1);
    // A higher pitch reads the source faster and leaves fewer frames, about 22050 / 1.5 = 14700;
    // the 2 allows for rounding.
    EXPECT_NEAR(double(backend_->cachedFrames(wav_, 1.5f)), original / 1.5, 2);
    EXPECT_EQ(backend_->cachedEffects(), 2u);
    backend_->playEffect(3, "tone", wav_, false, 1.5f, 0, 1);
    EXPECT_EQ(backend_->cachedEffects(), 2u) << "the same pitch reuses its copy";
    backend_->playEffect(4, "tone", wav_, false, 1.4f, 0, 1);
    EXPECT_EQ(backend_->cachedEffects(), 3u);
    EXPECT_NEAR(double(backend_->cachedFrames(wav_, 1.4f)), original / 1.4, 2);
    backend_->clearCache();
    EXPECT_EQ(backend_->cachedEffects(), 0u);
}

TEST(SdlAudioMath, PanSpreadsTheLevelsBetweenLeftAndRight) {
    struct Case {
        float pan;
        uint8_t left, right;
    };
    // The side panned to keeps 255 while the other fades: 0.5 leaves 127.5 on the left, rounded to
    // 128. Values beyond -1 and 1 act as the ends.
    const Case cases[] = {{-1, 255, 0}, {0, 255, 255}, {1, 0, 255}, {0.5f, 128, 255},
                          {-0.5f, 255, 128}, {3, 0, 255}, {-3, 255, 0}};
    for (const Case& c : cases) {
        auto [left, right] = panLevels(c.pan);
        EXPECT_EQ(left, c.left) << c.pan;
        EXPECT_EQ(right, c.right) << c.pan;
    }
}

TEST(SdlAudioMath, LinearResamplingInterpolatesBetweenFrames) {
    // Stereo ramp: left rises by 100 a frame, right falls.
    const std::vector<int16_t> ramp = {0, 0, 100, -100, 200, -200, 300, -300};
    // Output frame i is read at source position i * pitch. At 1.5 the positions are 0, 1.5 and 3,
    // so the left channel gives 0, 150 and 300. At 0.5 there are seven frames, the last exactly on
    // source frame 3, with none beyond it.
    EXPECT_EQ(resampleLinear(ramp.data(), 4, 2, 1.5f), (std::vector<int16_t>{0, 0, 150, -150, 300, -300}));
    EXPECT_EQ(resampleLinear(ramp.data(), 4, 2, 0.5f),
              (std::vector<int16_t>{0, 0, 50, -50, 100, -100, 150, -150, 200, -200, 250, -250, 300, -300}));
    EXPECT_EQ(resampleLinear(ramp.data(), 4, 2, 1), ramp);
    // A pitch of 0 would never advance through the source, so it yields nothing, as does an empty
    // source.
    EXPECT_TRUE(resampleLinear(ramp.data(), 4, 2, 0).empty());
    EXPECT_TRUE(resampleLinear(ramp.data(), 0, 2, 1.5f).empty());
}

TEST(SdlAudioFallback, WithoutAnAudioDeviceSoundsAreRecordedAndOneLineSaysSo) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    std::unique_ptr<AudioBackend> backend = makeDesktopAudioBackend();
    setLogSink(nullptr);
    // An unset or empty variable becomes dummy, so tests that follow do not need a real device.
    setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("recorded"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace engine
