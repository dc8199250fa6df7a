// Pictures sized from their file's structure at once and decoded on workers: the check agrees
// with the decoder, and what the cache hands out shows the same pixels as a decode in place.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/Image.h"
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
