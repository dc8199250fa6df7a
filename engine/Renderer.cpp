#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

QuadBounds boundsOf(const Vec2 corners[4]) {
    QuadBounds b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, corners[i].x);
        b.maxX = std::max(b.maxX, corners[i].x);
        b.minY = std::min(b.minY, corners[i].y);
        b.maxY = std::max(b.maxY, corners[i].y);
    }
    return b;
}

// The test uses the bounding box, so a rotated quad near a corner may be kept although it shows
// nothing.
bool liesOutside(const Vec2 corners[4], Size window) {
    if (window.width <= 0 || window.height <= 0) return false;
    const QuadBounds b = boundsOf(corners);
    // A box that only touches an edge covers no pixel of the window.
    return b.maxX <= 0 || b.maxY <= 0 || b.minX >= window.width || b.minY >= window.height;
}

void Renderer::beginFrame(Size window) {
    window_ = window;
    stats_ = {};
    startFrame(window);
}

void Renderer::showScene(unsigned long serial) {
    if (serial == shownScene_) return;
    shownScene_ = serial;
    startScene();
}

void Renderer::endFrame() {
    // The back end finishes first, so whatever it counts in finishFrame() is still part of the
    // published stats.
    finishFrame();
    lastFrame_ = stats_;
}

void Renderer::drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    if (liesOutside(corners, window_)) {
        ++stats_.quadsCulled;
        return;
    }
    ++stats_.quadsSubmitted;
    submitColorQuad(corners, colors);
}

void Renderer::drawTexturedQuad(const TexturedQuad& quad) {
    if (liesOutside(quad.corners, window_)) {
        ++stats_.quadsCulled;
        return;
    }
    ++stats_.quadsSubmitted;
    submitTexturedQuad(quad);
}

void NullRenderer::startFrame(Size) { count_ = 0; }

void NullRenderer::finishFrame() { ++frames_; }

// The returned reference holds only until the next call, since growing the vector can move the
// records.
DrawCommand& NullRenderer::next(DrawKind kind) {
    if (count_ == commands_.size()) commands_.emplace_back();
    DrawCommand& command = commands_[count_++];
    command.kind = kind;
    return command;
}

void NullRenderer::submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    DrawCommand& command = next(DrawKind::ColorQuad);
    for (int i = 0; i < 4; ++i) {
        command.corners[i] = corners[i];
        command.colors[i] = colors[i];
    }
    // The textured fields back to their defaults; the name keeps its buffer for a later quad.
    TexturedQuad& q = command.quad;
    q.texture = nullptr;
    q.textureName.clear();
    for (int i = 0; i < 4; ++i) q.corners[i] = q.texCoords[i] = Vec2();
    q.color = Color4B();
    q.additive = false;
}

void NullRenderer::submitTexturedQuad(const TexturedQuad& quad) {
    DrawCommand& command = next(DrawKind::TexturedQuad);
    for (int i = 0; i < 4; ++i) {
        command.corners[i] = quad.corners[i];
        command.colors[i] = Color4B();
    }
    // Copy-assigned, so the name goes into the record's own buffer without allocating.
    command.quad = quad;
}

}  // namespace engine
