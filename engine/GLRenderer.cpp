/*
 * Collects quads during a frame and draws them in as few calls as their order allows. Each
 * submitted quad is tied to a texture, either a shared page holding many pictures or a texture of
 * its own, and joins the last batch if texture and blend match. The vertices reach the GL in
 * finishFrame, or earlier when texels that queued quads still need are about to be overwritten.
 * Calls go startFrame, submits, finishFrame; GL objects are made on first use and belong to the
 * context current at that time. Uploads follow each texture's generation number, so changed pixels
 * are sent again when next drawn.
 */
#include "engine/GLRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/Log.h"

namespace engine {

namespace {

// Quads per draw call at most: four vertices each must stay within 16-bit indices.
constexpr size_t kMaxQuads = 4096;
// Shared pages at most.
constexpr size_t kMaxPages = 4;
// Texels of repeated edge around each picture on a page, so filtering never reaches a
// neighbour; places are rounded up so that a picture remade a little larger still fits.
constexpr uint32_t kPad = 2;
constexpr uint32_t kPlaceStep = 8;
constexpr uint32_t kWhitePatch = 4;
// Texture coordinates this far past a picture's edge are still taken as on it.
constexpr float kEdgeSlack = 1e-4f;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("renderer: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Subtracting one and masking clears the lowest set bit, so just a single-bit number leaves 0: 8 &
// 7 is 0, while 12 & 11 is 8.
bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

GLint glFilter(TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; }

uint32_t roundUp(uint32_t n, uint32_t step) { return (n + step - 1) / step * step; }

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

}  // namespace

namespace {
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

// Returns the renderer to its state before first use. With contextAlive false no GL call is made
// and only the records are dropped.
void GLRenderer::releaseResources(bool contextAlive) {
    if (contextAlive) {
        if (program_) glDeleteProgram(program_);
        if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
        if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
        for (const Page& page : pages_) glDeleteTextures(1, &page.name);
    }
    for (auto& [texture, entry] : uploads_) {
        if (contextAlive && entry.own) glDeleteTextures(1, &entry.own);
        // The texture's published name is cleared only if it is still ours; a different name was
        // written by someone else and stays.
        if (entry.own && texture->glName == entry.own) {
            texture->glName = 0;
            texture->glGeneration = 0;
        }
    }
    // Dropping the entries lets go of the held textures, so this has to follow the loop that
    // writes to them.
    uploads_.clear();
    pages_.clear();
    releasedThisFrame_.clear();
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    vertices_.clear();
    batches_.clear();
    boundTexture_ = 0;
    blendKnown_ = false;
    // A failed shader build counts for one context only; the next one gets a fresh try.
    failed_ = false;
    context_ = nullptr;
}

// For a host that knows the old context is gone. Pictures are not sent again here: with the upload
// records empty, each goes up when it is next drawn.
void GLRenderer::contextRecreated() {
    releaseResources(false);
    ensureResources();
}

// Builds the program, buffers and white texture once per context, and is cheap to call again. A
// different current context drops the old names without deleting them. False always leaves
// program_ at 0, which is what the submit functions test.
bool GLRenderer::ensureResources() {
    void* current = currentContext_();
    if (context_ && context_ != current) releaseResources(false);
    if (program_) return true;
    if (failed_ || !current) return false;
    context_ = current;

    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        // Remembered so that later frames do not compile and log the same failure again.
        failed_ = true;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The linked program keeps the attached shaders alive, so their own names can go now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("renderer: shader program does not link");
        glDeleteProgram(program_);
        program_ = 0;
        failed_ = true;
        return false;
    }
    positionAttr_ = glGetAttribLocation(program_, "a_position");
    texCoordAttr_ = glGetAttribLocation(program_, "a_texCoord");
    colorAttr_ = glGetAttribLocation(program_, "a_color");
    scaleUniform_ = glGetUniformLocation(program_, "u_scale");
    samplerUniform_ = glGetUniformLocation(program_, "u_texture");

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A page can be no larger than the GL allows. A size of 0 means no pages at all, and every
    // picture draws from its own texture.
    pageSize_ = std::min<uint32_t>(wantedPageSize_, maxSize > 0 ? uint32_t(maxSize) : 0);

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The index list never changes, since every quad is two triangles over four consecutive
    // vertices: quad 1 gives 4, 5, 6 and 4, 6, 7. The last of the 4096 quads ends at vertex 16383.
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
    // Quads left from a frame that was never finished are dropped, even when the resources below
    // cannot be made.
    vertices_.clear();
    batches_.clear();
    clearedThisFrame_ = false;
    ++frame_;
    if (!ensureResources()) return;
    setGLDefaults();
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    // The vertex shader computes position * scale - 1, which maps 0..width to -1..1: with a width
    // of 800, x = 400 becomes 400 * 2/800 - 1 = 0. An empty window gives scale 0 rather than a
    // division by zero.
    const float sx = window.width > 0 ? 2.f / window.width : 0.f;
    const float sy = window.height > 0 ? 2.f / window.height : 0.f;
    glUniform2f(scaleUniform_, sx, sy);
    glUniform1i(samplerUniform_, 0);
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

// The place stays taken until finishFrame, so no other picture can overwrite texels that queued
// quads still sample.
void GLRenderer::releaseLater(int page, const AtlasSlot& slot) { releasedThisFrame_.push_back({page, slot}); }

void GLRenderer::applyBlend(Blend blend) {
    if (blendKnown_ && blend == currentBlend_) return;
    // Worked out before the record changes. An unknown state counts as not blending, so blending
    // is then switched on explicitly.
    const bool wasBlending = blendKnown_ && currentBlend_ != Blend::Opaque;
    currentBlend_ = blend;
    blendKnown_ = true;
    // What is wholly opaque covers what is beneath whether blended or not, and the software
    // rasteriser fills much faster without blending.
    if (blend == Blend::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    if (!wasBlending) glEnable(GL_BLEND);
    // The alpha channel always blends as "over", so the framebuffer stays opaque where the
    // background is; colours blend straight-alpha, or additively for glowing particles.
    if (blend == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Skips the bind when the name is already bound. Binds in this renderer must go through here, and
// the record must be reset to 0 when the bound texture is deleted or others may have bound theirs;
// otherwise a needed bind would be skipped.
void GLRenderer::bindTexture(unsigned name) {
    if (name == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

void GLRenderer::submitColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    if (!program_) return;
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    const bool opaque = colors[0].a == 255 && colors[1].a == 255 && colors[2].a == 255 && colors[3].a == 255;
    // White texels: the patch on the page being drawn from, so that colour between pictures
    // does not break their call. An opaque quad that starts a call of its own (a backdrop,
    // say) takes the one-texel white texture, which the rasteriser fills fastest; a
    // translucent one takes the first page's patch, so that the pictures after it may join.
    if (pages_.empty() && pageSize_ >= 2 * kPlaceStep) makePage(TexParams());
    int page = -1;
    Blend blend = opaque ? Blend::Opaque : Blend::Normal;
    if (!batches_.empty() && batches_.back().page >= 0) {
        const Batch& last = batches_.back();
        // Alpha 255 gives the same colours with blending on, so a small opaque quad may join a
        // blended batch and save a draw call. A large one keeps its own unblended batch, where the
        // faster fill matters more.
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
        // Aims at the middle of the patch so that linear filtering meets only white: a patch at x
        // = 0 is sampled at texel 2, between its second and third columns. This is why the patch
        // needs no padding.
        u = (float(p.white.x) + kWhitePatch / 2.f) / float(pageSize_);
        v = (float(p.white.y) + kWhitePatch / 2.f) / float(pageSize_);
    }
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].x, corners[i].y, u, v, colors[i].r, colors[i].g, colors[i].b, colors[i].a};
    }
    addQuad(texture, page, blend, quad);
}

// Looks for the picture on a shared page first and falls back to its own texture. A quad with no
// usable pixels is skipped, and logged once per name.
void GLRenderer::submitTexturedQuad(const TexturedQuad& q) {
    if (!program_ || q.color.a == 0) return;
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
    // Set only after the source is found. The lookups above read the old value to tell whether
    // earlier quads of this frame use the picture; setting it sooner would make every new upload
    // flush the queue.
    entry->drawnInFrame = frame_;
    Blend blend = q.additive ? Blend::Additive : Blend::Normal;
    // Blending can go only when both the tint and every texel have alpha 255. Even then a small
    // quad stays blended if the last batch uses the same texture, since a change of blend would
    // start another draw call.
    if (!q.additive && q.color.a == 255 && isOpaque(*entry)) {
        const bool joinsBlended = !batches_.empty() && batches_.back().texture == source.name &&
                                  batches_.back().blend == Blend::Normal && !coversMuch(q.corners);
        if (!joinsBlended) blend = Blend::Opaque;
    }
    // When the picture is cut, the quads in parts_ replace the whole one. They share its source
    // and blend, so they all land in a single batch.
    if (cutIntoBands(q.corners, q.texCoords, bandsOf(*entry), parts_)) {
        for (const BandQuad& part : parts_) addMapped(part.corners, part.texCoords, q.color, source, blend);
    } else {
        addMapped(q.corners, q.texCoords, q.color, source, blend);
    }
}

// Turns picture coordinates into texture coordinates. A 64-texel-wide picture placed at x = 8 on a
// 1024-texel page has scale 64/1024 and offset (8 + 2)/1024, so its right edge falls at 74/1024.
// For an own texture, scale 1 and offset 0 change nothing.
void GLRenderer::addMapped(const Vec2 corners[4], const Vec2 texCoords[4], const Color4B& color,
                           const Source& source, Blend blend) {
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].x, corners[i].y, texCoords[i].x * source.su + source.ou,
                   texCoords[i].y * source.sv + source.ov, color.r, color.g, color.b, color.a};
    }
    addQuad(source.name, source.page, blend, quad);
}

// The bands are worked out from the pixels once and kept until the texture's generation changes,
// as that scan is too much work for every quad.
const std::vector<CoverageBand>& GLRenderer::bandsOf(Upload& entry) {
    const Texture& t = *entry.texture;
    if (entry.bandsGeneration != t.generation()) {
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

// Only the last batch is considered. Joining an earlier one would draw the quad beneath things
// submitted before it. The page needs no test, because each page has its own texture name.
void GLRenderer::addQuad(unsigned texture, int page, Blend blend, const Vertex quad[4]) {
    const size_t quadIndex = vertices_.size() / 4;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
        batches_.push_back({texture, page, blend, quadIndex, 0});
    }
    ++batches_.back().quads;
    if (page >= 0) pages_[size_t(page)].pending = true;
    vertices_.insert(vertices_.end(), quad, quad + 4);
}

// Sends the queue to the GL and empties it; it may run several times in a frame. It relies on the
// program and uniforms set by startFrame. Without a program the queued quads are dropped.
void GLRenderer::submitPending() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        batches_.clear();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(static_cast<GLuint>(positionAttr_));
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordAttr_));
    glEnableVertexAttribArray(static_cast<GLuint>(colorAttr_));
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    for (const Batch& batch : batches_) {
        applyBlend(batch.blend);
        if (batch.texture != boundTexture_) ++stats_.textureBinds;
        bindTexture(batch.texture);
        // A batch longer than the index list is drawn in runs: 10000 quads become 4096, 4096 and
        // 1808.
        for (size_t done = 0; done < batch.quads; done += kMaxQuads) {
            // The shared indices count from 0, so the attributes start at the run's first vertex.
            const size_t first = (batch.firstQuad + done) * 4 * sizeof(Vertex);
            const auto* base = reinterpret_cast<const char*>(first);
            glVertexAttribPointer(static_cast<GLuint>(positionAttr_), 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(Vertex, x));
            glVertexAttribPointer(static_cast<GLuint>(texCoordAttr_), 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(Vertex, u));
            glVertexAttribPointer(static_cast<GLuint>(colorAttr_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(Vertex, r));
            const size_t quads = std::min(kMaxQuads, batch.quads - done);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats_.drawCalls;
        }
    }
    vertices_.clear();
    batches_.clear();
    for (Page& page : pages_) page.pending = false;
}

