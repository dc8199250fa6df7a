#include "engine/PngFastDecode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/Image.h"
#include "engine/PngStructure.h"

namespace engine {

namespace {

uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - int(a)), pb = std::abs(p - int(b)), pc = std::abs(p - int(c));
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter in place; `above` is the unfiltered row before (zeros for the first).
bool unfilter(uint8_t kind, uint8_t* row, const uint8_t* above, size_t length, size_t bpp) {
    switch (kind) {
    case 0: return true;
    case 1:
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + above[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + above[i] / 2);
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + (int(row[i - bpp]) + int(above[i])) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + above[i]);
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + paeth(row[i - bpp], above[i], above[i - bpp]));
        return true;
    default: return false;
    }
}

struct Decompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool decodeCommonPng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                     std::vector<uint8_t>& rgba) {
    uint32_t w = 0, h = 0;
    size_t bpp = 0;
    bool ok = true, ended = false, dataDone = false, inData = false;
    // The data, where it lies when one chunk holds it all, else gathered here.
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::vector<uint8_t> gathered;
    const bool whole = walkPngChunks(bytes, size, [&](const PngChunk& c) {
        if (c.critical() && !c.checksumRight) return ok = false;
        if (w == 0) {
            // 8-bit RGB (2) or RGBA (6), compression 0, filter 0, not interlaced.
            if (!c.is("IHDR") || c.length != 13 || c.data[8] != 8 || (c.data[9] != 2 && c.data[9] != 6) ||
                c.data[10] != 0 || c.data[11] != 0 || c.data[12] != 0) {
                return ok = false;
            }
            w = readBigEndian32(c.data);
            h = readBigEndian32(c.data + 4);
            bpp = c.data[9] == 6 ? 4 : 3;
            if (w == 0 || h == 0 || w > Image::kMaxSide || h > Image::kMaxSide || uint64_t(w) * h > Image::kMaxPixels) {
                return ok = false;
            }
        } else if (c.is("IDAT")) {
            if (dataDone) return ok = false;  // data chunks must follow one another
            if (inData && gathered.empty()) gathered.assign(data, data + dataSize);
            if (inData) gathered.insert(gathered.end(), c.data, c.data + c.length);
            data = c.data;
            dataSize = c.length;
            inData = true;
        } else if (c.is("IEND")) {
            ended = true;
            return false;
        } else if (c.is("tRNS") || c.is("PLTE") || c.critical()) {
            // A transparent colour, or a chunk only libpng knows what to do with.
            return ok = false;
        } else if (inData) {
            dataDone = true;
        }
        return true;
    });
    if (!whole || !ok || !ended || !inData) return false;
    if (!gathered.empty()) {
        data = gathered.data();
        dataSize = gathered.size();
    }

    // Rows inflated to the end of the picture's own buffer, each after its filter byte, then
    // unfiltered and moved down into place: no second copy of the picture.
    const size_t stride = size_t(w) * bpp;
    const size_t rawSize = size_t(h) * (stride + 1);
    const size_t outSize = size_t(w) * h * 4;
    const size_t room = std::max(rawSize, outSize);
    rgba.resize(room);
    uint8_t* raw = rgba.data() + (room - rawSize);
    static thread_local std::unique_ptr<libdeflate_decompressor, Decompressor> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return false;
    size_t produced = 0;
    if (libdeflate_zlib_decompress(inflater.get(), data, dataSize, raw, rawSize, &produced) != LIBDEFLATE_SUCCESS ||
        produced != rawSize) {
        return false;
    }
    // Constant data, not a static object: workers may still decode while statics go at exit.
    static constexpr uint8_t zeros[size_t(Image::kMaxSide) * 4] = {};
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = raw + size_t(y) * (stride + 1);
        const uint8_t* above = y == 0 ? zeros : row - stride;
        if (!unfilter(row[0], row + 1, above, stride, bpp)) return false;
    }
    // Row y moves to y × w × 4, never past where it came from (raw rows are longer, or the
    // raw rows start later in the buffer), so going top down overwrites only rows done.
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = raw + size_t(y) * (stride + 1) + 1;
        uint8_t* dst = rgba.data() + size_t(y) * w * 4;
        if (bpp == 4) {
            std::memmove(dst, src, stride);
        } else {
            for (uint32_t x = 0; x < w; ++x, src += 3, dst += 4) {
                const uint8_t r = src[0], g = src[1], b = src[2];
                dst[0] = r;
                dst[1] = g;
                dst[2] = b;
                dst[3] = 255;
            }
        }
    }
    rgba.resize(outSize);
    width = w;
    height = h;
    return true;
}

}  // namespace engine
