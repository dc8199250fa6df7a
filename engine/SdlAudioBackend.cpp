/*
 * Plays music and sound effects through SDL_mixer. open() brings up the audio subsystem and device
 * before any backend object exists, and the destructor takes them down in reverse. Music is a
 * single track, whose pause state is tracked in paused_. Effects are decoded once per path and
 * pitch into effects_, which owns the chunks; a pitched one is resampled from the cached original.
 * Two tables tie a caller's id to a mixer channel, and both must agree before the id counts as
 * playing. When the device cannot be opened, makeDesktopAudioBackend() falls back to a recording
 * backend.
 */
#include "engine/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

int mixerVolume(float level) {
    return static_cast<int>(std::lround(std::clamp(level, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

// Only the side away from the pan is turned down: pan 0.5 gives left 128 and right 255, and pan 0
// leaves both at 255.
std::pair<uint8_t, uint8_t> panLevels(float pan) {
    pan = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<uint8_t>(std::lround(255 * std::min(1.f, 1.f - pan)));
    const auto right = static_cast<uint8_t>(std::lround(255 * std::min(1.f, 1.f + pan)));
    return {left, right};
}

std::vector<int16_t> resampleLinear(const int16_t* samples, size_t frames, int channels,
                                    float pitch) {
    if (!samples || frames == 0 || channels <= 0 || !(pitch > 0)) return {};
    const auto c = static_cast<size_t>(channels);
    const size_t outFrames = static_cast<size_t>(std::floor((frames - 1) / double(pitch))) + 1;
    std::vector<int16_t> out(outFrames * c);
    for (size_t i = 0; i < outFrames; ++i) {
        const double t = i * double(pitch);
        const auto i0 = std::min(static_cast<size_t>(t), frames - 1);
        // The last frame has no successor, so it is blended with itself instead of reading past
        // the end.
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const double f = t - double(i0);
        for (size_t ch = 0; ch < c; ++ch) {
            const double a = samples[i0 * c + ch], b = samples[i1 * c + ch];
            out[i * c + ch] = static_cast<int16_t>(std::lround(a + (b - a) * f));
        }
    }
    return out;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio subsystem");
    // Missing MP3 support is not fatal, since other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("audio: no MP3 decoder (%s); MP3 music and sounds stay silent", Mix_GetError());
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no audio device");
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    backend->outputChannels_ = channels > 0 ? channels : 2;
    if (format != AUDIO_S16SYS) {
        log("audio: the device runs another sample format; effects play without pitch");
        // Zero marks pitch as unavailable: effect() then plays at pitch 1 and cachedFrames()
        // reports 0.
        backend->outputChannels_ = 0;
    }
    Mix_AllocateChannels(kChannels);
    backend->idOnChannel_.assign(kChannels, 0);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : effects_) Mix_FreeChunk(chunk);
    effects_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- music ----

void SdlAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    // Comes before the path check, so an empty path simply silences the current track.
    stopMusic();
    if (path.empty()) return;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // MUS_NONE: the decoder is chosen by the file's content, not its name.
    music_ = file ? Mix_LoadMUSType_RW(file, MUS_NONE, 1) : nullptr;
    if (!music_) {
        log("audio: cannot decode music \"%s\": %s", name.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(volume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        log("audio: cannot play music \"%s\": %s", name.c_str(), Mix_GetError());
    }
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    paused_ = false;
}

void SdlAudioBackend::pauseMusic() {
    // Checking that music is playing keeps paused_ from being set for a track that has already
    // ended.
    if (!music_ || paused_ || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    paused_ = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!paused_) return;
    Mix_ResumeMusic();
    paused_ = false;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    Mix_VolumeMusic(mixerVolume(volume_));
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic() stays nonzero while music is paused, so paused_ has to be checked too.
    return music_ && !paused_ && Mix_PlayingMusic() != 0;
}

bool SdlAudioBackend::isMusicPaused() const { return music_ && paused_; }

double SdlAudioBackend::musicPosition() const {
    return music_ ? Mix_GetMusicPosition(music_) : -1;
}

int SdlAudioBackend::mixerMusicVolume() const { return Mix_VolumeMusic(-1); }

// ---- effects ----

SdlAudioBackend::EffectKey SdlAudioBackend::keyFor(const std::string& path, float pitch) {
    // Pitch is keyed in thousandths, so 1.5 becomes 1500, and pitches that round alike share one
    // chunk.
    return {path, static_cast<int>(std::lround(pitch * 1000))};
}

Mix_Chunk* SdlAudioBackend::effect(const std::string& path, float pitch) {
    if (!(pitch > 0) || outputChannels_ == 0) pitch = 1;
    const EffectKey key = keyFor(path, pitch);
    if (auto it = effects_.find(key); it != effects_.end()) return it->second;

    Mix_Chunk* chunk = nullptr;
    if (key.second == 1000) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
        if (!chunk) {
            log("audio: cannot decode sound \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
    } else {
        // This recursion goes one level deep, since pitch 1 takes the decoding branch, and it
        // leaves the original cached as well.
        Mix_Chunk* original = effect(path, 1);
        if (!original) return nullptr;
        const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(outputChannels_);
        const size_t frames = original->alen / frameBytes;
        std::vector<int16_t> samples(frames * static_cast<size_t>(outputChannels_));
        if (frames) std::memcpy(samples.data(), original->abuf, frames * frameBytes);
        std::vector<int16_t> pitched = resampleLinear(samples.data(), frames, outputChannels_, pitch);
        const size_t bytes = pitched.size() * sizeof(int16_t);
        // Mix_FreeChunk releases both with SDL_free.
        auto* buffer = static_cast<Uint8*>(SDL_malloc(std::max<size_t>(bytes, 1)));
        chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        // SDL_free accepts null, so one branch covers either allocation failing.
        if (!buffer || !chunk) {
            SDL_free(buffer);
            SDL_free(chunk);
            return nullptr;
        }
        if (bytes) std::memcpy(buffer, pitched.data(), bytes);
        chunk->allocated = 1;
        chunk->abuf = buffer;
        chunk->alen = static_cast<Uint32>(bytes);
        chunk->volume = MIX_MAX_VOLUME;
    }
    effects_[key] = chunk;
    return chunk;
}

void SdlAudioBackend::preloadEffect(const std::string&, const std::string& path) {
    if (!path.empty()) effect(path, 1);
}

void SdlAudioBackend::playEffect(int id, const std::string& name, const std::string& path,
                                 bool loop, float pitch, float pan, float gain) {
    if (path.empty()) return;
    if (outputChannels_ == 0 && pitch != 1 && !pitchLogged_) {
        log("audio: pitch is not available on this device; \"%s\" plays as recorded", name.c_str());
        pitchLogged_ = true;
    }
    Mix_Chunk* chunk = effect(path, pitch);
    if (!chunk) return;
    // Channel -1 asks for a free one; when none is left the call returns -1 and the effect is
    // dropped.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(idOnChannel_.size())) return;
    // Volume and panning are set on every play, since a channel keeps its last volume and
    // SDL_mixer drops panning when a sound ends.
    Mix_Volume(channel, mixerVolume(gain));
    const auto [left, right] = panLevels(pan);
    Mix_SetPanning(channel, left, right);
    idOnChannel_[static_cast<size_t>(channel)] = id;
    channelOfId_[id] = channel;
}

// Ids are confirmed in both directions: if id 7 ended on channel 2 and id 8 took it over,
// idOnChannel_[2] is 8 and 7 yields -1.
int SdlAudioBackend::channelOf(int id) const {
    auto it = channelOfId_.find(id);
    if (it == channelOfId_.end()) return -1;
    const int channel = it->second;
    // The channel may have been handed to a later effect once this one finished.
    if (idOnChannel_[static_cast<size_t>(channel)] != id || !Mix_Playing(channel)) return -1;
    return channel;
}

void SdlAudioBackend::stopEffect(int id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
    channelOfId_.erase(id);
}

bool SdlAudioBackend::isEffectPlaying(int id) const { return channelOf(id) >= 0; }

int SdlAudioBackend::channelVolume(int channel) const { return Mix_Volume(channel, -1); }

uint32_t SdlAudioBackend::cachedFrames(const std::string& path, float pitch) const {
    auto it = effects_.find(keyFor(path, pitch));
    if (it == effects_.end() || outputChannels_ == 0) return 0;
    // Stereo output uses 4 bytes per frame, so a chunk of 4000 bytes counts as 1000 frames.
    return it->second->alen / (sizeof(int16_t) * static_cast<uint32_t>(outputChannels_));
}

void SdlAudioBackend::clearCache() {
    // A channel still playing would read freed samples, so all are halted first.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : effects_) Mix_FreeChunk(chunk);
    effects_.clear();
    channelOfId_.clear();
    std::fill(idOnChannel_.begin(), idOnChannel_.end(), 0);
}

std::unique_ptr<AudioBackend> makeDesktopAudioBackend() {
    std::string error;
    if (auto backend = SdlAudioBackend::open(&error)) return backend;
    log("audio: %s; sounds are recorded, not played", error.c_str());
    return std::make_unique<RecordingAudioBackend>();
}

}  // namespace engine
