#pragma once
// Music and sound effects behind a swappable back end. Headless (tests, CI, no audio
// device) the recording back end keeps every call; the host plugs in a mixer back end.
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// What a back end is asked to do. `name` is the asset name as the game gave it; `path` the
// resolved file, or "" when the file is missing (nothing should sound then).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces the current track (stopping it) at the current volume.
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // A track is playing (also at volume 0); false when paused or stopped.
    virtual bool isMusicPlaying() const = 0;
    virtual bool isMusicPaused() const = 0;

    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    // Pitch is the playback rate (1 = as recorded), pan −1..1, gain 0..1.
    virtual void playEffect(int id, const std::string& name, const std::string& path, bool loop,
                            float pitch, float pan, float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual bool isEffectPlaying(int id) const = 0;
    // Drops decoded sounds (the asset root changed).
    virtual void clearCache() = 0;
};

// One recorded request.
struct AudioCall {
    std::string op;    // "playMusic", "stopMusic", "pauseMusic", "resumeMusic", "setMusicVolume",
                       // "preloadEffect", "playEffect", "stopEffect"
    std::string path;  // the asset name as given
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;  // setMusicVolume: the volume in gain
    int id = 0;
    bool found = false;  // the file exists
};

// Plays nothing; remembers every call and the state a real mixer would be in. An effect
// "plays" until stopped or finishEffects(); one whose file is missing finishes at once.
class RecordingAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }
    bool isMusicPaused() const override { return musicState_ == MusicState::Paused; }

    void preloadEffect(const std::string& name, const std::string& path) override;
    void playEffect(int id, const std::string& name, const std::string& path, bool loop,
                    float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    bool isEffectPlaying(int id) const override { return playing_.count(id) != 0; }
    void clearCache() override { preloaded_.clear(); }

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> callsOf(const std::string& op) const;
    void clearCalls() { calls_.clear(); }
    // The current track's name ("" when none), its loop flag and the volume.
    const std::string& musicTrack() const { return track_; }
    bool musicLoops() const { return trackLoops_; }
    float musicVolume() const { return volume_; }
    // Every effect still playing.
    const std::set<int>& playingEffects() const { return playing_; }
    // Ends every non-looping effect, as if their sounds ran out.
    void finishEffects();
    bool isPreloaded(const std::string& name) const { return preloaded_.count(name) != 0; }

private:
    enum class MusicState { Stopped, Playing, Paused };
    std::vector<AudioCall> calls_;
    MusicState musicState_ = MusicState::Stopped;
    std::string track_;
    bool trackLoops_ = false;
    float volume_ = 1;
    std::set<int> playing_;
    std::set<int> looping_;
    std::unordered_set<std::string> preloaded_;
};

class AudioEngine {
public:
    static AudioEngine& instance();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Null puts back a fresh recording back end. Effect ids keep counting across swaps.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording back end when it is the one in use, else null.
    RecordingAudioBackend* recorder();

    // ---- music ----
    // Stops the current track and plays this one at the current volume.
    void playMusic(const std::string& path, bool loop = true);
    void stopMusic();
    // Keeps the position; resume acts only when paused.
    void pauseMusic();
    void resumeMusic();
    // Clamped to 0..1; applies at once and to later tracks.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    // True while a track plays, also at volume 0; false when stopped or paused.
    bool isMusicPlaying() const { return backend_->isMusicPlaying(); }

    // ---- effects ----
    void preloadEffect(const std::string& path);
    // Ids start at 1 and grow by 1 per call, never reused; an id comes back even when
    // nothing can play. Gain is clamped to 0..1, pan to −1..1; a pitch that is not a
    // positive number plays at 1.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    // Stops the effect if it still plays; unknown, finished, −1 and 0 do nothing.
    void stopEffect(int id);
    bool isEffectPlaying(int id) const;

    // Back to a fresh recording back end, volume 1, ids from 1 (between tests).
    void reset();

private:
    AudioEngine();
    std::string resolve(const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1;
    int nextEffectId_ = 1;
    std::unordered_set<std::string> missingLogged_;
};

}  // namespace engine
