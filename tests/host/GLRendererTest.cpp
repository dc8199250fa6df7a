// The GL ES 2 renderer drawing into an offscreen EGL surface, checked pixel by pixel.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "host/Screenshot.h"
#include "tests/host/GLRendererFixture.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

TEST_F(GLRendererTest, GradientRunsFromTheStartColourAtTheTopToTheEndColourAtTheBottom) {
    GradientLayer* g = GradientLayer::create(kRed, kBlue);
    draw(g);
    EXPECT_TRUE(near(at(32, kSize - 1), kRed, 8));
    EXPECT_TRUE(near(at(32, 0), kBlue, 8));
    // Pixels are sampled at their centres, so even the end rows are about 2 steps off the pure
    // colours and the middle is not exactly 128. The tolerances are a little wider for that.
    EXPECT_TRUE(near(at(32, kSize / 2), {128, 0, 128, 255}, 10));
}

TEST_F(GLRendererTest, SpriteShowsThePictureUprightAndMirrorsWhenFlipped) {
    // 2 × 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
    Texture* t = makeTexture("quadrants", 2, 2, [](uint32_t x, uint32_t y) {
        // Row 0 is the top of the picture, so red and green are the upper pair.
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Flipping X swaps left with right in both rows, and flipping Y swaps the rows. Doing both
    // moves red from top left to bottom right.
    const Case cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
        {true, true, kWhite, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        Sprite* s = centredSprite(t, 16);  // covers 16..48 on both axes
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        draw(s);
        // Each texel covers 16 pixels, and (24, 40) is the middle of the upper left one: x in
        // 16..32, y in 32..48. The next three samples are the middles of the others.
        EXPECT_TRUE(near(at(24, 40), c.topLeft));
        EXPECT_TRUE(near(at(40, 40), c.topRight));
        EXPECT_TRUE(near(at(24, 24), c.bottomLeft));
        EXPECT_TRUE(near(at(40, 24), c.bottomRight));
        EXPECT_TRUE(near(at(8, 8), kBlack)) << "outside the sprite";
    }
}

TEST_F(GLRendererTest, NegativeZChildrenDrawBeneathTheirParentAndOthersAbove) {
    ColorLayer* parent = ColorLayer::create(kRed, 32, 32);
    // In window pixels the parent covers 16..48, the green child, shifted by -8, covers 8..56, and
    // the blue one, shifted by 12, covers 28..36. The samples below are picked from these ranges.
    parent->setPosition(16, 16);
    ColorLayer* below = ColorLayer::create(kGreen, 48, 48);
    below->setPosition(-8, -8);
    ColorLayer* above = ColorLayer::create(kBlue, 8, 8);
    above->setPosition(12, 12);
    // The child with the higher z is added first, so order of insertion alone would not give the
    // expected picture.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    draw(parent);
    EXPECT_TRUE(near(at(12, 12), kGreen)) << "only the z -1 child reaches here";
    EXPECT_TRUE(near(at(20, 20), kRed)) << "the parent covers its z -1 child";
    EXPECT_TRUE(near(at(32, 32), kBlue)) << "the z 1 child covers the parent";
}

TEST_F(GLRendererTest, OpacityBlendsStraightAlphaAndZeroDrawsNothing) {
    struct Case {
        uint8_t opacity;
        bool additive;
        Color4B expected;
    };
    // Over black, both blends give white times 128/255, which is 128, so the two rows agree. The
    // rows with opacity 0 must also cost no draw call, which the count in the loop checks.
    const Case cases[] = {
        {0, false, kBlack},
        {0, true, kBlack},
        {128, false, {128, 128, 128, 255}},
        {128, true, {128, 128, 128, 255}},
        {255, false, kWhite},
    };
    Texture* white = solidTexture("white", kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(c.opacity) << " additive " << c.additive);
        Sprite* s = centredSprite(white, 8);
        s->setOpacity(c.opacity);
        s->setBlendAdditive(c.additive);
        draw(s);
        EXPECT_TRUE(near(at(32, 32), c.expected));
        EXPECT_EQ(renderer_->drawCallsLastFrame(), c.opacity == 0 ? 0 : 1);
    }
    // Additive light adds to what is beneath; normal blending covers it.
    ColorLayer* base = ColorLayer::create({0, 0, 200, 255});
    // Red added to a blue of 200 gives (255, 0, 200). Normal blending would have left (255, 0, 0),
    // so this is where the two modes part.
    Sprite* glow = centredSprite(solidTexture("red", kRed), 8);
    glow->setBlendAdditive(true);
    base->addChild(glow);
    draw(base);
    EXPECT_TRUE(near(at(32, 32), {255, 0, 200, 255}));
}

TEST_F(GLRendererTest, TintColourMultipliesTheTexels) {
    Sprite* s = centredSprite(solidTexture("white", kWhite), 8);
    // White texels pass the tint through unchanged: 255 × 128 / 255 = 128 in green, and blue drops
    // to 0.
    s->setColor({255, 128, 0});
    draw(s);
    EXPECT_TRUE(near(at(32, 32), {255, 128, 0, 255}));
}

TEST_F(GLRendererTest, ATiledStripRepeatsAPowerOfTwoTexture) {
    // Four texel columns: red, red, green, green; shown sixteen wide, four texels a column.
    Texture* t = makeTexture("strip", 4, 1, [](uint32_t x, uint32_t) { return x < 2 ? kRed : kGreen; });
    // Sixteen columns at four pixels each fill the window from 0 to 64, so the picture repeats
    // four times.
    draw(repeatedStrip(t, 16));
    for (int column = 0; column < 16; ++column) {
        SCOPED_TRACE(column);
        // Samples the middle of each column. Column 5 is read at x = 22, and 5 % 4 = 1 makes it
        // red.
        EXPECT_TRUE(near(at(column * 4 + 2, 32), column % 4 < 2 ? kRed : kGreen));
    }
}

TEST_F(GLRendererTest, ANonPowerOfTwoTextureAskedToRepeatIsClampedWithOneLogLine) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it is removed below before the vector goes out of
    // scope.
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    Texture* t = makeTexture("odd", 3, 1, [](uint32_t x, uint32_t) {
        return x == 0 ? kRed : x == 1 ? kGreen : kBlue;
    });
    Sprite* s = repeatedStrip(t, 12);
    // Drawn twice on purpose: the notice about clamping has to appear once for the texture, not
    // once a frame.
    draw(s);
    draw(s);
    setLogSink(nullptr);
    // The strip covers 8..56: three texel columns, then the clamped edge.
    EXPECT_TRUE(near(at(10, 32), kRed));
    EXPECT_TRUE(near(at(18, 32), kBlue));
    // x = 50 falls in column 10 of the strip. Repeating would show texel 10 % 3 = 1, green, so
    // blue proves that the edge is held.
    EXPECT_TRUE(near(at(50, 32), kBlue)) << "past the texture the edge texels hold";
    int clampLines = 0;
    // The comparison adds 1 for a matching line and 0 for the others.
    for (const auto& l : lines) clampLines += l.find("not a power of two") != std::string::npos;
    EXPECT_EQ(clampLines, 1);
}

