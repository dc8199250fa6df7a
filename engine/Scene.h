#pragma once
// The root of what the director shows; window-sized and layer-like.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    bool ignoresAnchorForPosition() const override { return true; }
    // Tells the renderer which scene it draws, then draws the tree.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Different for every scene made in this process (an address may be reused).
    unsigned long serial() const { return serial_; }

private:
    unsigned long serial_ = nextSerial();
    static unsigned long nextSerial();
};

}  // namespace engine
