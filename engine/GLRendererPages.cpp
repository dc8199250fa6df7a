// The GL renderer's texture store: the shared pages where pictures that clamp are packed,
// the textures of their own that the others get, and letting go of what nobody holds.
#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/FrameTimings.h"
#include "engine/GLRenderer.h"
#include "engine/GLRendererDetail.h"
#include "engine/Log.h"

namespace engine {

using namespace gl_detail;

namespace {

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

uint32_t roundUp(uint32_t n, uint32_t step) { return (n + step - 1) / step * step; }

}  // namespace

int gl_detail::glFilter(TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; }

void gl_detail::drainGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void GLRenderer::releaseLater(int page, const AtlasSlot& slot) { releasedThisFrame_.push_back({page, slot}); }

GLRenderer::Source GLRenderer::pageSource(Upload& entry) {
    const Texture& t = *entry.texture;
    const uint32_t w = t.pixelsWide(), h = t.pixelsHigh();
    // Repeating strips keep a texture of their own; so do pictures too big to share a page.
    if (t.repeats() || pageSize_ < 2 * kPlaceStep || w > pageSize_ / 2 || h > pageSize_ / 2) return {};
    if (entry.page < 0 || entry.pageGeneration != t.generation()) {
        const uint32_t needW = roundUp(w + 2 * kPad, kPlaceStep), needH = roundUp(h + 2 * kPad, kPlaceStep);
        if (entry.page >= 0) {
            Page& page = pages_[size_t(entry.page)];
            const bool stays = page.minFilter == t.params().minFilter && page.magFilter == t.params().magFilter &&
                               entry.slot.width >= needW && entry.slot.height >= needH;
            if (stays) {
                // Quads already taken this frame show the old texels: they go to the GL first.
                if (entry.drawnInFrame == frame_) submitPending();
            } else {
                releaseLater(entry.page, entry.slot);
                entry.page = -1;
            }
        }
        if (entry.page < 0 && !placeOnPage(entry, needW, needH)) return {};
        writeToPage(entry);
    }
    const Page& page = pages_[size_t(entry.page)];
    const float size = float(pageSize_);
    return {page.name, entry.page, float(w) / size, float(h) / size, float(entry.slot.x + kPad) / size,
            float(entry.slot.y + kPad) / size};
}

bool GLRenderer::placeOnPage(Upload& entry, uint32_t width, uint32_t height) {
    const TexParams& params = entry.texture->params();
    auto tryPages = [&]() {
        for (size_t i = 0; i < pages_.size(); ++i) {
            Page& page = pages_[i];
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
    return tryPages() || (pages_.size() < kMaxPages && makePage(params) >= 0 && tryPages());
}

int GLRenderer::makePage(const TexParams& params) {
    Page page{0, params.minFilter, params.magFilter, AtlasPacker(pageSize_), {}};
    glGenTextures(1, &page.name);
    bindTexture(page.name);
    drainGLErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pageSize_), GLsizei(pageSize_), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        log("renderer: no room for a %ux%u texture page; pictures draw from their own textures",
            pageSize_, pageSize_);
        glDeleteTextures(1, &page.name);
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
    page.white = *page.packer.place(kWhitePatch, kWhitePatch);
    bindTexture(page.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(page.white.x), GLint(page.white.y), kWhitePatch, kWhitePatch,
                    GL_RGBA, GL_UNSIGNED_BYTE, white.data());
}

void GLRenderer::clearPages() {
    // What was taken from the pages so far goes to the GL before their places change hands.
    submitPending();
    for (auto& [texture, entry] : uploads_) entry.page = -1;
    releasedThisFrame_.clear();
    for (Page& page : pages_) {
        page.packer.clear();
        addWhitePatch(page);
    }
}

void GLRenderer::writeToPage(Upload& entry) {
    TimedSection timed("texture_upload");
    const Texture& t = *entry.texture;
    padWithEdges(t.data(), t.pixelsWide(), t.pixelsHigh(), kPad, scratch_);
    bindTexture(pages_[size_t(entry.page)].name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(entry.slot.x), GLint(entry.slot.y), GLsizei(t.pixelsWide() + 2 * kPad),
                    GLsizei(t.pixelsHigh() + 2 * kPad), GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    entry.pageGeneration = t.generation();
    ++uploadCount_;
}

GLRenderer::Source GLRenderer::ownSource(Upload& entry) {
    if (!entry.own || entry.ownGeneration != entry.texture->generation()) uploadOwn(entry);
    return {entry.own, -1, 1, 1, 0, 0};
}

void GLRenderer::uploadOwn(Upload& entry) {
    TimedSection timed("texture_upload");
    const Texture& texture = *entry.texture;
    // Quads already taken this frame may show its old texels: they go to the GL first.
    if (entry.own && entry.drawnInFrame == frame_) submitPending();
    if (!entry.own) glGenTextures(1, &entry.own);
    bindTexture(entry.own);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto w = static_cast<GLsizei>(texture.pixelsWide());
    const auto h = static_cast<GLsizei>(texture.pixelsHigh());
    // Earlier errors are not this upload's.
    drainGLErrors();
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

    entry.ownGeneration = texture.generation();
    texture.glName = entry.own;
    texture.glGeneration = entry.ownGeneration;
    ++uploadCount_;
}

void GLRenderer::sweepUnusedTextures() {
    unused_.clear();
    for (const auto& [texture, entry] : uploads_) {
        if (entry.texture->referenceCount() == 1) unused_.push_back({entry.order, texture});
    }
    if (unused_.empty()) return;
    // In the order they were first drawn, not the map's, which follows heap addresses: the
    // free places, and so the pages, come out the same in every run.
    std::sort(unused_.begin(), unused_.end());
    for (const auto& [order, texture] : unused_) {
        auto it = uploads_.find(texture);
        Upload& entry = it->second;
        if (entry.page >= 0) pages_[size_t(entry.page)].packer.release(entry.slot);
        if (entry.own) {
            glDeleteTextures(1, &entry.own);
            if (boundTexture_ == entry.own) boundTexture_ = 0;
            entry.texture->glName = 0;
        }
        uploads_.erase(it);
    }
    unused_.clear();
}

void GLRenderer::startScene() {
    // A scene's pictures start on clean pages rather than in the gaps the last one left,
    // where they would split over pages by what happened to be let go before. Each picture
    // is written again where it falls when it is next drawn.
    if (!pages_.empty()) clearPages();
}

}  // namespace engine