// Finds or makes the record for a texture, uploading nothing yet. Null means there is nothing to
// draw: no texture, no pixels or a zero side.
GLRenderer::Upload* GLRenderer::entryFor(const Texture* texture) {
    if (!texture || !texture->data() || texture->pixelsWide() == 0 || texture->pixelsHigh() == 0) {
        return nullptr;
    }
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        Upload entry;
        // Held so the pointer stays valid; let go once nobody else holds the texture.
        entry.texture = const_cast<Texture*>(texture);
        it = uploads_.emplace(texture, std::move(entry)).first;
    }
    return &it->second;
}

bool GLRenderer::isOpaque(Upload& entry) {
    const Texture& t = *entry.texture;
    if (entry.opaqueGeneration != t.generation()) {
        entry.opaque = true;
        const uint8_t* p = t.data();
        // Alpha is the fourth byte of each texel, at 3, 7, 11 and so on. The scan stops at the
        // first one below 255, and its answer is kept until the generation changes.
        for (size_t i = 3; i < t.dataSize() && entry.opaque; i += 4) entry.opaque = p[i] == 255;
        entry.opaqueGeneration = t.generation();
    }
    return entry.opaque;
}

// Gives the picture's place on a shared page, placing or rewriting it if its pixels changed. An
// empty result sends the caller to ownSource.
GLRenderer::Source GLRenderer::pageSource(Upload& entry) {
    const Texture& t = *entry.texture;
    const uint32_t w = t.pixelsWide(), h = t.pixelsHigh();
    // Repeating strips keep a texture of their own; so do pictures too big to share a page.
    if (t.repeats() || pageSize_ < 2 * kPlaceStep || w > pageSize_ / 2 || h > pageSize_ / 2) return {};
    if (entry.page < 0 || entry.pageGeneration != t.generation()) {
        // A picture 30 texels wide needs 34 with its padding and gets a place 40 wide, so it can
        // later grow to 36 without moving.
        const uint32_t needW = roundUp(w + 2 * kPad, kPlaceStep), needH = roundUp(h + 2 * kPad, kPlaceStep);
        if (entry.page >= 0) {
            Page& page = pages_[size_t(entry.page)];
            const bool stays = page.minFilter == t.params().minFilter && page.magFilter == t.params().magFilter &&
                               entry.slot.width >= needW && entry.slot.height >= needH;
            if (stays) {
                // Quads already taken this frame show the old texels: they go to the GL first.
                if (entry.drawnInFrame == frame_) submitPending();
            } else {
                // A picture that moves needs no early submission: queued quads keep the old place
                // and new ones use the next.
                releaseLater(entry.page, entry.slot);
                entry.page = -1;
            }
        }
        if (entry.page < 0 && !placeOnPage(entry, needW, needH)) return {};
        writeToPage(entry);
    }
    const Page& page = pages_[size_t(entry.page)];
    const float size = float(pageSize_);
    // The offset skips the padding, so coordinate 0 falls on the picture's first texel and not on
    // its repeated edge.
    return {page.name, entry.page, float(w) / size, float(h) / size, float(entry.slot.x + kPad) / size,
            float(entry.slot.y + kPad) / size};
}

