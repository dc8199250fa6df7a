// Sound effects and music, synthesised here and written as PCM WAV or MPEG audio.
#pragma once

#include "tools/gen/content_Util.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Writes the effects and the music loops under Audio/. Returns the number of errors.
int writeAudio(const OutputFolder& out, uint64_t seed);

// 16-bit mono RIFF WAV bytes.
std::vector<uint8_t> wavBytes(const std::vector<float>& samples, int rate);

// MPEG-1 Layer III bytes (CBR, no tags), or empty on encoder failure.
std::vector<uint8_t> mp3Bytes(const std::vector<float>& samples, int rate, int kbps);

} // namespace content
