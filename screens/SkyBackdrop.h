#pragma once
// The daytime sky behind the side screens: four vertical gradients from deep blue at the
// top to almost white at the bottom.
#include <array>

namespace engine {
class GradientLayer;
class Node;
}  // namespace engine

using SkyLayers = std::array<engine::GradientLayer*, 4>;

// Adds the four bands to `screenLayer` (top band first) at z 0, except the haze band over
// the top band, which goes at `hazeZ`. Reads the window size itself.
SkyLayers addSkyBackdrop(engine::Node* screenLayer, int hazeZ);
