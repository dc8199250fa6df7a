// The GL renderer's depth path, where the framebuffer has a depth buffer. Every quad of a
// frame is a step nearer than the one before. Opaque quads are drawn first, nearest first,
// with the depth test and writes on, so a pixel an opaque quad covers is filled once, by the
// last quad drawn there; the blended quads follow in their order, each kept only where no
// opaque quad drawn after it lies. The pixels are those of drawing everything in order.
#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/GLRenderer.h"
#include "engine/GLRendererDetail.h"

namespace engine {

using namespace gl_detail;

namespace {

// Quads a frame may have on this path: each needs a depth of its own in a 16-bit buffer. The
// quads pending at once stay within 16-bit indices as well.
constexpr size_t kDepthSteps = 16384;

}  // namespace

void GLRenderer::addDepthQuad(unsigned texture, int page, Blend blend, const Vertex quad[4]) {
    if (frameQuads_ + 1 >= kDepthSteps) {
        // No depth left: what is pending goes to the GL, and the rest of the frame is drawn
        // in order, over it.
        submitPending();
        depth_ = false;
        return addQuad(texture, page, blend, quad);
    }
    const float z = 1.f - 2.f * float(frameQuads_ + 1) / float(kDepthSteps);
    ++frameQuads_;
    long index = -1;
    if (blend == Blend::Opaque) {
        for (size_t b = 0; b < batches_.size() && index < 0; ++b) {
            if (batches_[b].group && batches_[b].texture == texture) index = long(b);
        }
        if (index < 0) {
            batches_.push_back({texture, page, blend, 0, 0, true});
            index = long(batches_.size() - 1);
        }
    } else {
        const Batch* last = lastRun();
        if (!last || last->texture != texture || last->blend != blend) {
            batches_.push_back({texture, page, blend, 0, 0, false});
            lastRun_ = long(batches_.size() - 1);
        }
        index = lastRun_;
    }
    ++batches_[size_t(index)].quads;
    quadBatch_.push_back(uint32_t(index));
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(quad[i]);
        vertices_.back().z = z;
    }
}

void GLRenderer::submitWithDepth() {
    // Each batch's quads take a stretch of the indices: a blended run's in their order, a
    // group's from the nearest back.
    cursor_.assign(batches_.size(), 0);
    size_t first = 0;
    for (size_t b = 0; b < batches_.size(); ++b) {
        batches_[b].firstQuad = first;
        first += batches_[b].quads;
        cursor_[b] = batches_[b].group ? first - 1 : batches_[b].firstQuad;
    }
    indices_.resize(first * 6);
    for (size_t q = 0; q < quadBatch_.size(); ++q) {
        const size_t b = quadBatch_[q];
        const size_t slot = batches_[b].group ? cursor_[b]-- : cursor_[b]++;
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t six[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
        for (int i = 0; i < 6; ++i) indices_[slot * 6 + size_t(i)] = six[i];
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto attribute = [&](int location, int size, GLenum type, GLboolean normalised, size_t offset) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalised, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(program_.positionAttr, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
    attribute(program_.texCoordAttr, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
    attribute(program_.colorAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, r));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const auto drawBatch = [&](const Batch& batch) {
        applyBlend(batch.blend);
        if (batch.texture != boundTexture_) ++stats_.textureBinds;
        bindTexture(batch.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(batch.firstQuad * 6 * sizeof(uint16_t)));
        ++stats_.drawCalls;
    };
    // The groups made last hold the nearest quads more often: they go first.
    glDepthMask(GL_TRUE);
    for (size_t b = batches_.size(); b-- > 0;) {
        if (batches_[b].group) drawBatch(batches_[b]);
    }
    glDepthMask(GL_FALSE);
    for (const Batch& batch : batches_) {
        if (!batch.group) drawBatch(batch);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    vertices_.clear();
    batches_.clear();
    quadBatch_.clear();
    lastRun_ = -1;
}

}  // namespace engine
