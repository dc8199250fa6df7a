#include "engine/PngStructure.h"

#include <zlib.h>

#include <cstring>

#include "engine/Image.h"

namespace engine {

namespace {

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// The bit depths each colour type allows.
bool validDepth(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

}  // namespace

uint32_t readBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool PngChunk::is(const char* name) const { return std::memcmp(type, name, 4) == 0; }

bool walkPngChunks(const uint8_t* bytes, size_t size, const std::function<bool(const PngChunk&)>& visit) {
    if (!looksLikePng(bytes, size)) return false;
    for (size_t at = 8;;) {
        if (size - at < 12) return false;
        const uint32_t length = readBigEndian32(bytes + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = bytes + at + 4;
        const uLong crc = crc32(crc32(0, nullptr, 0), type, uInt(length + 4));
        const PngChunk chunk{type, type + 4, length, crc == readBigEndian32(type + 4 + length)};
        at += 12 + size_t(length);
        if (!visit(chunk)) return true;
    }
}

bool checkPngStructure(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                       std::string* error) {
    width = height = 0;
    if (!looksLikePng(bytes, size)) return fail(error, size == 0 ? "no bytes" : "not a PNG file");
    bool header = false, palette = false, data = false, ended = false;
    uint32_t w = 0, h = 0;
    uint8_t colourType = 0;
    const char* why = nullptr;
    const bool whole = walkPngChunks(bytes, size, [&](const PngChunk& c) {
        // Like the decoder: a bad checksum breaks a critical chunk; an ancillary one is skipped.
        if (c.critical() && !c.checksumRight) return (why = "chunk checksum does not match"), false;
        if (!header) {
            if (!c.is("IHDR") || c.length != 13) return (why = "no header first"), false;
            w = readBigEndian32(c.data);
            h = readBigEndian32(c.data + 4);
            colourType = c.data[9];
            if (w == 0 || h == 0 || w > Image::kMaxSide || h > Image::kMaxSide || uint64_t(w) * h > Image::kMaxPixels) {
                return (why = "picture too large"), false;
            }
            if (!validDepth(colourType, c.data[8]) || c.data[10] != 0 || c.data[11] != 0 || c.data[12] > 1) {
                return (why = "invalid header"), false;
            }
            header = true;
        } else if (c.is("PLTE")) {
            palette = true;
        } else if (c.is("IDAT")) {
            if (colourType == 3 && !palette) return (why = "no palette before the data"), false;
            data = true;
        } else if (c.is("IEND")) {
            if (!data) return (why = "no picture data"), false;
            ended = true;
            return false;
        }
        return true;
    });
    if (!whole) return fail(error, "file is truncated");
    if (!ended) return fail(error, why ? why : "file is truncated");
    width = w;
    height = h;
    return true;
}

}  // namespace engine
