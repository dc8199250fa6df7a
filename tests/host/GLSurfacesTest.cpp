// The host's surfaces: which one the options pick, the GLX / EGL order for a window, and the
// headless ones, drawn into and read back without a display.
#include "host/GLSurfaces.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GLContext.h"

namespace host {
namespace {

Options optionsFor(bool headless, bool noRender) {
    Options o;
    o.headless = headless;
    o.noRender = noRender;
    o.width = 48;
    o.height = 32;
    return o;
}

TEST(HostSurfaces, TheOptionsPickTheSurface) {
    EXPECT_EQ(surfaceKindFor(optionsFor(false, false)), SurfaceKind::Window);
    EXPECT_EQ(surfaceKindFor(optionsFor(true, false)), SurfaceKind::Offscreen);
    EXPECT_EQ(surfaceKindFor(optionsFor(true, true)), SurfaceKind::None);
}

TEST(HostSurfaces, AWindowTriesGlxThenEglUnlessEglIsForced) {
    using Hints = std::vector<std::string>;
    auto tried = [](const char* env) {
        Hints out;
        for (const char* h : eglHintsToTry(env)) out.push_back(h);
        return out;
    };
    EXPECT_EQ(tried(nullptr), (Hints{"0", "1"}));
    EXPECT_EQ(tried("0"), (Hints{"0", "1"}));
    EXPECT_EQ(tried(""), (Hints{"0", "1"}));
    EXPECT_EQ(tried("1"), Hints{"1"});
}

TEST(HostSurfaces, OffscreenIsDrawnIntoAndSurvivesANewContext) {
    std::string error;
    std::unique_ptr<Surface> s = openSurface(optionsFor(true, false), error);
    if (!s) GTEST_SKIP() << "no offscreen GL here: " << error;
    EXPECT_TRUE(s->drawable());
    EXPECT_EQ(s->window(), nullptr);
    EXPECT_EQ(s->width(), 48);
    EXPECT_EQ(s->height(), 32);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<uint8_t> pixels = engine::readFramebuffer(s->width(), s->height());
        ASSERT_EQ(pixels.size(), 48u * 32u * 4u);
        EXPECT_EQ(pixels[0], 0);
        EXPECT_EQ(pixels[1], 255);
        s->present();
        ASSERT_TRUE(s->recreateContext(error)) << error;
    }
}

TEST(HostSurfaces, NoRenderDrawsNothing) {
    std::string error;
    std::unique_ptr<Surface> none = openSurface(optionsFor(true, true), error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->drawable());
    EXPECT_EQ(none->width(), 48);
    EXPECT_TRUE(none->recreateContext(error));
}

}  // namespace
}  // namespace host
