#include "engine/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Matches whole words in a space-separated list: "EGL_foo" is not found inside "EGL_foo_bar",
// because the character after the match must be a space or the end. A null list holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<OffscreenGLContext> OffscreenGLContext::create(int width, int height,
                                                               std::string* error) {
    if (width <= 0 || height <= 0) {
        setError(error, "offscreen surface needs a positive size");
        return nullptr;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        setError(error, "EGL has no surfaceless platform (Mesa's EGL is needed)");
        return nullptr;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        setError(error, "eglGetPlatformDisplayEXT is missing");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                            nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        setError(error, "cannot initialise the surfaceless EGL display");
        return nullptr;
    }

    std::unique_ptr<OffscreenGLContext> result(new OffscreenGLContext());
    result->display_ = display;
    result->width_ = width;
    result->height_ = height;

    // A depth buffer as a window has one, so the renderer draws as it does there; else none.
    EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        configAttributes[12] = EGL_NONE;
        configCount = 0;
    }
    if ((configCount < 1 && !eglChooseConfig(display, configAttributes, &config, 1, &configCount)) ||
        configCount < 1) {
        setError(error, "no RGBA8 pbuffer config with OpenGL ES 2");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        setError(error, "cannot bind the OpenGL ES API");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    result->surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (result->surface_ == EGL_NO_SURFACE) {
        result->surface_ = nullptr;
        setError(error, "cannot create a pbuffer surface");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    result->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (result->context_ == EGL_NO_CONTEXT) {
        result->context_ = nullptr;
        setError(error, "cannot create an OpenGL ES 2 context");
        return nullptr;
    }
    if (!result->makeCurrent()) {
        setError(error, "cannot make the offscreen context current");
        return nullptr;
    }
    return result;
}

OffscreenGLContext::~OffscreenGLContext() {
    if (!display_) return;
    // EGL puts off destroying a context while it is current, so ours is unbound first. Another
    // context that is current stays untouched.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    // The display stays initialised: EGL hands the same one to every caller in the process,
    // and terminating it would pull it from under another live context.
}

bool OffscreenGLContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void OffscreenGLContext::finishFrame() { glFinish(); }

std::vector<uint8_t> OffscreenGLContext::readPixels() const {
    return readFramebuffer(width_, height_);
}

// Coordinates outside the surface give transparent black without asking the GL. No row flip here:
// y counts up from the bottom, unlike the rows of readPixels.
Color4B OffscreenGLContext::pixel(int x, int y) const {
    uint8_t rgba[4] = {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<uint8_t> readFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // The GL hands over the bottom row first, so rows are copied in reverse: with a height of 3,
    // output row 0 comes from input row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    return topDown;
}

}  // namespace engine
