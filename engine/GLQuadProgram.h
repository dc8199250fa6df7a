#pragma once
// The one shader program the GL renderer draws every quad with: a position in window pixels
// scaled to clip space (and its depth), a texture coordinate and a vertex colour that
// multiplies the texel.
namespace engine {

struct GLQuadProgram {
    unsigned name = 0;
    int positionAttr = -1, texCoordAttr = -1, colorAttr = -1;
    int scaleUniform = -1, samplerUniform = -1;
};

// Compiles and links the program in the current context. False, with a log line and
// nothing left behind, when the GL refuses either shader or the link.
bool buildQuadProgram(GLQuadProgram& out);

}  // namespace engine
