// Sprites: factories, rectangles in node units, texture coordinates, flips, tint.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// Checks what sprites send to the renderer, using PNG files generated for the test and a scene
// that is drawn without a window. A test creates a sprite, adds it to the scene and reads the
// resulting quads through drawn(). The expected numbers follow from pic.png, a white 64 by 32
// picture that the fixture writes before every test. Quad corners and texture coordinates share
// one index order: 0 is bottom-left, 1 bottom-right, 2 top-right and 3 top-left.
class SpriteTest : public MediaTest {
protected:
    void SetUp() override {
        // The override replaces the base method, so the base setup has to be called explicitly.
        MediaTest::SetUp();
        assets.writePng("pic.png", 64, 32, {255, 255, 255, 255});
    }
};

// Compares with a tolerance because the values come out of float arithmetic. EXPECT_NEAR does not
// stop the test, so a mismatch in x still lets y be reported.
void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

}  // namespace

TEST_F(SpriteTest, MissingPictureOrFrameGivesNullAndALogLine) {
    LogLines log;
    EXPECT_EQ(Sprite::create("nope.png"), nullptr);
    EXPECT_EQ(Sprite::create("nope.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(Sprite::createWithFrameName("nope_1.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
    EXPECT_TRUE(log.contains("nope.png"));
    EXPECT_TRUE(log.contains("nope_1.png"));

    // The forgiving factory gives an empty sprite that draws nothing.
    Sprite* empty = Sprite::createOrEmpty("nope.png");
    // Stops here on null, since the following lines dereference the pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    scene->addChild(empty);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(SpriteTest, WholePictureQuadAroundTheAnchor) {
    Sprite* sprite = Sprite::create("pic.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(64, 32));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->textureName(), "pic.png");
    sprite->setPosition(Vec2(100, 50));
    scene->addChild(sprite);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    const TexturedQuad& q = quads[0];
    EXPECT_EQ(q.textureName, "pic.png");
    // Pointer equality shows that the quad refers to the cached texture itself and not to a second
    // copy of the picture.
    EXPECT_EQ(q.texture, TextureCache::instance().get("pic.png"));
    // The anchor lies at half of 64 by 32, so the corners are (100 - 32, 50 - 16) = (68, 34) and
    // (100 + 32, 50 + 16) = (132, 66).
    expectNear(q.corners[0], {68, 34});
    expectNear(q.corners[2], {132, 66});
    // Bottom-left shows the picture's bottom-left: v grows downwards from the top row.
    expectNear(q.texCoords[0], {0, 1});
    expectNear(q.texCoords[1], {1, 1});
    expectNear(q.texCoords[2], {1, 0});
    expectNear(q.texCoords[3], {0, 0});
    EXPECT_EQ(q.color, Color4B(255, 255, 255, 255));
    EXPECT_FALSE(q.additive);
}

// A texture coordinate is the rect edge times the content scale, divided by the texture size in
// texels. In the second row the left edge is 8 * 2 / 64 = 0.25 and the bottom edge (4 + 8) * 2 /
// 32 = 0.75. In the last row the bottom edge is 42 * 2 / 32 = 2.625.
TEST_F(SpriteTest, RectIsInNodeUnitsAndScalesToTexelsByTheContentScale) {
    struct Case {
        float csf;
        Rect rect;
        Vec2 uvTopLeft, uvBottomRight;
    } cases[] = {
        {1, {16, 8, 16, 16}, {0.25f, 0.25f}, {0.5f, 0.75f}},
        {2, {8, 4, 8, 8}, {0.25f, 0.25f}, {0.5f, 0.75f}},
        // Past the texture: coordinates beyond 1 (tiled under repeat, edge under clamp).
        {1, {0, 0, 128, 32}, {0, 0}, {2, 1}},
        {2, {0, 0, 8, 42}, {0, 0}, {0.25f, 2.625f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "csf " << c.csf << " rect w " << c.rect.size.width);
        Director::instance().setContentScaleFactor(c.csf);
        Sprite* sprite = Sprite::create("pic.png", c.rect);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->contentSize(), c.rect.size);
        EXPECT_EQ(sprite->textureRect(), c.rect);
        sprite->setScale(2);
        EXPECT_EQ(sprite->textureRect(), c.rect);  // not the bounding box
        scene->addChild(sprite);
        auto quads = drawn();
        ASSERT_EQ(quads.size(), 1u);
        expectNear(quads[0].texCoords[3], c.uvTopLeft);
        expectNear(quads[0].texCoords[1], c.uvBottomRight);
        // Leaves the scene without sprites for the next row, which again expects exactly one quad.
        sprite->removeFromParent();
    }
}

// The parent shows the left half of the picture, so u runs from 0 to 0.5 and a horizontal flip
// swaps those two values. The child has its own quad and must not inherit the flip.
TEST_F(SpriteTest, FlipMirrorsOnlyTheOwnQuad) {
    Sprite* parent = Sprite::create("pic.png", Rect(0, 0, 32, 32));
    Sprite* child = Sprite::create("pic.png", Rect(32, 0, 32, 32));
    ASSERT_TRUE(parent && child);
    parent->setAnchorPoint({0, 0});
    child->setAnchorPoint({0, 0});
    child->setPosition(Vec2(40, 0));
    parent->addChild(child);
    scene->addChild(parent);
    auto before = drawn();
    ASSERT_EQ(before.size(), 2u);

    // The rounds reuse one sprite, so the second also proves that a flip can be switched off
    // again. Each is compared with the unflipped quads in before.
    for (auto [fx, fy] : {std::pair{true, false}, {false, true}, {true, true}}) {
        parent->setFlipX(fx);
        parent->setFlipY(fy);
        auto after = drawn();
        ASSERT_EQ(after.size(), 2u);
        // Own quad: same corners, texture coordinates mirrored.
        for (int i = 0; i < 4; ++i) expectNear(after[0].corners[i], before[0].corners[i]);
        // With only fx set, the bottom-left corner samples (0.5, 1) and the top-right one (0, 0).
        expectNear(after[0].texCoords[0], {fx ? 0.5f : 0.f, fy ? 0.f : 1.f});
        expectNear(after[0].texCoords[2], {fx ? 0.f : 0.5f, fy ? 1.f : 0.f});
        // The child, anchor and content size are untouched.
        for (int i = 0; i < 4; ++i) {
            expectNear(after[1].corners[i], before[1].corners[i]);
            expectNear(after[1].texCoords[i], before[1].texCoords[i]);
        }
        EXPECT_EQ(parent->contentSize(), Size(32, 32));
        EXPECT_EQ(parent->anchorPoint(), Vec2(0, 0));
    }
    // Through the Node interface, as the flip action calls it.
    Node* asNode = parent;
    // Both flips are on after the last round, so this call has a visible effect only if it reaches
    // the sprite through the base pointer.
    asNode->setFlipX(false);
    EXPECT_FALSE(parent->isFlipX());
}

TEST_F(SpriteTest, ColourAndOpacityTintTheQuadOnly) {
    Sprite* sprite = Sprite::create("pic.png");
    Sprite* child = Sprite::create("pic.png");
    ASSERT_TRUE(sprite && child);
    sprite->addChild(child);
    // Tint and opacity are set after the child was attached, so handing them down to existing
    // children would show in the second quad.
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(100);
    // Far enough in that the child, at the parent's lower-left corner, is on screen too.
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 2u);
    // Opacity goes into alpha alone; the colour channels stay 255, 128, 0 and are not multiplied
    // by 100/255.
    EXPECT_EQ(quads[0].color, Color4B(255, 128, 0, 100));
    EXPECT_EQ(quads[1].color, Color4B(255, 255, 255, 255));
}

TEST_F(SpriteTest, SetTextureResetsTheRectToTheNewPicture) {
    assets.writePng("small.png", 17, 10);
    Sprite* sprite = Sprite::create("pic.png", Rect(4, 4, 8, 8));
    ASSERT_NE(sprite, nullptr);
    // The old 8 by 8 rect must not survive, or the sprite would show a cut-out of the new picture.
    sprite->setTexture(TextureCache::instance().add("small.png"));
    EXPECT_EQ(sprite->textureRect(), Rect(0, 0, 17, 10));
    EXPECT_EQ(sprite->contentSize(), Size(17, 10));
    EXPECT_EQ(sprite->textureName(), "small.png");
    EXPECT_EQ(sprite->frameName(), "");
    // Null is accepted here: the sprite shrinks to zero size and emits no quad even when it is in
    // the scene.
    sprite->setTexture(nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    scene->addChild(sprite);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(SpriteTest, RepeatWrapTilesAStripWiderThanThePicture) {
    Texture* texture = TextureCache::instance().add("pic.png");
    ASSERT_NE(texture, nullptr);
    texture->setParams({TexFilter::Linear, TexFilter::Linear, TexWrap::Repeat, TexWrap::Repeat});
    Sprite* strip = Sprite::createWithTexture(texture, Rect(0, 0, 480, 32));
    ASSERT_NE(strip, nullptr);
    strip->setAnchorPoint({0, 0});
    scene->addChild(strip);
    auto quads = drawn();
    ASSERT_EQ(quads.size(), 1u);
    // 480 / 64 = 7.5 repetitions across, while the height matches the picture and v ends at 1.
    expectNear(quads[0].texCoords[1], {7.5f, 1});
    expectNear(quads[0].corners[1], {480, 0});
    EXPECT_TRUE(quads[0].texture->repeats());
}
