#pragma once
// A decoded picture kept in memory (RGBA8, straight alpha) plus the sampling parameters the
// GL renderer applies when it uploads it. Rows run top to bottom, so texture coordinate
// (0, 0) is the picture's top-left corner and v grows downwards.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class TexFilter { Linear, Nearest };
enum class TexWrap { Clamp, Repeat };

struct TexParams {
    TexFilter minFilter = TexFilter::Linear;
    TexFilter magFilter = TexFilter::Linear;
    TexWrap wrapS = TexWrap::Clamp;
    TexWrap wrapT = TexWrap::Clamp;
    bool operator==(const TexParams&) const = default;
    // Linear filtering, repeating both ways: for strips tiled from one picture.
    static TexParams linearRepeat() {
        return {TexFilter::Linear, TexFilter::Linear, TexWrap::Repeat, TexWrap::Repeat};
    }
};

// The director's content scale factor (texels per node unit); 1 when unset or invalid.
float contentScale();

class Texture : public Ref {
public:
    // Decodes PNG bytes; null (and `error` filled) when they are not a usable picture.
    // Autoreleased.
    static Texture* createFromPng(const std::string& name, const uint8_t* bytes, size_t size,
                                  std::string* error = nullptr);
    // The same, but only the file's structure is checked now (null when it is not whole);
    // the pixels are decoded on a worker and waited for when first asked for. A file that
    // then still fails to decode is logged and has no pixels.
    static Texture* createDecodingLater(const std::string& name, std::vector<uint8_t> bytes,
                                        std::string* error = nullptr);
    // Takes width × height RGBA8 pixels (system-font text). Autoreleased; null on a size mismatch.
    static Texture* createFromPixels(const std::string& name, uint32_t width, uint32_t height,
                                     std::vector<uint8_t> rgba);

    const std::string& name() const { return name_; }
    uint32_t pixelsWide() const { return width_; }
    uint32_t pixelsHigh() const { return height_; }
    const uint8_t* data() const {
        settle();
        return pixels_.data();
    }
    size_t dataSize() const {
        settle();
        return pixels_.size();
    }
    // Texel size ÷ the content scale factor, in node units.
    Size contentSize() const;

    const TexParams& params() const { return params_; }
    void setParams(const TexParams& params) { params_ = params; ++generation_; }
    void setAntiAliased(bool on);
    bool repeats() const { return params_.wrapS == TexWrap::Repeat || params_.wrapT == TexWrap::Repeat; }

    // Bumped whenever the pixels or parameters change; the renderer re-uploads on a change.
    unsigned generation() const { return generation_; }
    // The renderer's handle for the uploaded copy (0 = not uploaded). Owned by the renderer.
    mutable unsigned glName = 0;
    mutable unsigned glGeneration = 0;

    // Swaps in new pixels (a reload); keeps the parameters.
    void replacePixels(uint32_t width, uint32_t height, std::vector<uint8_t> rgba);

private:
    // Takes the decoded pixels, waiting for them if need be.
    void settle() const {
        if (pending_.valid()) takeDecoded();
    }
    void takeDecoded() const;

    std::string name_;
    uint32_t width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable std::future<DecodedPicture> pending_;
    TexParams params_;
    unsigned generation_ = 1;
};

}  // namespace engine
