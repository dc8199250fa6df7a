#pragma once
// The GL ES 2 renderer drawing into an offscreen EGL surface shared by the tests of one
// program, with pictures made in memory and pixels read back.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GLContext.h"
#include "engine/GLRenderer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "tests/support/Headless.h"

namespace engine {

constexpr int kSize = 64;
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

inline OffscreenGLContext* sharedContext(std::string* why) {
    static std::string error;
    static std::unique_ptr<OffscreenGLContext> context =
        OffscreenGLContext::create(kSize, kSize, &error);
    *why = error;
    return context.get();
}

inline ::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 6) {
    auto off = [tolerance](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
               << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

// A picture whose texel (x, y) (y from the top) is colour(x, y). Autoreleased.
inline Texture* makeTexture(const std::string& name, uint32_t w, uint32_t h,
                     const std::function<Color4B(uint32_t, uint32_t)>& colour) {
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    Texture* t = Texture::createFromPixels(name, w, h, std::move(pixels));
    t->setAntiAliased(false);
    return t;
}

inline Texture* solidTexture(const std::string& name, const Color4B& c) {
    return makeTexture(name, 4, 4, [c](uint32_t, uint32_t) { return c; });
}

class GLRendererTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string why;
        context_ = sharedContext(&why);
        if (!context_) GTEST_SKIP() << "no offscreen GL ES 2 context: " << why;
        ASSERT_TRUE(context_->makeCurrent());
        View::shared().setFrameSize(kSize, kSize);
        renderer_ = std::make_unique<GLRenderer>();
    }
    void TearDown() override {
        renderer_.reset();
        HeadlessTest::TearDown();
    }

    void draw(Node* root) {
        renderer_->beginFrame({kSize, kSize});
        root->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    Color4B at(int x, int y) { return context_->pixel(x, y); }

    // A sprite of `texture` magnified `scale` times, centred in the window.
    Sprite* centredSprite(Texture* texture, float scale) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(kSize / 2.f, kSize / 2.f);
        s->setScale(scale);
        return s;
    }

    // A one-texel-high strip `columns` texels wide under a repeat wrap, four pixels a
    // texel across and 16 high, centred.
    Sprite* repeatedStrip(Texture* texture, int columns) {
        texture->setParams({TexFilter::Nearest, TexFilter::Nearest, TexWrap::Repeat, TexWrap::Repeat});
        Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, float(columns), 1));
        s->setPosition(kSize / 2.f, kSize / 2.f);
        s->setScaleX(4);
        s->setScaleY(16);
        return s;
    }

    OffscreenGLContext* context_ = nullptr;
    std::unique_ptr<GLRenderer> renderer_;
};

}  // namespace engine
