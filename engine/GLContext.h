#pragma once
// An offscreen OpenGL ES 2 context: Mesa's surfaceless EGL platform with a pbuffer, so
// drawing works with no display (headless runs, pixel tests, benchmarks).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class OffscreenGLContext {
public:
    // Null (and the reason in `error`) when EGL, the platform or an ES 2 config is missing.
    static std::unique_ptr<OffscreenGLContext> create(int width, int height,
                                                      std::string* error = nullptr);
    ~OffscreenGLContext();
    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    bool makeCurrent();
    // Waits until everything drawn so far is done. Nothing shows an offscreen frame, so
    // without this the GL's queue of unfinished frames would only grow.
    void finishFrame();
    int width() const { return width_; }
    int height() const { return height_; }

    // The whole surface as RGBA8, top row first (as a picture file stores it).
    std::vector<uint8_t> readPixels() const;
    // One pixel in window coordinates (origin bottom-left).
    Color4B pixel(int x, int y) const;

private:
    OffscreenGLContext() = default;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Reads the current framebuffer (width × height from the origin) as RGBA8, top row first.
std::vector<uint8_t> readFramebuffer(int width, int height);

}  // namespace engine
