// The GL renderer's batches: quads gathered into runs of one texture and one blend, and
// sent to the GL as one vertex upload and a draw call per run when the frame ends.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/GLRenderer.h"
#include "engine/GLRendererDetail.h"

namespace engine {

using namespace gl_detail;

void GLRenderer::applyBlend(Blend blend) {
    if (blendKnown_ && blend == currentBlend_) return;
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

void GLRenderer::bindTexture(unsigned name) {
    if (name == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

const GLRenderer::Batch* GLRenderer::lastRun() const {
    if (depth_) return lastRun_ >= 0 ? &batches_[size_t(lastRun_)] : nullptr;
    return batches_.empty() ? nullptr : &batches_.back();
}

void GLRenderer::addQuad(unsigned texture, int page, Blend blend, const Vertex quad[4]) {
    if (depth_) return addDepthQuad(texture, page, blend, quad);
    const size_t quadIndex = vertices_.size() / 4;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
        batches_.push_back({texture, page, blend, quadIndex, 0});
    }
    ++batches_.back().quads;
    vertices_.insert(vertices_.end(), quad, quad + 4);
}

void GLRenderer::submitPending() {
    if (vertices_.empty() || !program_.name) {
        vertices_.clear();
        batches_.clear();
        quadBatch_.clear();
        lastRun_ = -1;
        return;
    }
    if (depth_) return submitWithDepth();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(static_cast<GLuint>(program_.positionAttr));
    glEnableVertexAttribArray(static_cast<GLuint>(program_.texCoordAttr));
    glEnableVertexAttribArray(static_cast<GLuint>(program_.colorAttr));
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    for (const Batch& batch : batches_) {
        applyBlend(batch.blend);
        if (batch.texture != boundTexture_) ++stats_.textureBinds;
        bindTexture(batch.texture);
        for (size_t done = 0; done < batch.quads; done += kMaxQuads) {
            // The shared indices count from 0, so the attributes start at the run's first vertex.
            const size_t first = (batch.firstQuad + done) * 4 * sizeof(Vertex);
            const auto* base = reinterpret_cast<const char*>(first);
            glVertexAttribPointer(static_cast<GLuint>(program_.positionAttr), 3, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(Vertex, x));
            glVertexAttribPointer(static_cast<GLuint>(program_.texCoordAttr), 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(Vertex, u));
            glVertexAttribPointer(static_cast<GLuint>(program_.colorAttr), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(Vertex, r));
            const size_t quads = std::min(kMaxQuads, batch.quads - done);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats_.drawCalls;
        }
    }
    vertices_.clear();
    batches_.clear();
}

}  // namespace engine
