#pragma once
// What nodes draw into: a GL ES 2 back end in the host, a recording one headless.
#include <span>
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

// What one frame cost the renderer. The back end fills in its own calls and binds.
struct RenderStats {
    int quadsSubmitted = 0;  // reached the back end
    int quadsCulled = 0;     // wholly outside the window, so never submitted
    int drawCalls = 0;
    int textureBinds = 0;
};

// The axis-aligned box around a quad's corners.
struct QuadBounds {
    float minX, minY, maxX, maxY;
};
QuadBounds boundsOf(const Vec2 corners[4]);

// Whether a quad with these corners can touch no pixel of a window of this size. A window
// of no size culls nothing, so a renderer that was never given one still sees everything.
bool liesOutside(const Vec2 corners[4], Size window);

class Renderer {
public:
    virtual ~Renderer() = default;
    void beginFrame(Size window);
    void endFrame();
    // Quads wholly outside the window are counted and dropped here, so no back end (nor the
    // recording one) spends anything on what cannot be seen.
    void drawColorQuad(const Vec2 corners[4], const Color4B colors[4]);
    void drawTexturedQuad(const TexturedQuad& quad);
    // Blending, depth test and clear colour back to the engine's defaults.
    virtual void setGLDefaults() {}
    // The scene with this serial draws next (the director's, or the one a fade shows). The
    // first time a scene other than the last one drawn comes, the back end hears of it.
    void showScene(unsigned long serial);

    Size window() const { return window_; }
    // The frame being drawn, and the last one finished.
    const RenderStats& frameStats() const { return stats_; }
    const RenderStats& lastFrameStats() const { return lastFrame_; }

protected:
    virtual void startFrame(Size window) = 0;
    virtual void finishFrame() = 0;
    virtual void submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) = 0;
    virtual void submitTexturedQuad(const TexturedQuad& quad) = 0;
    // Another scene starts to draw: what a back end keeps from the last one may go.
    virtual void startScene() {}

    RenderStats stats_;

private:
    Size window_;
    RenderStats lastFrame_;
    unsigned long shownScene_ = 0;
};

// Records the last frame's calls in draw order, for tests. The records are reused from frame
// to frame, so recording allocates nothing once the busiest frame has been seen.
class NullRenderer : public Renderer {
public:
    std::span<const DrawCommand> commands() const { return {commands_.data(), count_}; }
    long framesDrawn() const { return frames_; }
    void clear() { count_ = 0; }

protected:
    void startFrame(Size window) override;
    void finishFrame() override;
    void submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) override;
    void submitTexturedQuad(const TexturedQuad& quad) override;

private:
    DrawCommand& next(DrawKind kind);

    std::vector<DrawCommand> commands_;
    size_t count_ = 0;
    long frames_ = 0;
};

}  // namespace engine
