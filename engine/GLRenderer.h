#pragma once
// The OpenGL ES 2 back end of the renderer: quads batched into as few draw calls as the
// texture and blend changes allow. Needs a current GL ES 2 context on the calling thread.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void beginFrame(Size window) override;
    void endFrame() override;
    void drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    // Straight-alpha blending on, no depth test, black clear colour, viewport = window.
    void setGLDefaults() override;

    // The GL context was re-created: every GL object of the old one is gone. Shaders and
    // buffers are made again at once; textures upload again when next drawn. Also done by
    // itself when beginFrame finds a different context current.
    void contextRecreated();

    // Draw calls issued in the frame so far / in the last finished frame.
    int drawCalls() const { return drawCalls_; }
    int drawCallsLastFrame() const { return drawCallsLastFrame_; }
    // Textures with an uploaded copy right now.
    size_t uploadedTextures() const { return uploads_.size(); }
    // Every texture upload since the renderer was made (a re-upload counts again).
    long uploadCount() const { return uploadCount_; }

private:
    enum class Blend { Normal, Additive };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Upload {
        RefPtr<Texture> texture;
        unsigned name = 0;
        unsigned generation = 0;
    };

    bool ensureResources();
    void releaseResources(bool contextAlive);
    unsigned textureFor(const Texture* texture);
    void upload(Upload& entry, const Texture& texture);
    void addQuad(unsigned texture, Blend blend, const Vertex quad[4]);
    void flush();
    void applyBlend(Blend blend);
    void sweepUnusedTextures();

    void* context_ = nullptr;  // the EGL context the GL objects belong to
    unsigned program_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    int positionAttr_ = -1, texCoordAttr_ = -1, colorAttr_ = -1;
    int scaleUniform_ = -1, samplerUniform_ = -1;
    bool failed_ = false;  // shaders would not build; draw nothing rather than crash

    Size window_;
    std::vector<Vertex> vertices_;
    unsigned batchTexture_ = 0;
    Blend batchBlend_ = Blend::Normal;
    Blend currentBlend_ = Blend::Normal;
    bool blendKnown_ = false;

    std::unordered_map<const Texture*, Upload> uploads_;
    std::unordered_set<std::string> clampLogged_;
    std::unordered_set<std::string> missingLogged_;
    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
    long uploadCount_ = 0;
};

}  // namespace engine
