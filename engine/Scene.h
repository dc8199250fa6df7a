#pragma once
// The root of what the director shows; window-sized and layer-like.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    bool ignoresAnchorForPosition() const override { return true; }
};

}  // namespace engine
