// PNG decoding in every colour form, broken pictures, and the texture cache.
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// Checks the PNG decoder on pictures encoded in memory, then the texture cache on files in a
// temporary asset tree. The decoder tests encode known pixels, decode them and compare the RGBA
// bytes; refused inputs are made by cutting, patching or extending a valid encoding, or from
// random bytes. The cache tests write a file, ask the shared TextureCache for it by name, and look
// at pointer identity, log lines, reloading and release. The cache is a single instance, so its
// contents depend on the asset root in force at that moment.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A failed decode is reported with the decoder's reason but does not stop the test; the caller's
// comparison then runs on whatever pixels the image holds.
std::vector<uint8_t> decode(const std::string& png) {
    Image image;
    std::string error;
    EXPECT_TRUE(image.decodePng(bytesOf(png), png.size(), &error)) << error;
    return image.pixels();
}

}  // namespace

TEST(ImageDecode, EveryColourFormBecomesStraightRgba8) {
    // Seven pixels at one bit each do not fill a byte, so Gray1 rows end in a padding bit that
    // must not turn into a pixel.
    const uint32_t w = 7, h = 5;
    std::vector<uint8_t> pattern = patternPixels(w, h);
    // What each stored form can carry of the pattern.
    auto expected = [&](PngForm form) {
        // Starts from the full pattern and removes what the form cannot store. Forms without alpha
        // come back opaque, and the gray forms repeat the red value in all three channels.
        std::vector<uint8_t> out = pattern;
        for (size_t i = 0; i < out.size(); i += 4) {
            // Red is read first because the gray cases overwrite the channels.
            uint8_t r = out[i];
            switch (form) {
                case PngForm::Rgb: out[i + 3] = 255; break;
                case PngForm::Gray: out[i + 1] = out[i + 2] = r; out[i + 3] = 255; break;
                case PngForm::GrayAlpha: out[i + 1] = out[i + 2] = r; break;
                case PngForm::Gray1: {
                    // One bit keeps only the side of the threshold: 127 becomes 0 and 128 becomes
                    // 255.
                    uint8_t v = r >= 128 ? 255 : 0;
                    out[i] = out[i + 1] = out[i + 2] = v;
                    out[i + 3] = 255;
                    break;
                }
                // Rgba, Palette and Rgba16 carry the pattern without loss.
                default: break;
            }
        }
        return out;
    };
    for (PngForm form : {PngForm::Rgba, PngForm::Rgb, PngForm::Palette, PngForm::Gray,
                         PngForm::GrayAlpha, PngForm::Rgba16, PngForm::Gray1}) {
        // Interlacing changes the storage order only, so both variants share one expectation.
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << " interlaced " << interlaced);
            std::string png = encodePng(w, h, pattern, {form, interlaced});
            ASSERT_FALSE(png.empty());
            Image image;
            ASSERT_TRUE(image.decodePng(bytesOf(png), png.size()));
            EXPECT_EQ(image.width(), w);
            EXPECT_EQ(image.height(), h);
            EXPECT_EQ(image.pixels(), expected(form));
        }
    }
}

// With a width of 1, the interlace passes that start at column 4, 2 or 1 hold no pixels and have
// to be skipped. The nine rows come from the rest: 0 and 8, then 4, then 2 and 6, then the odd
// ones.
TEST(ImageDecode, GrayOnePixelWideAndTall) {
    std::string png = encodePng(1, 9, solidPixels(1, 9, {255, 255, 255, 255}), {PngForm::Gray1, true});
    EXPECT_EQ(decode(png), solidPixels(1, 9, {255, 255, 255, 255}));
}

