#pragma once
// A PNG file's structure checked without decoding it: the signature, every chunk whole with
// its checksum right, a valid header first, a palette where one is needed, data, and the end
// chunk. What passes nearly always decodes; so a picture can be sized at once and decoded
// later, elsewhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// True, with the picture's size, when the file is whole; else false with a reason.
bool checkPngStructure(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                       std::string* error = nullptr);

struct PngChunk {
    const uint8_t* type;  // four letters
    const uint8_t* data;
    uint32_t length;
    bool checksumRight;
    bool is(const char* name) const;
    bool critical() const { return (type[0] & 0x20) == 0; }
};

// Hands each chunk after the signature to `visit` until it returns false. False when a chunk
// is cut off or the file does not start as a PNG file.
bool walkPngChunks(const uint8_t* bytes, size_t size, const std::function<bool(const PngChunk&)>& visit);

uint32_t readBigEndian32(const uint8_t* p);

}  // namespace engine
