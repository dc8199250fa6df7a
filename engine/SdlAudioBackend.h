#pragma once
// The SDL2_mixer back end of the audio engine: 44.1 kHz stereo, 32 effect channels, WAV and
// MP3 told apart by their content. SDL2_mixer has no playback rate, so a pitched effect is
// a linearly resampled copy, cached per (file, pitch).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 32;

    // Null (and the reason in `error`) when no audio device opens.
    static std::unique_ptr<SdlAudioBackend> open(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;
    bool isMusicPaused() const override;

    void preloadEffect(const std::string& name, const std::string& path) override;
    void playEffect(int id, const std::string& name, const std::string& path, bool loop,
                    float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    bool isEffectPlaying(int id) const override;
    void clearCache() override;

    // For tests: the track's position in seconds (−1 when unknown), the mixer's music
    // volume (0..128), the channel an effect plays on (−1 when none) and that channel's
    // volume, the decoded sounds kept and the sample frames of one of them (0 when absent).
    double musicPosition() const;
    int mixerMusicVolume() const;
    int channelOf(int id) const;
    int channelVolume(int channel) const;
    size_t cachedEffects() const { return effects_.size(); }
    uint32_t cachedFrames(const std::string& path, float pitch) const;
    int outputChannels() const { return outputChannels_; }

private:
    SdlAudioBackend() = default;
    using EffectKey = std::pair<std::string, int>;  // path, pitch in thousandths
    static EffectKey keyFor(const std::string& path, float pitch);
    Mix_Chunk* effect(const std::string& path, float pitch);

    Mix_Music* music_ = nullptr;
    bool paused_ = false;
    float volume_ = 1;
    std::map<EffectKey, Mix_Chunk*> effects_;
    std::map<int, int> channelOfId_;
    std::vector<int> idOnChannel_;
    int outputChannels_ = 2;
    bool pitchLogged_ = false;
};

// The mixer's left and right levels (0..255) for a pan of −1 (left) .. +1 (right).
std::pair<uint8_t, uint8_t> panLevels(float pan);

// Interleaved 16-bit samples played `pitch` times faster, by linear interpolation.
std::vector<int16_t> resampleLinear(const int16_t* samples, size_t frames, int channels,
                                    float pitch);

// The SDL2_mixer back end, or the recording one (with one log line) when no device opens.
std::unique_ptr<AudioBackend> makeDesktopAudioBackend();

}  // namespace engine