// Tries the present pages, then a new page, then a clearing of all pages. On success the entry
// holds its page and slot, but the pixels are still to be written.
bool GLRenderer::placeOnPage(Upload& entry, uint32_t width, uint32_t height) {
    const TexParams& params = entry.texture->params();
    auto tryPages = [&]() {
        for (size_t i = 0; i < pages_.size(); ++i) {
            Page& page = pages_[i];
            // Filtering is set per GL texture, so every picture on a page has to want the same
            // filters.
            if (page.minFilter != params.minFilter || page.magFilter != params.magFilter) continue;
            if (auto placed = page.packer.place(width, height)) {
                entry.page = int(i);
                entry.slot = *placed;
                return true;
            }
        }
        return false;
    };
    if (tryPages()) return true;
    if (pages_.size() < kMaxPages && makePage(params) >= 0) return tryPages();
    // Every page is full of pictures: start the pages afresh, once a frame at most, and let
    // what is drawn next find its place again. Past that a picture draws from its own texture.
    if (clearedThisFrame_) return false;
    clearedThisFrame_ = true;
    clearPages();
    // Cleared pages keep their filters, so even empty ones may not suit this picture; a further
    // page is then tried if the limit allows.
    return tryPages() || (pages_.size() < kMaxPages && makePage(params) >= 0 && tryPages());
}

