#pragma once
// The common PNG form decoded without libpng: 8-bit RGBA or RGB, not interlaced, every chunk
// whole, the data inflated by libdeflate (several times faster than zlib on our pictures)
// and unfiltered here. Anything else, or any doubt, is left to libpng.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// True with the picture as straight RGBA8 rows, top first; false when libpng must decode it.
bool decodeCommonPng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                     std::vector<uint8_t>& rgba);

}  // namespace engine