TEST_F(GLRendererTest, ConsecutiveQuadsOfOneGLTextureAndBlendShareADrawCall) {
    // Every quad in order: opaque ones too break the calls they come between.
    renderer_->setDepthTest(false);
    // a and b share a page; a strip that repeats, or a picture filtered otherwise, does not.
    Texture* a = solidTexture("a", kRed);
    Texture* b = solidTexture("b", kGreen);
    Texture* strip = solidTexture("strip", kBlue);
    strip->setParams(TexParams::linearRepeat());
    Texture* smooth = solidTexture("smooth", kWhite);
    smooth->setAntiAliased(true);
    struct Case {
        const char* what;
        std::function<Texture*(int)> texture;
        std::function<bool(int)> additive;
        int expectedCalls;
    };
    const Case cases[] = {
        {"one texture", [a](int) { return a; }, [](int) { return false; }, 1},
        {"alternating pictures of one page", [a, b](int i) { return i % 2 ? b : a; }, [](int) { return false; }, 1},
        {"alternating with a repeating strip", [a, strip](int i) { return i % 2 ? strip : a; },
         [](int) { return false; }, 40},
        {"alternating filters", [a, smooth](int i) { return i % 2 ? smooth : a; }, [](int) { return false; }, 40},
        {"two runs", [a, strip](int i) { return i < 20 ? a : strip; }, [](int) { return false; }, 2},
        {"additive in the middle", [a](int) { return a; }, [](int i) { return i == 20; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = Node::create();
        for (int i = 0; i < 40; ++i) {
            Sprite* s = Sprite::createWithTexture(c.texture(i));
            s->setPosition(float(i), float(i));
            s->setBlendAdditive(c.additive(i));
            root->addChild(s);
        }
        draw(root);
        EXPECT_EQ(renderer_->drawCallsLastFrame(), c.expectedCalls);
    }
    // Colour quads batch with each other too.
    Node* plain = Node::create();
    for (int i = 0; i < 10; ++i) plain->addChild(ColorLayer::create(kBlue, 4, 4));
    draw(plain);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    // And with the pictures of a page between them.
    struct LayerCase {
        const char* what;
        uint8_t alpha;
        int expectedCalls;
    };
    const LayerCase layerCases[] = {
        {"translucent", 128, 1},
        // The first, opaque, starts on the white texture; the rest join the page's call.
        {"opaque", 255, 2},
    };
    for (const LayerCase& c : layerCases) {
        SCOPED_TRACE(c.what);
        Node* layers = Node::create();
        for (int i = 0; i < 10; ++i) {
            layers->addChild(ColorLayer::create({0, 0, 255, c.alpha}, 4, 4));
            Sprite* s = Sprite::createWithTexture(i % 2 ? a : b);
            s->setOpacity(c.alpha);
            s->setPosition(8, 8);
            layers->addChild(s);
        }
        draw(layers);
        EXPECT_EQ(renderer_->drawCallsLastFrame(), c.expectedCalls);
    }
}

TEST_F(GLRendererTest, PicturesSharingAPageNeverShowTheirNeighbours) {
    // Red, then green, then blue: placed side by side on one page, each filtered both ways.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "linear" : "nearest");
        Texture* red = solidTexture(smooth ? "red-l" : "red-n", kRed);
        Texture* green = solidTexture(smooth ? "green-l" : "green-n", kGreen);
        Texture* blue = solidTexture(smooth ? "blue-l" : "blue-n", kBlue);
        for (Texture* t : {red, green, blue}) t->setAntiAliased(smooth);
        Node* root = Node::create();
        // At a quarter of its size a 4-texel picture covers a single pixel. Red and blue are here
        // to take places on the page; the green sprite, added last, covers them.
        root->addChild(centredSprite(red, 0.25f));
        root->addChild(centredSprite(blue, 0.25f));
        Sprite* big = centredSprite(green, 12);  // 48 wide: 8..56
        root->addChild(big);
        draw(root);
        // One call shows that the three really share a GL texture; otherwise the edge checks would
        // prove nothing about neighbours.
        EXPECT_EQ(renderer_->drawCallsLastFrame(), 1) << "all three from one page";
        // Walks the outermost pixels of the green square, rows and columns 8 and 55, where
        // filtering or rounding would first pick up a texel from the next picture.
        for (int i = 8; i < 56; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(near(at(i, 8), kGreen));
            ASSERT_TRUE(near(at(i, 55), kGreen));
            ASSERT_TRUE(near(at(8, i), kGreen));
            ASSERT_TRUE(near(at(55, i), kGreen));
        }
    }
}

TEST_F(GLRendererTest, AQuadRunningPastAClampedPictureHoldsItsEdgeTexels) {
    // Two columns, red and green, on a page beside a blue picture; shown eight texels wide.
    Texture* t = makeTexture("pair", 2, 1, [](uint32_t x, uint32_t) { return x == 0 ? kRed : kGreen; });
    Node* root = Node::create();
    root->addChild(centredSprite(solidTexture("beside", kBlue), 0.25f));
    // Eight texels are asked of a picture two wide. At four pixels each the sprite covers 16..48,
    // and from x = 24 on the coordinates lie beyond the picture.
    Sprite* s = Sprite::createWithTexture(t, Rect(0, 0, 8, 1));
    s->setPosition(kSize / 2.f, kSize / 2.f);
    s->setScaleX(4);
    s->setScaleY(16);
    root->addChild(s);
    draw(root);
    EXPECT_TRUE(near(at(18, 32), kRed));
    // Samples the middle of columns 1 to 7. Column 1 is the picture's own green; the rest have to
    // hold it and show no blue from the picture beside it.
    for (int x = 22; x < 48; x += 4) EXPECT_TRUE(near(at(x, 32), kGreen)) << x;
}

TEST_F(GLRendererTest, PicturesFindRoomAsPagesFillAndShowTheirLatestTexels) {
    // Small pages, so places are handed on and pages filled and started afresh many times.
    renderer_ = std::make_unique<GLRenderer>(64);
    // Held by reference because the autorelease pool is drained inside the loop, which would
    // otherwise free the node and the kept sprites between frames.
    RefPtr<Node> root = Node::create();
    std::vector<RefPtr<Sprite>> keep;
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        // Every value fits a byte: at the last frame, 119, red is 238 and green 136. Colours
        // change from frame to frame, so stale texels left in a reused place would show.
        const Color4B c{uint8_t(frame * 2), uint8_t(255 - frame), uint8_t(frame % 2 * 255), 255};
        // Sides run through 6, 9, 12 and so on to 24, so a place that is given up often has the
        // wrong size for the next picture.
        const uint32_t side = 6 + uint32_t(frame % 7) * 3;
        Texture* t = makeTexture("text:" + std::to_string(frame), side, side, [c](uint32_t, uint32_t) { return c; });
        root->removeAllChildren();
        // Some pictures stay for a while, holding places as the others come and go.
        if (frame % 10 == 0) keep.push_back(Sprite::createWithTexture(solidTexture("kept", kWhite)));
        // A new picture joins every tenth frame, twelve by the end. All are drawn each frame at
        // one spot, 4 pixels square around (4, 4), clear of the changing picture.
        for (auto& k : keep) {
            k->setPosition(4, 4);
            root->addChild(k.get());
        }
        // Scaled to 16 pixels whatever its side, so it covers 24..40 and the sample at (32, 32) is
        // always inside.
        root->addChild(centredSprite(t, 16.f / float(side)));
        // Drained after the old children are gone and before drawing, so last frame's picture has
        // lost its outside holders and the renderer is free to give its place away.
        AutoreleasePool::instance().drain();
        draw(root.get());
        ASSERT_TRUE(near(at(32, 32), c));
        ASSERT_TRUE(near(at(4, 4), kWhite));
        EXPECT_LE(renderer_->pageCount(), 4u);
        // The kept pictures and the current one are all that may remain; a larger count means that
        // dropped textures are still being held.
        EXPECT_LE(renderer_->uploadedTextures(), keep.size() + 1);
    }
    root = nullptr;
    keep.clear();

    // More pictures in one frame than the pages hold: the pages start afresh once, and what
    // finds no place draws from a texture of its own.
    renderer_.reset();
    renderer_ = std::make_unique<GLRenderer>(32);
    // 16 pictures of 12 × 12 take a 16-texel place each: four pages hold fewer than that.
    Node* many = Node::create();
    std::vector<Color4B> colours;
    // Each picture has its own colour, from (0, 255, 0) for the first to (240, 15, 255) for the
    // last, so a mix-up between places is visible.
    for (int i = 0; i < 16; ++i) {
        const Color4B c{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i % 2 * 255), 255};
        colours.push_back(c);
        Texture* t = makeTexture("many" + std::to_string(i), 12, 12, [c](uint32_t, uint32_t) { return c; });
        Sprite* s = Sprite::createWithTexture(t);
        // A third of 12 texels is 4 pixels, set out in a 4 by 4 grid with centres at 8, 24, 40 and
        // 56, so no two overlap.
        s->setScale(1.f / 3);
        s->setPosition(8.f + float(i % 4) * 16, 8.f + float(i / 4) * 16);
        many->addChild(s);
    }
    // The second frame starts from the pages as the overfull first one left them, and has to look
    // the same.
    for (int frame = 0; frame < 2; ++frame) {
        draw(many);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(near(at(8 + i % 4 * 16, 8 + i / 4 * 16), colours[size_t(i)])) << "picture " << i << " frame " << frame;
        }
    }
}

