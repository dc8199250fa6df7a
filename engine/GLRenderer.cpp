#include "engine/GLRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/Log.h"

namespace engine {

namespace {

// Quads per draw call at most: four vertices each must stay within 16-bit indices.
constexpr size_t kMaxQuads = 4096;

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
precision mediump float;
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

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

GLint glFilter(TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; }

}  // namespace

GLRenderer::GLRenderer() { vertices_.reserve(kMaxQuads * 4); }

GLRenderer::~GLRenderer() { releaseResources(eglGetCurrentContext() == context_ && context_); }

void GLRenderer::releaseResources(bool contextAlive) {
    if (contextAlive) {
        if (program_) glDeleteProgram(program_);
        if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
        if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    }
    for (auto& [texture, entry] : uploads_) {
        if (contextAlive && entry.name) glDeleteTextures(1, &entry.name);
        if (texture->glName == entry.name) {
            texture->glName = 0;
            texture->glGeneration = 0;
        }
    }
    uploads_.clear();
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    vertices_.clear();
    blendKnown_ = false;
    failed_ = false;
    context_ = nullptr;
}

void GLRenderer::contextRecreated() {
    releaseResources(false);
    ensureResources();
}

bool GLRenderer::ensureResources() {
    void* current = eglGetCurrentContext();
    if (context_ && context_ != current) releaseResources(false);
    if (program_) return true;
    if (failed_ || current == EGL_NO_CONTEXT) return false;
    context_ = current;

    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        failed_ = true;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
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

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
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

    // Colour quads sample a white texel, so they batch like any other texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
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
    blendKnown_ = false;
    applyBlend(Blend::Normal);
    glClearColor(0, 0, 0, 1);
    if (window_.width > 0 && window_.height > 0) {
        glViewport(0, 0, static_cast<GLsizei>(window_.width), static_cast<GLsizei>(window_.height));
    }
}

void GLRenderer::beginFrame(Size window) {
    window_ = window;
    drawCalls_ = 0;
    vertices_.clear();
    if (!ensureResources()) return;
    setGLDefaults();
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    const float sx = window.width > 0 ? 2.f / window.width : 0.f;
    const float sy = window.height > 0 ? 2.f / window.height : 0.f;
    glUniform2f(scaleUniform_, sx, sy);
    glUniform1i(samplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void GLRenderer::endFrame() {
    flush();
    drawCallsLastFrame_ = drawCalls_;
    sweepUnusedTextures();
}

void GLRenderer::applyBlend(Blend blend) {
    if (blendKnown_ && blend == currentBlend_) return;
    // The alpha channel always blends as "over", so the framebuffer stays opaque where the
    // background is; colours blend straight-alpha, or additively for glowing particles.
    if (blend == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    currentBlend_ = blend;
    blendKnown_ = true;
}

void GLRenderer::drawColorQuad(const Vec2 corners[4], const Color4B colors[4]) {
    if (!program_) return;
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners[i].x, corners[i].y, 0.5f, 0.5f,
                   colors[i].r, colors[i].g, colors[i].b, colors[i].a};
    }
    addQuad(whiteTexture_, Blend::Normal, quad);
}

void GLRenderer::drawTexturedQuad(const TexturedQuad& q) {
    if (!program_ || q.color.a == 0) return;
    const unsigned name = textureFor(q.texture);
    if (!name) {
        const std::string& label = q.texture ? q.texture->name() : q.textureName;
        if (missingLogged_.insert(label).second) {
            log("renderer: no pixels for texture \"%s\"; not drawn", label.c_str());
        }
        return;
    }
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {q.corners[i].x, q.corners[i].y, q.texCoords[i].x, q.texCoords[i].y,
                   q.color.r, q.color.g, q.color.b, q.color.a};
    }
    addQuad(name, q.additive ? Blend::Additive : Blend::Normal, quad);
}

void GLRenderer::addQuad(unsigned texture, Blend blend, const Vertex quad[4]) {
    if (!vertices_.empty() &&
        (texture != batchTexture_ || blend != batchBlend_ || vertices_.size() >= kMaxQuads * 4)) {
        flush();
    }
    batchTexture_ = texture;
    batchBlend_ = blend;
    vertices_.insert(vertices_.end(), quad, quad + 4);
}

void GLRenderer::flush() {
    if (vertices_.empty() || !program_) return;
    applyBlend(batchBlend_);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(static_cast<GLuint>(positionAttr_));
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordAttr_));
    glEnableVertexAttribArray(static_cast<GLuint>(colorAttr_));
    glVertexAttribPointer(static_cast<GLuint>(positionAttr_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(texCoordAttr_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(static_cast<GLuint>(colorAttr_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    const auto indexCount = static_cast<GLsizei>(vertices_.size() / 4 * 6);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
}

unsigned GLRenderer::textureFor(const Texture* texture) {
    if (!texture || !texture->data() || texture->pixelsWide() == 0 || texture->pixelsHigh() == 0) {
        return 0;
    }
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        Upload entry;
        // Held so the pointer stays valid; let go once nobody else holds the texture.
        entry.texture = const_cast<Texture*>(texture);
        it = uploads_.emplace(texture, std::move(entry)).first;
    }
    Upload& entry = it->second;
    if (!entry.name || entry.generation != texture->generation()) upload(entry, *texture);
    return entry.name;
}

void GLRenderer::upload(Upload& entry, const Texture& texture) {
    if (!entry.name) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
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
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
        if (clampLogged_.insert(texture.name()).second) {
            log("renderer: texture \"%s\" is %ux%u, not a power of two; clamped instead of repeated",
                texture.name().c_str(), texture.pixelsWide(), texture.pixelsHigh());
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);

    entry.generation = texture.generation();
    texture.glName = entry.name;
    texture.glGeneration = entry.generation;
    ++uploadCount_;
}

void GLRenderer::sweepUnusedTextures() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.texture->referenceCount() == 1) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it->second.texture->glName = 0;
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
