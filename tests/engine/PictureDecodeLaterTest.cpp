// Pictures sized from their file's structure at once and decoded on workers: the check agrees
// with the decoder, and what the cache hands out shows the same pixels as a decode in place;
// the common form decoded without libpng, row filter by row filter.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/PngFastDecode.h"
#include "engine/PngStructure.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A chunk of `type` holding `data`, with its checksum (or a wrong one).
std::string chunk(const std::string& type, const std::string& data, bool goodChecksum = true) {
    const uint32_t n = uint32_t(data.size());
    std::string c = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    c += type + data;
    uLong crc = crc32(0, bytesOf(c) + 4, uInt(c.size() - 4));
    if (!goodChecksum) crc ^= 1;
    return c + std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
}

// The file's chunks after the signature, each whole.
std::vector<std::string> chunksOf(const std::string& png) {
    std::vector<std::string> out;
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto* p = bytesOf(png) + at;
        const size_t n = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
        out.push_back(png.substr(at, n + 12));
        at += n + 12;
    }
    return out;
}

std::string join(const std::vector<std::string>& chunks) {
    std::string s = "\x89PNG\r\n\x1a\n";
    for (const std::string& c : chunks) s += c;
    return s;
}

TEST(PngStructure, TheCheckPassesWhatDecodesAndRefusesWhatDoesNot) {
    const std::string rgba = encodePng(9, 6, patternPixels(9, 6));
    const std::string palette = encodePng(9, 6, solidPixels(9, 6, {10, 20, 30, 255}), {PngForm::Palette});
    const std::vector<std::string> parts = chunksOf(rgba);  // IHDR, IDAT…, IEND
    const std::vector<std::string> paletteParts = chunksOf(palette);
    auto without = [](std::vector<std::string> chunks, const char* type) {
        std::erase_if(chunks, [type](const std::string& c) { return c.compare(4, 4, type) == 0; });
        return join(chunks);
    };
    auto withAfterHeader = [&](const std::string& extra) {
        std::vector<std::string> chunks = parts;
        chunks.insert(chunks.begin() + 1, extra);
        return join(chunks);
    };
    std::string badHeaderCrc = rgba;
    badHeaderCrc[30] ^= 0x55;
    std::string badDepth = parts[0];
    badDepth[8 + 8] = 3;  // bit depth 3
    badDepth = chunk("IHDR", badDepth.substr(8, 13));
    struct Case {
        const char* what;
        std::string bytes;
        bool whole;
    };
    const Case cases[] = {
        {"rgba", rgba, true},
        {"palette", palette, true},
        {"interlaced gray", encodePng(5, 7, patternPixels(5, 7), {PngForm::Gray, true}), true},
        {"16-bit", encodePng(3, 3, patternPixels(3, 3), {PngForm::Rgba16}), true},
        {"an ancillary chunk with a wrong checksum", withAfterHeader(chunk("tIME", "1234567", false)), true},
        {"empty", "", false},
        {"not a picture", "not a picture at all", false},
        {"cut in the header", rgba.substr(0, 20), false},
        {"cut in the data", rgba.substr(0, rgba.size() / 2), false},
        {"cut before the end", rgba.substr(0, rgba.size() - 12), false},
        {"a wrong header checksum", badHeaderCrc, false},
        {"a bit depth no colour type has", join({badDepth, parts[1], parts.back()}), false},
        {"a critical chunk with a wrong checksum", withAfterHeader(chunk("PLTE", "abc", false)), false},
        {"no data", without(parts, "IDAT"), false},
        {"a palette picture without its palette", without(paletteParts, "PLTE"), false},
        {"no end", without(parts, "IEND"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t w = 0, h = 0;
        std::string error;
        EXPECT_EQ(checkPngStructure(bytesOf(c.bytes), c.bytes.size(), w, h, &error), c.whole) << error;
        Image image;
        EXPECT_EQ(image.decodePng(bytesOf(c.bytes), c.bytes.size()), c.whole);
        if (c.whole) {
            EXPECT_EQ(w, image.width());
            EXPECT_EQ(h, image.height());
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(w, 0u);
        }
    }
}

class DecodeLaterTest : public HeadlessTest {
protected:
    AssetTree assets;
};

TEST_F(DecodeLaterTest, PicturesAskedForInARowShowWhatTheirFilesHold) {
    // More pictures than workers, of different sizes, in every colour form.
    const PngForm forms[] = {PngForm::Rgba, PngForm::Rgb, PngForm::Palette, PngForm::Gray, PngForm::GrayAlpha};
    std::vector<Texture*> textures;
    for (int i = 0; i < 20; ++i) {
        const uint32_t w = 3 + uint32_t(i) * 5, h = 40 - uint32_t(i);
        assets.write("p" + std::to_string(i) + ".png", encodePng(w, h, patternPixels(w, h), {forms[i % 5]}));
    }
    for (int i = 0; i < 20; ++i) {
        Texture* t = TextureCache::instance().add("p" + std::to_string(i) + ".png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelsWide(), 3 + uint32_t(i) * 5);  // sized at once
        textures.push_back(t);
    }
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const uint32_t w = 3 + uint32_t(i) * 5, h = 40 - uint32_t(i);
        const std::string png = encodePng(w, h, patternPixels(w, h), {forms[i % 5]});
        Image image;
        ASSERT_TRUE(image.decodePng(bytesOf(png), png.size()));
        ASSERT_EQ(textures[size_t(i)]->dataSize(), image.pixels().size());
        EXPECT_TRUE(std::equal(image.pixels().begin(), image.pixels().end(), textures[size_t(i)]->data()));
    }
}

TEST_F(DecodeLaterTest, AWholeFileThatStillFailsToDecodeIsLoggedOnceAndHasNoPixels) {
    // Every chunk whole and checked, but the data is not a zlib stream.
    const std::vector<std::string> parts = chunksOf(encodePng(8, 8, patternPixels(8, 8)));
    assets.write("bad.png", join({parts[0], chunk("IDAT", "this is not deflated"), parts.back()}));
    LogLines log;
    Texture* t = TextureCache::instance().add("bad.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelsWide(), 8u);
    EXPECT_EQ(t->dataSize(), 0u);
    EXPECT_EQ(t->dataSize(), 0u);
    EXPECT_EQ(log.count("texture: cannot load \"bad.png\""), 1u);
}

}  // namespace

namespace {

// width × height pixels of `bpp` bytes as PNG bytes, every row filtered with `filter`.
std::string filteredPng(uint32_t w, uint32_t h, size_t bpp, const std::vector<uint8_t>& pixels, uint8_t filter) {
    const size_t stride = w * bpp;
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw += char(filter);
        for (size_t i = 0; i < stride; ++i) {
            const int x = pixels[y * stride + i];
            const int a = i >= bpp ? pixels[y * stride + i - bpp] : 0;
            const int b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const int c = i >= bpp && y > 0 ? pixels[(y - 1) * stride + i - bpp] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int predicted[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            raw += char(uint8_t(x - predicted[filter]));
        }
    }
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, bytesOf(raw), uLong(raw.size()), 9);
    std::string header = {char(w >> 24), char(w >> 16), char(w >> 8), char(w), char(h >> 24), char(h >> 16),
                          char(h >> 8), char(h), 8, char(bpp == 4 ? 6 : 2), 0, 0, 0};
    return join({chunk("IHDR", header), chunk("IDAT", std::string(packed.begin(), packed.begin() + long(packedSize))),
                 chunk("IEND", "")});
}

TEST(PngFastDecode, EveryRowFilterOfRgbaAndRgbGivesThePicture) {
    const uint32_t w = 13, h = 9;
    const std::vector<uint8_t> rgba = patternPixels(w, h);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        for (size_t bpp : {size_t(4), size_t(3)}) {
            SCOPED_TRACE(std::to_string(filter) + (bpp == 4 ? " rgba" : " rgb"));
            const std::string png = filteredPng(w, h, bpp, bpp == 4 ? rgba : rgb, filter);
            uint32_t dw = 0, dh = 0;
            std::vector<uint8_t> fast;
            ASSERT_TRUE(decodeCommonPng(bytesOf(png), png.size(), dw, dh, fast));
            EXPECT_EQ(fast, bpp == 4 ? rgba : opaque);
            Image image;
            ASSERT_TRUE(image.decodePng(bytesOf(png), png.size()));
            EXPECT_EQ(image.pixels(), bpp == 4 ? rgba : opaque);
        }
    }
    // A filter kind no PNG has is left to libpng, which refuses it.
    const std::string bad = filteredPng(w, h, 4, rgba, 0);
    std::string raw(size_t(h) * (w * 4 + 1), '\0');
    raw[0] = 7;
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf n = uLongf(packed.size());
    compress2(packed.data(), &n, bytesOf(raw), uLong(raw.size()), 9);
    const std::vector<std::string> parts = chunksOf(bad);
    const std::string badFilter =
        join({parts[0], chunk("IDAT", std::string(packed.begin(), packed.begin() + long(n))), parts.back()});
    uint32_t dw = 0, dh = 0;
    std::vector<uint8_t> out;
    EXPECT_FALSE(decodeCommonPng(bytesOf(badFilter), badFilter.size(), dw, dh, out));
    Image image;
    EXPECT_FALSE(image.decodePng(bytesOf(badFilter), badFilter.size()));
}

TEST(PngFastDecode, OtherFormsAreLeftToLibpng) {
    const std::vector<uint8_t> pixels = patternPixels(6, 5);
    for (PngOptions form : {PngOptions{PngForm::Palette}, PngOptions{PngForm::Gray}, PngOptions{PngForm::Rgba16},
                            PngOptions{PngForm::Rgba, true}}) {
        const std::string png = encodePng(6, 5, pixels, form);
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> out;
        EXPECT_FALSE(decodeCommonPng(bytesOf(png), png.size(), w, h, out));
    }
}

}  // namespace