TEST_F(GLRendererTest, APictureCutToItsVisiblePartsLooksAsIfDrawnWhole) {
    // An L in red on a transparent ground, 32 × 32: a column at the left, a bar at the bottom.
    auto visible = [](uint32_t x, uint32_t y) { return x < 8 || y >= 24; };
    // The hidden texels are green with zero alpha. Where the cut lets their colour leak, green
    // shows against the red and blue.
    Texture* ell = makeTexture("ell", 32, 32, [&](uint32_t x, uint32_t y) {
        return visible(x, y) ? kRed : Color4B{0, 255, 0, 0};
    });
    for (bool smooth : {false, true}) {
        ell->setAntiAliased(smooth);
        for (int flips = 0; flips < 4; ++flips) {
            // The two low bits of the counter give the four combinations: 0 none, 1 X, 2 Y, 3
            // both.
            const bool flipX = flips & 1, flipY = flips & 2;
            SCOPED_TRACE(testing::Message() << "linear " << smooth << " flipX " << flipX << " flipY " << flipY);
            // Cut (upright) and, for reference, whole (turned a full circle, so not upright).
            std::vector<uint8_t> shown[2];
            for (int turned = 0; turned < 2; ++turned) {
                ColorLayer* back = ColorLayer::create(kBlue);
                Sprite* s = centredSprite(ell, 2);  // two pixels a texel: the whole window
                s->setFlipX(flipX);
                s->setFlipY(flipY);
                // A full circle puts the picture where it was, so both passes must give the same
                // window, while the rotation keeps the renderer from taking the upright path.
                s->setRotation(turned ? 360.f : 0.f);
                back->addChild(s);
                draw(back);
                shown[turned] = context_->readPixels();
            }
            for (int py = 0; py < kSize; ++py) {
                for (int px = 0; px < kSize; ++px) {
                    const size_t at = (size_t(py) * kSize + size_t(px)) * 4;  // top row first
                    const Color4B cut{shown[0][at], shown[0][at + 1], shown[0][at + 2], 255};
                    const Color4B whole{shown[1][at], shown[1][at + 1], shown[1][at + 2], 255};
                    // Comparing cut with whole works for both filters, since it needs no knowledge
                    // of the exact blended colours along the edges.
                    ASSERT_TRUE(near(cut, whole, 3)) << px << "," << py;
                    // Linear filtering mixes colours at the borders of the L, so only the nearest
                    // pass can be checked against the mask itself.
                    if (smooth) continue;
                    // Turns a window pixel back into a texel, two pixels to each. With flipX, px =
                    // 10 becomes (63 - 10) / 2 = 26; without it, 5. Rows already count from the
                    // top on both sides.
                    const uint32_t tx = uint32_t(flipX ? kSize - 1 - px : px) / 2;
                    const uint32_t ty = uint32_t(flipY ? kSize - 1 - py : py) / 2;
                    ASSERT_TRUE(near(cut, visible(tx, ty) ? kRed : kBlue)) << px << "," << py;
                }
            }
        }
    }
}

