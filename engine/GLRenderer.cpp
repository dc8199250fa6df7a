// The GL renderer's frame and its quads: the GL objects of the context, the frame's start
// and end, and where each colour or textured quad takes its texels from and how it blends.
#include "engine/GLRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/FrameTimings.h"
#include "engine/GLRendererDetail.h"
#include "engine/Log.h"

namespace engine {

using namespace gl_detail;

namespace {

// Texture coordinates this far past a picture's edge are still taken as on it.
constexpr float kEdgeSlack = 1e-4f;

// Coordinates outside 0 to 1 ask for repeating or clamping at the picture's edge. On a shared page
// they would land on a neighbour instead, so such quads draw from the picture's own texture.
bool withinPicture(const Vec2 texCoords[4]) {
    for (int i = 0; i < 4; ++i) {
        const Vec2& t = texCoords[i];
        if (t.x < -kEdgeSlack || t.y < -kEdgeSlack || t.x > 1 + kEdgeSlack || t.y > 1 + kEdgeSlack) {
            return false;
        }
    }
    return true;
}

void* currentEglContext() { return eglGetCurrentContext(); }

}  // namespace

// Makes no GL calls, so a renderer can be built before there is a context; ensureResources does
// the GL work later.
GLRenderer::GLRenderer(uint32_t pageSize, CurrentContextQuery currentContext)
    : currentContext_(currentContext ? currentContext : &currentEglContext), wantedPageSize_(pageSize) {
    vertices_.reserve(kMaxQuads * 4);
    batches_.reserve(64);
}

// GL objects are deleted only while the context that made them is current. Otherwise their names
// are just forgotten, as the same numbers may mean other objects in another context.
GLRenderer::~GLRenderer() { releaseResources(currentContext_() == context_ && context_); }

void GLRenderer::releaseResources(bool contextAlive) {
    if (contextAlive) {
        if (program_.name) glDeleteProgram(program_.name);
        if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
        if (streamIndexBuffer_) glDeleteBuffers(1, &streamIndexBuffer_);
        if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
        for (const Page& page : pages_) glDeleteTextures(1, &page.name);
    }
    for (auto& [texture, entry] : uploads_) {
        if (contextAlive && entry.own) glDeleteTextures(1, &entry.own);
        if (entry.own && texture->glName == entry.own) {
            texture->glName = 0;
            texture->glGeneration = 0;
        }
    }
    uploads_.clear();
    pages_.clear();
    releasedThisFrame_.clear();
    program_ = {};
    vertexBuffer_ = indexBuffer_ = streamIndexBuffer_ = whiteTexture_ = 0;
    depth_ = false;
    quadBatch_.clear();
    lastRun_ = -1;
    vertices_.clear();
    batches_.clear();
    boundTexture_ = 0;
    blendKnown_ = false;
    failed_ = false;
    context_ = nullptr;
}

// For a host that knows the old context is gone. Pictures are not sent again here: with the upload
// records empty, each goes up when it is next drawn.
void GLRenderer::contextRecreated() {
    releaseResources(false);
    ensureResources();
}

bool GLRenderer::ensureResources() {
    void* current = currentContext_();
    if (context_ && context_ != current) releaseResources(false);
    if (program_.name) return true;
    if (failed_ || !current) return false;
    context_ = current;

    if (!buildQuadProgram(program_)) {
        failed_ = true;
        return false;
    }

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    pageSize_ = std::min<uint32_t>(wantedPageSize_, maxSize > 0 ? uint32_t(maxSize) : 0);

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &streamIndexBuffer_);
    // Opaque quads are drawn nearest first behind a depth test where there is a depth buffer.
    glGetIntegerv(GL_DEPTH_BITS, &depthBits_);
    std::vector<uint16_t> indices(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = quad[i];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);

    // Colour quads sample white texels: on a page where there is one, else this texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    bindTexture(whiteTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void GLRenderer::setGLDefaults() {
    if (!ensureResources()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The blend state on record may no longer be the GL's, so forgetting it forces applyBlend to
    // set everything.
    blendKnown_ = false;
    applyBlend(Blend::Normal);
    glClearColor(0, 0, 0, 1);
    const Size w = window();
    if (w.width > 0 && w.height > 0) {
        glViewport(0, 0, static_cast<GLsizei>(w.width), static_cast<GLsizei>(w.height));
    }
}

void GLRenderer::startFrame(Size window) {
    vertices_.clear();
    batches_.clear();
    clearedThisFrame_ = false;
    ++frame_;
    frameQuads_ = 0;
    lastRun_ = -1;
    quadBatch_.clear();
    depth_ = false;
    if (!ensureResources()) return;
    setGLDefaults();
    depth_ = depthWanted_ && depthBits_ >= 16;
    if (depth_) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1);
    }
    glClear(GL_COLOR_BUFFER_BIT | (depth_ ? GL_DEPTH_BUFFER_BIT : 0));
    glUseProgram(program_.name);
    const float sx = window.width > 0 ? 2.f / window.width : 0.f;
    const float sy = window.height > 0 ? 2.f / window.height : 0.f;
    glUniform2f(program_.scaleUniform, sx, sy);
    glUniform1i(program_.samplerUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    // Another user of the context may have bound its own texture meanwhile.
    boundTexture_ = 0;
}

void GLRenderer::finishFrame() {
    submitPending();
    // Every quad of the frame has gone to the GL: what they sampled may be handed on now.
    for (const auto& [page, slot] : releasedThisFrame_) pages_[size_t(page)].packer.release(slot);
    releasedThisFrame_.clear();
    // This runs after the submission because it deletes textures and frees places that queued
    // quads could still be sampling.
    sweepUnusedTextures();
}

