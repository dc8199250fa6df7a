#pragma once
// What nodes draw into: a GL ES 2 back end in the host, a recording one headless.
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture;

// Corners and texCoords in the order bottom-left, bottom-right, top-right, top-left;
// corners in window pixels. Opacity is folded into color.a.
struct TexturedQuad {
    const Texture* texture = nullptr;
    std::string textureName;
    Vec2 corners[4];
    Vec2 texCoords[4];
    Color4B color;
    bool additive = false;
};

enum class DrawKind { ColorQuad, TexturedQuad };

// One recorded draw call; the fields of the other kind stay at their defaults.
struct DrawCommand {
    DrawKind kind = DrawKind::ColorQuad;
    Vec2 corners[4];
    Color4B colors[4];  // colour quads: per vertex
    TexturedQuad quad;  // textured quads
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Size window) = 0;
    virtual void endFrame() = 0;
    virtual void drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) = 0;
    virtual void drawTexturedQuad(const TexturedQuad& quad) = 0;
    // Blending, depth test and clear colour back to the engine's defaults.
    virtual void setGLDefaults() {}
};

// Records the last frame's calls in draw order, for tests.
class NullRenderer : public Renderer {
public:
    void beginFrame(Size window) override;
    void endFrame() override;
    void drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;

    const std::vector<DrawCommand>& commands() const { return commands_; }
    Size window() const { return window_; }
    long framesDrawn() const { return frames_; }
    void clear() { commands_.clear(); }

private:
    std::vector<DrawCommand> commands_;
    Size window_;
    long frames_ = 0;
};

}  // namespace engine