TEST_F(GLRendererTest, APictureChangedWithinAFrameShowsEachQuadTheTexelsOfItsTime) {
    // On a page, and with a texture of its own (repeating).
    for (bool repeating : {false, true}) {
        SCOPED_TRACE(repeating ? "own texture" : "page");
        // Held by reference, since the same texture is used before and after its pixels are
        // replaced.
        RefPtr<Texture> t = solidTexture(repeating ? "own" : "packed", kRed);
        if (repeating) t->setParams(TexParams::linearRepeat());
        TexturedQuad q;
        q.texture = t.get();
        // The corners go round from the lower left, and v counts down from the top of the picture,
        // so the lower corners have v = 1.
        const Vec2 tex[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        auto place = [&](float x) {
            const Vec2 corners[4] = {{x, 0}, {x + 16, 0}, {x + 16, 16}, {x, 16}};
            for (int i = 0; i < 4; ++i) {
                q.corners[i] = corners[i];
                q.texCoords[i] = tex[i];
            }
        };
        // The frame is driven by hand because draw() offers no moment between two quads at which
        // the texture could change.
        renderer_->beginFrame({kSize, kSize});
        place(0);
        renderer_->drawTexturedQuad(q);
        std::vector<uint8_t> green;
        for (int i = 0; i < 16; ++i) green.insert(green.end(), {0, 255, 0, 255});
        // The first quad has been submitted but may not have been drawn yet. It must still come
        // out red, so the renderer has to draw what is waiting before it uploads the new texels.
        t->replacePixels(4, 4, green);
        place(32);
        renderer_->drawTexturedQuad(q);
        renderer_->endFrame();
        // The quads cover 0..16 and 32..48 along x, and the two samples are their centres.
        EXPECT_TRUE(near(at(8, 8), kRed));
        EXPECT_TRUE(near(at(40, 8), kGreen));
    }
}

TEST_F(GLRendererTest, TheFrameCountsItsCallsAndTextureBinds) {
    renderer_->setDepthTest(false);
    Texture* a = solidTexture("a", kRed);
    Texture* strip = solidTexture("strip", kBlue);
    strip->setParams(TexParams::linearRepeat());
    Node* root = Node::create();
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 3 == 2 ? strip : a);
        s->setPosition(10, 10);
        root->addChild(s);
    }
    // Off screen: counted as culled, costing no call.
    Sprite* away = Sprite::createWithTexture(strip);
    away->setPosition(-100, 10);
    root->addChild(away);
    draw(root);
    draw(root);  // with nothing left to upload
    const RenderStats& stats = renderer_->lastFrameStats();
    EXPECT_EQ(stats.quadsSubmitted, 6);
    EXPECT_EQ(stats.quadsCulled, 1);
    EXPECT_EQ(stats.drawCalls, 4);  // a a | strip | a a | strip
    EXPECT_EQ(stats.textureBinds, 4);
}