void GLRenderer::submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    if (!program_.name) return;
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    const bool opaque = colors[0].a == 255 && colors[1].a == 255 && colors[2].a == 255 && colors[3].a == 255;
    // White texels: the patch on the page being drawn from, so that colour between pictures
    // does not break their call. An opaque quad that starts a call of its own (a backdrop,
    // say) takes the one-texel white texture, which the rasteriser fills fastest; a
    // translucent one takes the first page's patch, so that the pictures after it may join.
    if (pages_.empty() && pageSize_ >= 2 * kPlaceStep) makePage(TexParams());
    int page = -1;
    Blend blend = opaque ? Blend::Opaque : Blend::Normal;
    if (depth_) {
        // Behind a depth test an opaque quad breaks no call; the others join the last
        // blended call's page, as below.
        const Batch* last = lastRun();
        if (!opaque || !coversMuch(corners)) {
            page = last && last->page >= 0 && last->blend == Blend::Normal ? last->page : (pages_.empty() ? -1 : 0);
        }
    } else if (!batches_.empty() && batches_.back().page >= 0) {
        const Batch& last = batches_.back();
        if (last.blend == blend || (opaque && last.blend == Blend::Normal && !coversMuch(corners))) {
            page = last.page;
            blend = last.blend;
        }
    }
    if (page < 0 && !opaque && !pages_.empty()) page = 0;
    unsigned texture = whiteTexture_;
    float u = 0.5f, v = 0.5f;
    if (page >= 0) {
        const Page& p = pages_[size_t(page)];
        texture = p.name;
        u = (float(p.white.x) + kWhitePatch / 2.f) / float(pageSize_);
        v = (float(p.white.y) + kWhitePatch / 2.f) / float(pageSize_);
    }
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].x, corners[i].y, 0, u, v, colors[i].r, colors[i].g, colors[i].b, colors[i].a};
    }
    addQuad(texture, page, blend, quad);
}

void GLRenderer::submitTexturedQuad(const TexturedQuad& q) {
    if (!program_.name || q.color.a == 0) return;
    Upload* entry = entryFor(q.texture);
    Source source;
    if (entry) {
        if (withinPicture(q.texCoords)) source = pageSource(*entry);
        if (!source.name) source = ownSource(*entry);
    }
    if (!source.name) {
        const std::string& label = q.texture ? q.texture->name() : q.textureName;
        if (missingLogged_.insert(label).second) {
            log("renderer: no pixels for texture \"%s\"; not drawn", label.c_str());
        }
        return;
    }
    entry->drawnInFrame = frame_;
    Blend blend = q.additive ? Blend::Additive : Blend::Normal;
    if (!q.additive && q.color.a == 255 && isOpaque(*entry)) {
        const bool joinsBlended = !depth_ && !batches_.empty() && batches_.back().texture == source.name &&
                                  batches_.back().blend == Blend::Normal && !coversMuch(q.corners);
        if (!joinsBlended) blend = Blend::Opaque;
    }
    if (cutIntoBands(q.corners, q.texCoords, bandsOf(*entry), parts_)) {
        for (const BandQuad& part : parts_) addMapped(part.corners, part.texCoords, q.color, source, blend);
    } else {
        addMapped(q.corners, q.texCoords, q.color, source, blend);
    }
}

void GLRenderer::addMapped(const Vec2 corners[4], const Vec2 texCoords[4], const Color4B& color,
                           const Source& source, Blend blend) {
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].x, corners[i].y, 0, texCoords[i].x * source.su + source.ou,
                   texCoords[i].y * source.sv + source.ov, color.r, color.g, color.b, color.a};
    }
    addQuad(source.name, source.page, blend, quad);
}

const std::vector<CoverageBand>& GLRenderer::bandsOf(Upload& entry) {
    const Texture& t = *entry.texture;
    if (entry.bandsGeneration != t.generation()) {
        TimedSection timed("texture_scan");
        entry.bands = coverageBands(t.data(), t.pixelsWide(), t.pixelsHigh());
        entry.bandsGeneration = t.generation();
    }
    return entry.bands;
}

// True from an eighth of the window upwards: in an 800x600 window that is 60000 square units, such
// as 300x200. The bounding box is measured, so a rotated quad counts for more than its own area.
bool GLRenderer::coversMuch(const Vec2 corners[4]) const {
    const QuadBounds b = boundsOf(corners);
    return (b.maxX - b.minX) * (b.maxY - b.minY) * 8 >= window().width * window().height;
}

GLRenderer::Upload* GLRenderer::entryFor(const Texture* texture) {
    if (!texture || !texture->data() || texture->pixelsWide() == 0 || texture->pixelsHigh() == 0) {
        return nullptr;
    }
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        Upload entry;
        // Held so the pointer stays valid; let go once nobody else holds the texture.
        entry.texture = const_cast<Texture*>(texture);
        entry.order = ++uploadsMade_;
        it = uploads_.emplace(texture, std::move(entry)).first;
    }
    return &it->second;
}

bool GLRenderer::isOpaque(Upload& entry) {
    const Texture& t = *entry.texture;
    if (entry.opaqueGeneration != t.generation()) {
        TimedSection timed("texture_scan");
        entry.opaque = true;
        const uint8_t* p = t.data();
        for (size_t i = 3; i < t.dataSize() && entry.opaque; i += 4) entry.opaque = p[i] == 255;
        entry.opaqueGeneration = t.generation();
    }
    return entry.opaque;
}

}  // namespace engine
