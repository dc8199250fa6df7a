#pragma once
// The drawable: its size in pixels. The host puts it over a window; headless it has no surface.
#include "engine/Types.h"

namespace engine {

class View {
public:
    static View& shared();
    void setFrameSize(float width, float height) { frameSize_ = {width, height}; }
    const Size& frameSize() const { return frameSize_; }

private:
    Size frameSize_{480, 320};
};

}  // namespace engine