TEST_F(GLRendererTest, ANewContextUploadsEveryTextureAgain) {
    RefPtr<Sprite> s = centredSprite(solidTexture("red", kRed), 8);
    draw(s.get());
    EXPECT_EQ(renderer_->uploadCount(), 1);
    draw(s.get());
    EXPECT_EQ(renderer_->uploadCount(), 1) << "an unchanged texture is not uploaded again";

    std::string why;
    std::unique_ptr<OffscreenGLContext> second = OffscreenGLContext::create(kSize, kSize, &why);
    ASSERT_NE(second, nullptr) << why;
    // Creating the second context also made it current, and nothing tells the renderer so. It has
    // to notice by itself that its textures belong to another context, and upload again.
    draw(s.get());
    EXPECT_EQ(renderer_->uploadCount(), 2);
    EXPECT_TRUE(near(second->pixel(32, 32), kRed));

    // A reload (new pixels, new generation) uploads again in the same context.
    s->texture()->replacePixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    // The replaced pixels are 64 bytes of 255, opaque white, so the colour proves the new texels
    // arrived and the count proves they went up once.
    draw(s.get());
    EXPECT_EQ(renderer_->uploadCount(), 3);
    EXPECT_TRUE(near(second->pixel(32, 32), kWhite));

    // The host's explicit restore after a lost context does the same.
    renderer_->contextRecreated();
    draw(s.get());
    EXPECT_EQ(renderer_->uploadCount(), 4);
    EXPECT_TRUE(near(second->pixel(32, 32), kWhite));

    // The renderer is dropped while the second context is still current, then that context goes.
    // The shared one is made current before a new renderer is built, so TearDown and later tests
    // find the usual state.
    renderer_.reset();
    second.reset();
    ASSERT_TRUE(context_->makeCurrent());
    renderer_ = std::make_unique<GLRenderer>();
}

