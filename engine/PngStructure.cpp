#include "engine/PngStructure.h"

#include <zlib.h>

#include <cstring>

#include "engine/Image.h"

namespace engine {

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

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

bool checkPngStructure(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                       std::string* error) {
    width = height = 0;
    if (!looksLikePng(bytes, size)) return fail(error, size == 0 ? "no bytes" : "not a PNG file");
    size_t at = 8;
    bool header = false, palette = false, data = false;
    uint32_t w = 0, h = 0;
    uint8_t colourType = 0;
    while (true) {
        if (size - at < 12) return fail(error, "file is truncated");
        const uint32_t length = bigEndian(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (length > size - at - 12) return fail(error, "file is truncated");
        const uint8_t* body = type + 4;
        // Like the decoder: a bad checksum breaks a critical chunk; an ancillary one is skipped.
        const bool critical = (type[0] & 0x20) == 0;
        const uLong crc = crc32(crc32(0, nullptr, 0), type, uInt(length + 4));
        if (critical && crc != bigEndian(body + length)) return fail(error, "chunk checksum does not match");
        at += 12 + size_t(length);
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return fail(error, "no header first");
            w = bigEndian(body);
            h = bigEndian(body + 4);
            colourType = body[9];
            if (w == 0 || h == 0 || w > Image::kMaxSide || h > Image::kMaxSide || uint64_t(w) * h > Image::kMaxPixels) {
                return fail(error, "picture too large");
            }
            if (!validDepth(colourType, body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1) {
                return fail(error, "invalid header");
            }
            header = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (colourType == 3 && !palette) break;
            data = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!data) break;
            width = w;
            height = h;
            return true;
        }
    }
    return fail(error, colourType == 3 && !palette ? "no palette before the data" : "no picture data");
}

}  // namespace engine
