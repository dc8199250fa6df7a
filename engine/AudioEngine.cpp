/*
 * Turns sound names into file paths, brings numeric arguments into range and passes requests to
 * whichever back end is installed. A missing file still reaches the back end, with an empty path,
 * so the request is seen though nothing should sound. The engine owns the music volume and the
 * effect ids, which therefore outlive a change of back end, while the playing state belongs to the
 * back end. The recording back end logs a request first and then updates its model of the music
 * and effects.
 */
#include "engine/AudioEngine.h"

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// NaN fails both comparisons and would slip through unchanged, so non-finite values are caught
// first. An infinity also becomes the fallback, not the nearer limit: a volume of +infinity gives
// 0.
float clampTo(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

// ---- recording back end ----

void RecordingAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    calls_.push_back({"playMusic", name, loop, 1, 0, volume_, 0, !path.empty()});
    track_ = path.empty() ? std::string() : name;
    trackLoops_ = loop;
    musicState_ = path.empty() ? MusicState::Stopped : MusicState::Playing;
}

void RecordingAudioBackend::stopMusic() {
    // Recorded before the track name is cleared, so the call still says which track was stopped.
    calls_.push_back({"stopMusic", track_, false, 1, 0, volume_, 0, !track_.empty()});
    musicState_ = MusicState::Stopped;
    track_.clear();
}

void RecordingAudioBackend::pauseMusic() {
    calls_.push_back({"pauseMusic", track_, trackLoops_, 1, 0, volume_, 0, !track_.empty()});
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    calls_.push_back({"resumeMusic", track_, trackLoops_, 1, 0, volume_, 0, !track_.empty()});
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    calls_.push_back({"setMusicVolume", track_, trackLoops_, 1, 0, volume, 0, !track_.empty()});
    volume_ = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    calls_.push_back({"preloadEffect", name, false, 1, 0, 1, 0, !path.empty()});
    if (!path.empty()) preloaded_.insert(name);
}

void RecordingAudioBackend::playEffect(int id, const std::string& name, const std::string& path,
                                       bool loop, float pitch, float pan, float gain) {
    calls_.push_back({"playEffect", name, loop, pitch, pan, gain, id, !path.empty()});
    if (path.empty()) return;
    playing_.insert(id);
    if (loop) looping_.insert(id);
}

void RecordingAudioBackend::stopEffect(int id) {
    calls_.push_back({"stopEffect", "", false, 1, 0, 1, id, true});
    playing_.erase(id);
    looping_.erase(id);
}

std::vector<AudioCall> RecordingAudioBackend::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const auto& call : calls_)
        if (call.op == op) out.push_back(call);
    return out;
}

void RecordingAudioBackend::finishEffects() {
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (looping_.count(*it))
            ++it;
        else
            it = playing_.erase(it);
    }
}

// ---- engine ----

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {
    // The back end is looked up when the root changes, so one installed later is reached too.
    // Forgetting the logged names lets a file missing under the new root be reported again.
    FileUtils::instance().addRootChangedListener([this] {
        backend_->clearCache();
        missingLogged_.clear();
    });
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // The new back end has not seen the volume set earlier, so it is told here; a track that was
    // playing is not carried over.
    backend_->setMusicVolume(musicVolume_);
}

RecordingAudioBackend* AudioEngine::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

std::string AudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPath(path);
    if (!full.empty() && FileUtils::fileExists(full)) return full;
    // insert reports true only for a new name, so a missing sound asked for again and again is
    // logged once until the root changes or the engine is reset.
    if (missingLogged_.insert(path).second) log("audio: no sound file \"%s\"", path.c_str());
    return std::string();
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    backend_->playMusic(path, resolve(path), loop);
}

void AudioEngine::stopMusic() { backend_->stopMusic(); }

void AudioEngine::pauseMusic() {
    if (backend_->isMusicPlaying()) backend_->pauseMusic();
}

void AudioEngine::resumeMusic() {
    if (backend_->isMusicPaused()) backend_->resumeMusic();
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampTo(volume, 0, 1, 0);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) { backend_->preloadEffect(path, resolve(path)); }

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    int id = nextEffectId_;
    // Ids are never reused; at the top of the range they stay on the last one.
    if (nextEffectId_ < 0x7fffffff) ++nextEffectId_;
    // Written as !(pitch > 0) so that NaN, which fails the comparison, is replaced along with zero
    // and negatives.
    if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1;
    backend_->playEffect(id, path, resolve(path), loop, pitch, clampTo(pan, -1, 1, 0),
                         clampTo(gain, 0, 1, 0));
    return id;
}

void AudioEngine::stopEffect(int id) {
    if (id <= 0 || id >= nextEffectId_) return;
    if (backend_->isEffectPlaying(id)) backend_->stopEffect(id);
}

bool AudioEngine::isEffectPlaying(int id) const {
    return id > 0 && id < nextEffectId_ && backend_->isEffectPlaying(id);
}

void AudioEngine::reset() {
    // Installed directly, not through setBackend, so the recorder starts with an empty call list;
    // its own default volume already matches the 1 set below.
    backend_ = std::make_unique<RecordingAudioBackend>();
    musicVolume_ = 1;
    nextEffectId_ = 1;
    missingLogged_.clear();
}

}  // namespace engine