TEST_F(GLRendererTest, AfterALostContextCachedPicturesAreReadFromTheirFilesAgain) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("brambleshot-gl-" + std::to_string(getpid()));
    fs::create_directories(root);
    // A failed ASSERT in here leaves only the lambda; the test records the failure and goes on.
    auto writeSolid = [&root](const Color4B& c) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        ASSERT_TRUE(host::writePng((root / "pic.png").string(), 4, 4, rgba));
    };
    writeSolid(kRed);
    // The asset root is shared by the whole process and is put back at the end of the test.
    FileUtils::instance().setAssetRoot(root.string());
    {
        // The sprite lives in an inner block, so its hold on the texture ends before the cache is
        // emptied below.
        RefPtr<Sprite> s = centredSprite(TextureCache::instance().add("pic.png"), 8);
        draw(s.get());
        EXPECT_TRUE(near(at(32, 32), kRed));

        // The context goes; the picture on disk changed meanwhile.
        writeSolid(kGreen);
        std::string why;
        std::unique_ptr<OffscreenGLContext> second = OffscreenGLContext::create(kSize, kSize, &why);
        ASSERT_NE(second, nullptr) << why;
        // The renderer forgets its old GL textures first, then the cache reads the files again.
        // The file now holds green, so red would mean that the old pixels in memory had been
        // uploaded instead.
        renderer_->contextRecreated();
        TextureCache::instance().reloadAll();
        draw(s.get());
        EXPECT_TRUE(near(second->pixel(32, 32), kGreen));

        renderer_.reset();
        second.reset();
    }
    // The cached texture and the asset root would outlast the test, so both are cleared before the
    // folder is removed.
    TextureCache::instance().removeAll();
    FileUtils::instance().resetAssetRoot();
    fs::remove_all(root);
    ASSERT_TRUE(context_->makeCurrent());
    renderer_ = std::make_unique<GLRenderer>();
}