// Returns the new page's index, or -1 if the GL refuses the memory. Indices stay valid while
// resources live, because pages are only added at the end.
int GLRenderer::makePage(const TexParams& params) {
    Page page{0, params.minFilter, params.magFilter, AtlasPacker(pageSize_), {}, false};
    glGenTextures(1, &page.name);
    bindTexture(page.name);
    // Earlier errors are drained so that the check below sees only this allocation. The limit of
    // 16 ends the loop even if the GL keeps reporting errors.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pageSize_), GLsizei(pageSize_), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        log("renderer: no room for a %ux%u texture page; pictures draw from their own textures",
            pageSize_, pageSize_);
        glDeleteTextures(1, &page.name);
        // Deleting the bound texture leaves none bound, and the record has to agree.
        boundTexture_ = 0;
        if (pages_.empty()) pageSize_ = 0;  // not even one: stop trying
        return -1;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(std::move(page));
    addWhitePatch(pages_.back());
    return int(pages_.size() - 1);
}

void GLRenderer::addWhitePatch(Page& page) {
    const std::vector<uint8_t> white(size_t(kWhitePatch) * kWhitePatch * 4, 255);
    // The result is used unchecked, so this must be called while the page's packer is empty and
    // has room for the patch.
    page.white = *page.packer.place(kWhitePatch, kWhitePatch);
    bindTexture(page.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(page.white.x), GLint(page.white.y), kWhitePatch, kWhitePatch,
                    GL_RGBA, GL_UNSIGNED_BYTE, white.data());
}

