// Bitmap-font reading, label layout and size, broken fonts; system-font labels.
#include <gtest/gtest.h>

#include "engine/BitmapFont.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SystemLabel.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 64 × 64 page; "A" 10 px wide advancing 11, "V" advancing 9 with a −2 pair after "A",
// the blank advancing 5 with no pixels; line height 15.
const char* kFont =
    "info face=\"Test Font\" size=15 bold=1 italic=0 charset=\"\" unicode=0 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=15 base=12 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=4\n"
    "char id=65 x=2 y=2 width=10 height=12 xoffset=0 yoffset=1 xadvance=11 page=0 chnl=0\n"
    "char id=86 x=14 y=2 width=9 height=12 xoffset=1 yoffset=2 xadvance=9 page=0 chnl=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
    "char id=233 x=30 y=2 width=8 height=12 xoffset=0 yoffset=1 xadvance=8 page=0 chnl=0\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

class LabelTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The font text names only "test.png"; the page is looked for in the folder of the .fnt
        // file.
        assets.writePng("Fonts/test.png", 64, 64);
        assets.write("Fonts/test.fnt", kFont);
    }
};

}  // namespace

TEST_F(LabelTest, SizeFollowsAdvancesKerningAndLines) {
    struct Case {
        // The literal with é is split in two because a hex escape takes every hex digit that
        // follows, and the "A" would become part of it.
        const char* text;
        float csf;
        // Width is the widest line's sum of advances and kerning, and height is 15 per line, both
        // divided by the scale factor. "A A" gives 11 + 5 + 11 = 27; the closing newline in "A\n"
        // opens a second line, so 30 high; "AV" at factor 2 gives 18 / 2 and 15 / 2.
        Size size;
        size_t glyphs;
    } cases[] = {
        {"", 1, {0, 0}, 0},
        {"A", 1, {11, 15}, 1},
        {"AV", 1, {18, 15}, 2},        // 11 − 2 + 9
        {"VA", 1, {20, 15}, 2},        // no pair this way round
        {"A A", 1, {27, 15}, 2},       // the blank draws nothing
        {"AV\nA", 1, {18, 30}, 3},     // widest line
        {"A\n", 1, {11, 30}, 1},
        {"\xC3\xA9" "A", 1, {19, 15}, 2},  // UTF-8 é
        {"AV", 2, {9, 7.5f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before the label is created, since creation already lays out the text.
        Director::instance().setContentScaleFactor(c.csf);
        BitmapLabel* label = BitmapLabel::create(c.text, "Fonts/test.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->contentSize(), c.size);
        EXPECT_EQ(label->glyphCount(), c.glyphs);
    }
}

TEST_F(LabelTest, GlyphsSitAtPenPlusOffsetBelowTheLineTop) {
    BitmapLabel* label = BitmapLabel::create("AV\nV", "Fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    // With this anchor the block's bottom-left corner sits at (100, 50), so each expected corner
    // is a block coordinate plus that offset.
    label->setAnchorPoint({0, 0});
    label->setPosition(Vec2(100, 50));
    label->setColor({70, 40, 10});
    label->setOpacity(200);
    scene->addChild(label);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 3u);
    // Block 30 high: line 1 top at y 30, line 2 top at 15.
    // A: x 0, 12 high, 1 below the top → bottom 30 − 1 − 12 = 17.
    EXPECT_EQ(quads[0].corners[0], Vec2(100, 67));
    // Corner 2 is the top right: x 100 + 10, y 50 + 17 + 12 = 79.
    EXPECT_EQ(quads[0].corners[2], Vec2(110, 79));
    // V after the kerned pen: 11 − 2 + xoffset 1 = 10; bottom 30 − 2 − 12 = 16.
    EXPECT_EQ(quads[1].corners[0], Vec2(110, 66));
    // Second line V: x 1, bottom 15 − 2 − 12 = 1.
    EXPECT_EQ(quads[2].corners[0], Vec2(101, 51));
    // Texel rect of A: (2, 2, 10, 12) on the 64 × 64 page.
    EXPECT_FLOAT_EQ(quads[0].texCoords[3].x, 2.f / 64);
    EXPECT_FLOAT_EQ(quads[0].texCoords[3].y, 2.f / 64);
    // Coordinate 3 is the glyph's top left on the page and coordinate 1 its bottom right: 2 + 10 =
    // 12 and 2 + 12 = 14. Texture y grows downwards, opposite to the corners above.
    EXPECT_FLOAT_EQ(quads[0].texCoords[1].x, 12.f / 64);
    EXPECT_FLOAT_EQ(quads[0].texCoords[1].y, 14.f / 64);
    for (const auto& q : quads) {
        EXPECT_EQ(q.textureName, "Fonts/test.png");
        // The label's opacity becomes the alpha of every glyph, and the colour is passed on
        // without being multiplied by it.
        EXPECT_EQ(q.color, Color4B(70, 40, 10, 200));
    }
    // Glyphs are drawn by the label, not kept as children.
    EXPECT_EQ(label->childrenCount(), 0u);
}

TEST_F(LabelTest, SetStringRelaysOutAndMissingGlyphsAreLoggedOncePerFont) {
    LogLines log;
    BitmapLabel* label = BitmapLabel::create("A", "Fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    label->setString("AxVx");
    EXPECT_EQ(label->glyphCount(), 2u);
    // The unknown "x" takes no room and does not break the pair around it: 11 − 2 + 9 = 18, the
    // same as "AV".
    EXPECT_EQ(label->contentSize(), Size(18, 15));
    label->setString("yyy");
    // With no glyph known the width is 0, but the text still counts as one line of 15.
    EXPECT_EQ(label->contentSize(), Size(0, 15));
    BitmapLabel::create("zz", "Fonts/test.fnt");
    // Three different characters were missing across two labels. The single line shows that the
    // font remembers having reported, and that both labels share that font.
    EXPECT_EQ(log.count("has no glyph"), 1u);
    EXPECT_EQ(BitmapFont::load("Fonts/test.fnt"), label->font());  // cached
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabel) {
    LogLines log;
    BitmapLabel* label = BitmapLabel::create("Hello", "Fonts/none.fnt");
    ASSERT_NE(label, nullptr);
    // Without a font there is no line height either, so even the height is 0, although the string
    // is kept.
    EXPECT_EQ(label->contentSize(), Size(0, 0));
    EXPECT_EQ(label->string(), "Hello");
    EXPECT_TRUE(log.contains("Fonts/none.fnt"));
    scene->addChild(label);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(LabelTest, BrokenFontFilesAreSafe) {
    const std::string common = "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"test.png\"\n";
    // Present in every case, so a font that fails to load does so because of the damaged part and
    // not for want of a glyph.
    const std::string goodChar = "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n";
    struct Case {
        const char* what;
        std::string text;
        // Trouble with the page, the common line or the quoting rejects the whole font, while a
        // bad char line costs only that glyph.
        bool usable;
        // In the usable cases "A" comes from the good line and "B" from the broken one, so 1 means
        // that B was skipped. For example, x 60 plus width 8 reaches 68 on a 64 px page.
        size_t glyphs;  // of "AB" when usable
        const char* logged;
    } cases[] = {
        {"no pages", common + goodChar, false, 0, "no usable page"},
        {"page file missing", common + "page id=0 file=\"gone.png\"\n" + goodChar, false, 0, "does not load"},
        {"page beyond count", common + "page id=3 file=\"test.png\"\n" + goodChar, false, 0, "beyond"},
        {"no line height", page + goodChar, false, 0, "no line height"},
        {"bad line height", "common lineHeight=ten\n" + page + goodChar, false, 0, "bad common"},
        {"bad number", common + page + goodChar + "char id=66 x=1O y=0 width=8 height=8 xadvance=9\n", true, 1, "bad char"},
        {"overflowing number", common + page + goodChar + "char id=66 x=99999999999999999999 y=0 width=8 height=8\n", true, 1, "bad char"},
        {"glyph outside page", common + page + goodChar + "char id=66 x=60 y=0 width=8 height=8 xadvance=9\n", true, 1, "outside its page"},
        {"glyph on a missing page", common + page + goodChar + "char id=66 x=0 y=0 width=8 height=8 page=2\n", true, 1, "outside its page"},
        {"negative size", common + page + goodChar + "char id=66 x=0 y=0 width=-8 height=8\n", true, 1, "bad char"},
        {"unclosed quote", common + "page id=0 file=\"test.png\n" + goodChar, false, 0, "unclosed quote"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded fonts are cached by name, so every case needs a name of its own.
        std::string name = "Fonts/broken" + std::to_string(n++) + ".fnt";
        assets.write(name, c.text);
        LogLines log;
        BitmapFont* font = BitmapFont::load(name);
        EXPECT_EQ(font != nullptr, c.usable);
        EXPECT_TRUE(log.contains(c.logged));
        // A label is created even when the font was rejected; it simply has no glyphs.
        BitmapLabel* label = BitmapLabel::create("AB", name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->glyphCount(), c.glyphs);
    }
}

TEST_F(LabelTest, FontReaderSurvivesRandomBytes) {
    auto inputs = randomByteStrings(150, 300, 31);
    for (auto& m : mutations(kFont, 250, 37)) inputs.push_back(std::move(m));
    LogLines quiet;
    int n = 0;
    for (const auto& bytes : inputs) {
        std::string name = "Fonts/fuzz" + std::to_string(n++) + ".fnt";
        assets.write(name, bytes);
        // The text takes in the kerned pair, the blank, a line break and a two-byte character, so
        // each layout path meets the damaged data.
        BitmapLabel* label = BitmapLabel::create("AV A\n\xC3\xA9V", name);
        ASSERT_NE(label, nullptr);
        if (BitmapFont* font = label->font()) {
            // A font without a usable line height must be rejected on loading, so any font that
            // got through has a positive one.
            EXPECT_GT(font->lineHeight(), 0);
            scene->addChild(label);
        }
        // No frame is stepped inside the loop, so the pool is drained by hand. Labels in the scene
        // are kept alive by it, the others are freed.
        AutoreleasePool::instance().drain();
    }
    // Every glyph drawn lies on its page.
    for (const auto& q : drawn())
        for (const auto& uv : q.texCoords) {
            EXPECT_GE(uv.x, 0);
            EXPECT_LE(uv.x, 1);
            EXPECT_GE(uv.y, 0);
            EXPECT_LE(uv.y, 1);
        }
}

TEST(SystemLabelFonts, NamesMapToLiberationFaces) {
    EXPECT_EQ(SystemLabel::fontFileFor("Arial-BoldMT"), "LiberationSans-Bold.ttf");
    EXPECT_EQ(SystemLabel::fontFileFor("Helvetica"), "LiberationSans-Regular.ttf");
    // A name without a matching face falls back to the regular one.
    EXPECT_EQ(SystemLabel::fontFileFor("Marker Felt"), "LiberationSans-Regular.ttf");
}

TEST_F(LabelTest, SystemLabelRendersTextIntoATexture) {
    SystemLabel* label = SystemLabel::create("Map Mode", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    if (!label->hasFont()) GTEST_SKIP() << "fonts-liberation is not installed";
    Size size = label->contentSize();
    // Ranges are used because exact widths depend on the installed font and how it is rasterised.
    EXPECT_GT(size.width, 40);
    EXPECT_LT(size.width, 140);
    EXPECT_GE(size.height, 20);
    EXPECT_LE(size.height, 30);
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_GT(label->texture()->pixelsWide(), 0u);

    // Bold is wider than regular at one size; an empty text has width 0 and the font's height.
    SystemLabel* bold = SystemLabel::create("Map Mode", "Arial-BoldMT", 20);
    EXPECT_GT(bold->contentSize().width, size.width);
    label->setString("");
    EXPECT_EQ(label->contentSize().width, 0);
    EXPECT_EQ(label->contentSize().height, size.height);
    // An empty text has no pixels and so no texture, while its height stays, so layout that relies
    // on it does not jump.
    EXPECT_EQ(label->texture(), nullptr);

    label->setString("X");
    label->setColor({255, 0, 0});
    scene->addChild(label);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    // The colour travels with the quad, so changing it needs no new texture; alpha is 255 because
    // the opacity was not changed.
    EXPECT_EQ(quads[0].color, Color4B(255, 0, 0, 255));
    EXPECT_EQ(quads[0].textureName, "text:X");
}

TEST_F(LabelTest, SystemLabelWithoutAFontUsesEstimatedMetrics) {
    // An unreadable bundled font shadows the system one and cannot open.
    assets.write("Fonts/ttf/LiberationSans-Regular.ttf", "not a font");
    LogLines log;
    SystemLabel* label = SystemLabel::create("abcd", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasFont());
    // Each character is taken as 0.6 of the font size: 4 × 0.6 × 20 = 48. The height is the size
    // itself.
    EXPECT_EQ(label->contentSize(), Size(48, 20));
    EXPECT_TRUE(log.contains("estimated metrics"));
    scene->addChild(label);
    // The estimate gives the label a size for layout, but there is no texture to draw.
    EXPECT_TRUE(drawn().empty());
}
