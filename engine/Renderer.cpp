#include "engine/Renderer.h"

namespace engine {

void NullRenderer::beginFrame(Size window) {
    window_ = window;
    commands_.clear();
}

void NullRenderer::endFrame() { ++frames_; }

void NullRenderer::drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    DrawCommand command;
    command.kind = DrawKind::ColorQuad;
    for (int i = 0; i < 4; ++i) {
        command.corners[i] = corners[i];
        command.colors[i] = colors[i];
    }
    commands_.push_back(std::move(command));
}

void NullRenderer::drawTexturedQuad(const TexturedQuad& quad) {
    DrawCommand command;
    command.kind = DrawKind::TexturedQuad;
    for (int i = 0; i < 4; ++i) command.corners[i] = quad.corners[i];
    command.quad = quad;
    commands_.push_back(std::move(command));
}

}  // namespace engine
