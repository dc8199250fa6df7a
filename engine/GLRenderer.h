#pragma once
// The OpenGL ES 2 back end of the renderer. Pictures that clamp and are not too large share
// a few big texture pages, so quads of different pictures still draw in one call; a call
// breaks only where the page or the blend changes. Each scene starts on clean pages, filled
// in the order it draws its pictures, so the same scene draws with the same calls in every
// run. The frame's vertices go to the GL in one upload at its end. Needs a current GL ES 2
// context on the calling thread.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/AtlasPacker.h"
#include "engine/CoverageBands.h"
#include "engine/GLQuadProgram.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    // Which GL context is current: EGL's by default; a window system that makes its contexts
    // another way (GLX) hands its own query, so a lost context is still told from a new one.
    using CurrentContextQuery = void* (*)();

    // Shared pages are `pageSize` texels a side (or the GL's largest, if that is smaller).
    explicit GLRenderer(uint32_t pageSize = 2048, CurrentContextQuery currentContext = nullptr);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Straight-alpha blending on, no depth test, black clear colour, viewport = window.
    void setGLDefaults() override;

    // The GL context was re-created: every GL object of the old one is gone. Shaders and
    // buffers are made again at once; textures and pages fill again as pictures are next
    // drawn. Also done by itself when beginFrame finds a different context current.
    void contextRecreated();

    // Where the framebuffer has a depth buffer, opaque quads are drawn nearest first behind a
    // depth test, so what they hide is never filled; the pixels are the same either way. On
    // by default; off, every quad is drawn in order (from the next frame).
    void setDepthTest(bool on) { depthWanted_ = on; }

    // Draw calls issued in the frame so far / in the last finished frame.
    int drawCalls() const { return frameStats().drawCalls; }
    int drawCallsLastFrame() const { return lastFrameStats().drawCalls; }
    // Textures with an uploaded copy right now (on a page or of their own).
    size_t uploadedTextures() const { return uploads_.size(); }
    // Every picture upload since the renderer was made (a re-upload counts again).
    long uploadCount() const { return uploadCount_; }
    // Shared pages made in this context.
    size_t pageCount() const { return pages_.size(); }

protected:
    void startFrame(Size window) override;
    void finishFrame() override;
    void submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) override;
    void submitTexturedQuad(const TexturedQuad& quad) override;
    void startScene() override;

private:
    enum class Blend { Opaque, Normal, Additive };
    struct Vertex {
        float x, y, z, u, v;
        uint8_t r, g, b, a;
    };
    struct Upload {
        RefPtr<Texture> texture;
        int page = -1;       // its page, or -1 when not on one
        AtlasSlot slot;      // its place there, padding included
        unsigned pageGeneration = 0;
        unsigned own = 0;    // its own GL texture: it repeats, is large, or is drawn past its edge
        unsigned ownGeneration = 0;
        bool opaque = false;  // every texel: so its quads need no blending
        unsigned opaqueGeneration = 0;
        std::vector<CoverageBand> bands;  // the bands worth filling; empty: all of it
        unsigned bandsGeneration = 0;
        long drawnInFrame = -1;
        long order = 0;  // when it was first drawn, among all the renderer has seen
    };
    struct Page {
        unsigned name = 0;
        TexFilter minFilter = TexFilter::Linear, magFilter = TexFilter::Linear;
        AtlasPacker packer;
        AtlasSlot white;       // a patch of white texels for colour quads
    };
    // Where a quad's texels come from: texCoord × scale + offset on the GL texture `name`.
    struct Source {
        unsigned name = 0;
        int page = -1;
        float su = 1, sv = 1, ou = 0, ov = 0;
    };
    struct Batch {
        unsigned texture;
        int page;
        Blend blend;
        size_t firstQuad, quads;
        // With a depth buffer: every opaque quad of the texture, in any order, as the depth
        // test keeps the nearest; drawn nearest first so the GL skips what they hide.
        bool group = false;
    };

    // The frame and its quads (GLRenderer.cpp).
    bool ensureResources();
    void releaseResources(bool contextAlive);
    Upload* entryFor(const Texture* texture);
    bool isOpaque(Upload& entry);
    const std::vector<CoverageBand>& bandsOf(Upload& entry);
    void addMapped(const Vec2 corners[4], const Vec2 texCoords[4], const Color4B& color, const Source& source,
                   Blend blend);
    // Opaque quads skip blending, which is worth a call of their own only where they cover
    // much of the window (an eighth or more); smaller ones join a blended call in progress.
    bool coversMuch(const Vec2 corners[4]) const;

    // The texture store: shared pages and textures of their own (GLRendererPages.cpp).
    Source pageSource(Upload& entry);
    Source ownSource(Upload& entry);
    bool placeOnPage(Upload& entry, uint32_t width, uint32_t height);
    int makePage(const TexParams& params);
    void addWhitePatch(Page& page);
    // Quads of this frame may still sample the place, so it is handed on after the frame.
    void releaseLater(int page, const AtlasSlot& slot);
    void clearPages();
    void writeToPage(Upload& entry);
    void uploadOwn(Upload& entry);
    void sweepUnusedTextures();

    // Batches and GL state (GLRendererBatches.cpp).
    void bindTexture(unsigned name);
    void addQuad(unsigned texture, int page, Blend blend, const Vertex quad[4]);
    void submitPending();
    void applyBlend(Blend blend);
    // The last batch of blended quads, to which the next may belong.
    const Batch* lastRun() const;

    // With a depth buffer: opaque quads first, nearest first, then the blended ones in their
    // order, each behind nothing drawn after it (GLRendererDepth.cpp).
    void addDepthQuad(unsigned texture, int page, Blend blend, const Vertex quad[4]);
    void submitWithDepth();

    CurrentContextQuery currentContext_;
    void* context_ = nullptr;  // the context the GL objects belong to
    GLQuadProgram program_;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    bool failed_ = false;  // shaders would not build; draw nothing rather than crash
    uint32_t wantedPageSize_;
    uint32_t pageSize_ = 0;

    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    unsigned boundTexture_ = 0;
    Blend currentBlend_ = Blend::Normal;
    bool blendKnown_ = false;
    bool clearedThisFrame_ = false;
    long frame_ = 0;

    bool depthWanted_ = true;
    int depthBits_ = 0;        // of the framebuffer drawn to
    bool depth_ = false;       // this frame's quads go through the depth test
    size_t frameQuads_ = 0;    // quads of the frame so far, each a step nearer
    long lastRun_ = -1;        // index of the last blended batch
    std::vector<uint32_t> quadBatch_;  // each pending quad's batch
    std::vector<size_t> cursor_;
    std::vector<uint16_t> indices_;
    unsigned streamIndexBuffer_ = 0;

    std::vector<Page> pages_;
    std::vector<uint8_t> scratch_;
    std::vector<BandQuad> parts_;
    std::vector<std::pair<int, AtlasSlot>> releasedThisFrame_;
    std::unordered_map<const Texture*, Upload> uploads_;
    long uploadsMade_ = 0;
    std::vector<std::pair<long, const Texture*>> unused_;
    std::unordered_set<std::string> clampLogged_;
    std::unordered_set<std::string> missingLogged_;
    long uploadCount_ = 0;
};

}  // namespace engine