TEST(ImageDecode, BrokenInputIsRefusedWithAReason) {
    std::string valid = encodePng(16, 16, patternPixels(16, 16));
    std::string hugeHeader = valid;
    // IHDR width at byte 16: claim 100000 × 16 (beyond the side limit).
    hugeHeader[16] = 0;
    hugeHeader[17] = 0x01;
    // The four width bytes are big-endian, 00 01 86 A0, which is 65536 + 34464 = 100000.
    hugeHeader[18] = char(0x86);
    hugeHeader[19] = char(0xA0);
    std::string badCrc = valid;
    // The header chunk's checksum fills bytes 29 to 32: 8 of signature, 4 of length, 4 of type and
    // 13 of data come before it. Flipping bits in byte 30 leaves the header fields intact.
    badCrc[30] ^= 0x55;
    // The cuts follow the PNG layout. 8 bytes are the bare signature, 20 end right after the width
    // field, and dropping the last 12 removes exactly the end chunk, so complete pixel data alone
    // is not enough.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a picture at all"},
        {"signature only", valid.substr(0, 8)},
        {"cut in the header", valid.substr(0, 20)},
        {"cut in the data", valid.substr(0, valid.size() / 2)},
        {"cut before the end chunk", valid.substr(0, valid.size() - 12)},
        {"oversized header", hugeHeader},
        {"corrupt header checksum", badCrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        std::string error;
        EXPECT_FALSE(image.decodePng(bytesOf(c.bytes), c.bytes.size(), &error));
        EXPECT_FALSE(error.empty());
        // A refusal must leave no half-filled image behind, whichever stage it failed in.
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0u);
    }
}

// A chunk of `type` holding `data`, with its checksum; `claimed` overrides the length field.
std::string pngChunk(const std::string& type, const std::string& data, uint32_t claimed = 0) {
    // Zero means no override, so a false length of zero cannot be requested.
    const uint32_t n = claimed ? claimed : uint32_t(data.size());
    std::string chunk = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    chunk += type + data;
    // The checksum covers type and data but not the length field, hence the offset of 4. A false
    // length therefore leaves the checksum valid.
    const uLong crc = crc32(0, bytesOf(chunk) + 4, uInt(chunk.size() - 4));
    return chunk + std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
}