TEST_F(GLRendererTest, ATextureNobodyElseHoldsIsLetGoAfterTheFrame) {
    {
        RefPtr<Sprite> s = centredSprite(solidTexture("short-lived", kRed), 8);
        // After the drain only the sprite holds the texture apart from the renderer, so leaving
        // the block drops the last outside reference.
        AutoreleasePool::instance().drain();
        draw(s.get());
        EXPECT_EQ(renderer_->uploadedTextures(), 1u);
    }
    // Letting go happens as part of a frame, so an empty one is drawn before the count is read
    // again.
    draw(Node::create());
    EXPECT_EQ(renderer_->uploadedTextures(), 0u);
}

TEST_F(GLRendererTest, AQuadWithoutPixelsIsSkippedWithOneLogLine) {
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    TexturedQuad q;
    // The quad has a name but no texture. corners[0] keeps its default, and the others make a
    // square 10 pixels wide, inside the window, so it is not dropped merely for being out of
    // sight.
    q.textureName = "missing.png";
    q.corners[1] = {10, 0};
    q.corners[2] = {10, 10};
    q.corners[3] = {0, 10};
    renderer_->beginFrame({kSize, kSize});
    renderer_->drawTexturedQuad(q);
    renderer_->drawTexturedQuad(q);
    renderer_->endFrame();
    setLogSink(nullptr);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 0);
    // The total is checked, not only matching lines: two attempts in one frame may log one line
    // and nothing else.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near(at(5, 5), kBlack));
}

TEST_F(GLRendererTest, ATextureTooWideForTheGLIsLoggedOnceAndTheFrameGoesOn) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // One texel wider than the limit the driver reports, and a single row high to keep the buffer
    // small. Widening to size_t before multiplying by 4 keeps the byte count from overflowing an
    // int.
    Texture* wide = Texture::createFromPixels("wide", uint32_t(maxSize) + 1, 1,
                                              std::vector<uint8_t>((size_t(maxSize) + 1) * 4, 255));
    ASSERT_NE(wide, nullptr);
    Node* root = Node::create();
    root->addChild(Sprite::createWithTexture(wide));
    Sprite* after = centredSprite(solidTexture("red", kRed), 8);
    root->addChild(after);
    draw(root);
    // The second frame checks that the refusal is remembered and not logged again.
    draw(root);
    setLogSink(nullptr);
    int refused = 0;
    for (const auto& l : lines) refused += l.find("refused") != std::string::npos;
    EXPECT_EQ(refused, 1);
    // The red sprite comes after the refused one in the same frame, so seeing it shows that the
    // failure did not stop the rest.
    EXPECT_TRUE(near(at(32, 32), kRed)) << "later quads still draw";
}

}  // namespace
}  // namespace engine