void GLRenderer::clearPages() {
    // What was taken from the pages so far goes to the GL before their places change hands.
    submitPending();
    // With no page on record, each picture is placed and written again when next drawn.
    for (auto& [texture, entry] : uploads_) entry.page = -1;
    // These places belong to the old layout. Releasing them after the packers are cleared would
    // free places already given to other pictures.
    releasedThisFrame_.clear();
    for (Page& page : pages_) {
        page.packer.clear();
        addWhitePatch(page);
    }
}

// Writes the picture with its repeated edges into its slot: 30x20 texels go up as 34x24. Whatever
// the rounding added beyond that stays unwritten, and the padding keeps filtering away from it.
void GLRenderer::writeToPage(Upload& entry) {
    const Texture& t = *entry.texture;
    padWithEdges(t.data(), t.pixelsWide(), t.pixelsHigh(), kPad, scratch_);
    bindTexture(pages_[size_t(entry.page)].name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(entry.slot.x), GLint(entry.slot.y), GLsizei(t.pixelsWide() + 2 * kPad),
                    GLsizei(t.pixelsHigh() + 2 * kPad), GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    entry.pageGeneration = t.generation();
    ++uploadCount_;
}

// Page -1 marks a texture that is not shared, and the whole of it is the picture, hence scale 1
// and offset 0.
GLRenderer::Source GLRenderer::ownSource(Upload& entry) {
    if (!entry.own || entry.ownGeneration != entry.texture->generation()) uploadOwn(entry);
    return {entry.own, -1, 1, 1, 0, 0};
}

void GLRenderer::uploadOwn(Upload& entry) {
    const Texture& texture = *entry.texture;
    // Quads already taken this frame may show its old texels: they go to the GL first.
    if (entry.own && entry.drawnInFrame == frame_) submitPending();
    // The name is made once and reused for later generations, so batches and the texture's glName
    // go on naming the same object.
    if (!entry.own) glGenTextures(1, &entry.own);
    bindTexture(entry.own);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto w = static_cast<GLsizei>(texture.pixelsWide());
    const auto h = static_cast<GLsizei>(texture.pixelsHigh());
    // Earlier errors are not this upload's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.data());
    if (glGetError() != GL_NO_ERROR && missingLogged_.insert(texture.name()).second) {
        log("renderer: the GL refused texture \"%s\" (%ux%u); it draws black",
            texture.name().c_str(), texture.pixelsWide(), texture.pixelsHigh());
    }

    const TexParams& p = texture.params();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(p.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(p.magFilter));
    // GL ES 2 repeats only power-of-two textures; any other would sample black.
    const bool canRepeat = isPowerOfTwo(texture.pixelsWide()) && isPowerOfTwo(texture.pixelsHigh());
    GLint wrapS = p.wrapS == TexWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GLint wrapT = p.wrapT == TexWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (!canRepeat && (wrapS == GL_REPEAT || wrapT == GL_REPEAT)) {
        // Both directions are clamped even if only one was to repeat: a 100x64 picture loses
        // repeating on its 64 side too.
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
        if (clampLogged_.insert(texture.name()).second) {
            log("renderer: texture \"%s\" is %ux%u, not a power of two; clamped instead of repeated",
                texture.name().c_str(), texture.pixelsWide(), texture.pixelsHigh());
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);

    entry.ownGeneration = texture.generation();
    // The name is published on the texture along with the generation it shows; releaseResources
    // and the sweep take it back.
    texture.glName = entry.own;
    texture.glGeneration = entry.ownGeneration;
    ++uploadCount_;
}

void GLRenderer::sweepUnusedTextures() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        Upload& entry = it->second;
        // A count of 1 means that only this record still holds the texture, so nobody can draw it
        // again.
        if (entry.texture->referenceCount() == 1) {
            // The place is freed at once, without releaseLater, because finishFrame has already
            // submitted the quads that used it.
            if (entry.page >= 0) pages_[size_t(entry.page)].packer.release(entry.slot);
            if (entry.own) {
                glDeleteTextures(1, &entry.own);
                // The GL may give a deleted name to the next new texture. A record still showing
                // it would make bindTexture skip that texture's first bind.
                if (boundTexture_ == entry.own) boundTexture_ = 0;
                entry.texture->glName = 0;
            }
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