TEST(ImageDecode, TextChunksAreSkippedWhateverLengthTheyClaim) {
    const std::string valid = encodePng(6, 4, patternPixels(6, 4));
    // 25 is the whole header chunk: 4 length, 4 type, 13 data and 4 checksum bytes. Extra chunks
    // go in at offset 33, ahead of the rest of the picture.
    const size_t afterHeader = 8 + 25;
    auto withChunk = [&](const std::string& chunk) {
        return valid.substr(0, afterHeader) + chunk + valid.substr(afterHeader);
    };
    // The explicit count keeps the text after the embedded zero: 7 + 1 + 12 = 20 bytes.
    const std::string text = pngChunk("tEXt", std::string("Comment\0made by hand", 20));
    const std::string compressed = pngChunk("zTXt", std::string("Title\0\0\x78\x9c", 8));
    EXPECT_EQ(decode(withChunk(text)), patternPixels(6, 4));
    EXPECT_EQ(decode(withChunk(compressed)), patternPixels(6, 4));

    // A file of a few bytes whose text chunk claims almost 2 GB is refused with a reason
    // (the replayed fuzz input checks that the claim is never allocated).
    const std::string claim = valid.substr(0, afterHeader) + pngChunk("zTXt", "type", 0x74797065).substr(0, 20);
    Image image;
    std::string error;
    EXPECT_FALSE(image.decodePng(bytesOf(claim), claim.size(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageDecode, SurvivesRandomAndMutatedBytes) {
    std::string valid = encodePng(12, 10, patternPixels(12, 10), {PngForm::Palette, true});
    auto inputs = randomByteStrings(200, 300, 7);
    for (auto& m : mutations(valid, 200, 11)) inputs.push_back(std::move(m));
    // Random tails after a real signature reach the chunk reader.
    for (auto& r : randomByteStrings(100, 200, 13)) inputs.push_back(valid.substr(0, 8) + r);
    int decoded = 0;
    for (const auto& bytes : inputs) {
        Image image;
        if (image.decodePng(bytesOf(bytes), bytes.size())) {
            ++decoded;
            // Random input may happen to decode, and then the buffer must match the reported size.
            // Widening to size_t first keeps the product from wrapping in 32 bits.
            EXPECT_EQ(image.pixels().size(), size_t(image.width()) * image.height() * 4);
        }
    }
    // Guards against a decoder that accepts everything.
    EXPECT_LT(decoded, int(inputs.size()));
}

class TextureCacheTest : public HeadlessTest {
protected:
    AssetTree assets;
};

TEST_F(TextureCacheTest, AddLoadsOnceAndRepeatsAreHits) {
    assets.writePng("a.png", 4, 2, {10, 20, 30, 40});
    Texture* first = TextureCache::instance().add("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextureCache::instance().add("a.png"), first);
    EXPECT_EQ(TextureCache::instance().get("a.png"), first);
    EXPECT_EQ(first->name(), "a.png");
    EXPECT_EQ(first->pixelsWide(), 4u);
    EXPECT_EQ(first->pixelsHigh(), 2u);
    EXPECT_EQ(first->data()[0], 10);
    EXPECT_EQ(first->data()[3], 40);  // straight alpha: colour not premultiplied
    EXPECT_EQ(first->params(), TexParams{});
    EXPECT_EQ(first->params().minFilter, TexFilter::Linear);
    EXPECT_EQ(first->params().wrapS, TexWrap::Clamp);
}

TEST_F(TextureCacheTest, MissingAndBrokenPicturesAreNullAndLoggedOnce) {
    assets.write("text.png", "not a picture");
    // 40 bytes keep the signature and header intact (33 bytes) and break off 7 bytes into the next
    // chunk, so the failure comes after a valid header.
    assets.write("cut.png", encodePng(8, 8, patternPixels(8, 8)).substr(0, 40));
    LogLines log;
    for (const char* name : {"missing.png", "text.png", "cut.png", "../escape.png", ""}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(TextureCache::instance().add(name), nullptr);
        EXPECT_EQ(TextureCache::instance().add(name), nullptr);
        // Two attempts give one line, so the failure has to be remembered per name. The log is
        // cleared for each name to keep the counts apart.
        EXPECT_EQ(log.count("texture: cannot load"), 1u);
    }
}

TEST_F(TextureCacheTest, ContentSizeIsTexelsOverContentScale) {
    assets.writePng("b.png", 64, 32);
    Director::instance().setContentScaleFactor(2);
    Texture* texture = TextureCache::instance().add("b.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->contentSize(), Size(32, 16));
}

TEST_F(TextureCacheTest, ReloadBumpsGenerationAndKeepsParameters) {
    assets.writePng("c.png", 2, 2, {1, 1, 1, 255});
    Texture* texture = TextureCache::instance().add("c.png");
    ASSERT_NE(texture, nullptr);
    // Repeat differs from the default clamp, so a reload that reset the parameters would be
    // noticed.
    TexParams repeat{TexFilter::Linear, TexFilter::Linear, TexWrap::Repeat, TexWrap::Repeat};
    texture->setParams(repeat);
    unsigned before = texture->generation();
    assets.writePng("c.png", 4, 4, {200, 1, 1, 255});
    TextureCache::instance().reloadAll();
    // The reload works in place: the pointer obtained before it now shows the new pixels, and the
    // higher generation tells holders that the content changed.
    EXPECT_GT(texture->generation(), before);
    EXPECT_EQ(texture->pixelsWide(), 4u);
    EXPECT_EQ(texture->data()[0], 200);
    EXPECT_EQ(texture->params(), repeat);

    // A file that broke since keeps the old pixels.
    assets.write("c.png", "broken");
    LogLines log;
    TextureCache::instance().reloadAll();
    EXPECT_EQ(texture->pixelsWide(), 4u);
    EXPECT_TRUE(log.contains("cannot reload"));
}

TEST_F(TextureCacheTest, ChangingTheAssetRootEmptiesTheCache) {
    assets.writePng("d.png", 2, 2);
    ASSERT_NE(TextureCache::instance().add("d.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    {
        // The tree's lifetime is the point of this block: its construction switches the asset
        // root, and leaving the block brings the former root back.
        AssetTree other;
        EXPECT_EQ(TextureCache::instance().count(), 0u);
        EXPECT_EQ(TextureCache::instance().add("d.png"), nullptr);
    }
    EXPECT_EQ(FileUtils::instance().assetRoot(), assets.root());
    // The miss under the other root must not be remembered here, although repeated misses under
    // one root are.
    EXPECT_NE(TextureCache::instance().add("d.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveAllReleasesTexturesNobodyHolds) {
    assets.writePng("e.png", 2, 2);
    long before = Ref::liveObjects();
    ASSERT_NE(TextureCache::instance().add("e.png"), nullptr);
    // Drops references still waiting in the pool, so that the cache is the only owner and
    // removeAll() can free the texture.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    TextureCache::instance().removeAll();
    EXPECT_EQ(Ref::liveObjects(), before);
}
