// Opaque quads drawn nearest first behind a depth test: the pixels are those of drawing every
// quad in order, and opaque quads of one texture share a call wherever they come.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "tests/host/GLRendererFixture.h"

namespace engine {
namespace {

class GLRendererDepthTest : public GLRendererTest {
protected:
    void SetUp() override {
        GLRendererTest::SetUp();
        if (IsSkipped()) return;
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        if (bits < 16) GTEST_SKIP() << "the offscreen surface has no depth buffer";
    }

    // The frame drawn twice, in order and behind the depth test: every pixel alike.
    void expectSamePixels(Node* root) {
        renderer_->setDepthTest(false);
        draw(root);
        draw(root);
        const std::vector<uint8_t> inOrder = context_->readPixels();
        renderer_->setDepthTest(true);
        draw(root);
        draw(root);
        const std::vector<uint8_t> withDepth = context_->readPixels();
        ASSERT_EQ(inOrder.size(), withDepth.size());
        size_t differing = 0;
        for (size_t i = 0; i < inOrder.size(); ++i) differing += inOrder[i] != withDepth[i];
        EXPECT_EQ(differing, 0u);
    }
};

TEST_F(GLRendererDepthTest, AMixedSceneLooksTheSameAsDrawnInOrder) {
    // Solid and see-through pictures, opaque and translucent colour, additive glow, tinted
    // and faded, overlapping at random; some repeat (a texture of their own).
    std::vector<Texture*> pictures = {
        solidTexture("red", kRed), solidTexture("green", kGreen),
        makeTexture("ring", 16, 16, [](uint32_t x, uint32_t y) {
            const int dx = int(x) - 8, dy = int(y) - 8;
            return dx * dx + dy * dy < 40 ? Color4B{250, 200, 0, uint8_t(40 + x * 12)} : Color4B{0, 0, 0, 0};
        }),
        makeTexture("stripes", 8, 8, [](uint32_t x, uint32_t) { return x % 2 ? kBlue : kWhite; }),
    };
    pictures[3]->setParams(TexParams::linearRepeat());
    std::mt19937 rng(11);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(GradientLayer::create(kBlue, kRed));
    for (int i = 0; i < 60; ++i) {
        const float x = float(rng() % 64), y = float(rng() % 64);
        switch (rng() % 5) {
        case 0: {
            ColorLayer* c = ColorLayer::create({uint8_t(rng()), uint8_t(rng()), 90, uint8_t(i % 3 ? 255 : 120)},
                                               float(4 + rng() % 20), float(4 + rng() % 20));
            c->setPosition(x, y);
            scene->addChild(c);
            break;
        }
        default: {
            Sprite* s = Sprite::createWithTexture(pictures[rng() % pictures.size()]);
            s->setPosition(x, y);
            s->setScale(float(1 + rng() % 4));
            s->setRotation(float(rng() % 4) * 15);
            if (rng() % 4 == 0) s->setOpacity(uint8_t(100 + rng() % 100));
            if (rng() % 5 == 0) s->setBlendAdditive(true);
            if (rng() % 3 == 0) s->setColor({200, 255, 120});
            scene->addChild(s);
        }
        }
    }
    expectSamePixels(scene.get());
}

TEST_F(GLRendererDepthTest, OpaqueQuadsOfOneTextureShareACallBetweenBlendedOnes) {
    Texture* solid = solidTexture("solid", kRed);
    Texture* glass = makeTexture("glass", 4, 4, [](uint32_t, uint32_t) { return Color4B{0, 0, 255, 128}; });
    RefPtr<Scene> scene = Scene::create();
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 2 ? glass : solid);
        s->setPosition(float(6 * i), 32);
        s->setScale(8);  // an eighth of the window and more: opaque ones start calls of their own
        scene->addChild(s);
    }
    expectSamePixels(scene.get());
    // Both pictures on one page: the opaque ones in one call, the blended ones in another;
    // in order, each breaks the other's call.
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
    renderer_->setDepthTest(false);
    draw(scene.get());
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 10);
}

TEST_F(GLRendererDepthTest, AFrameOfMoreQuadsThanDepthStepsFinishesInOrder) {
    // Past the steps a 16-bit depth buffer holds, the rest of the frame is drawn in order.
    Texture* solid = solidTexture("solid", kGreen);
    Texture* glass = makeTexture("glass", 4, 4, [](uint32_t, uint32_t) { return Color4B{255, 0, 0, 100}; });
    RefPtr<Scene> scene = Scene::create();
    for (int i = 0; i < 17000; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 7 == 0 ? glass : solid);
        s->setPosition(float(i % 61), float((i / 61) % 61));
        scene->addChild(s);
    }
    expectSamePixels(scene.get());
}

}  // namespace
}  // namespace engine
