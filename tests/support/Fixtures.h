#pragma once
// Media fixtures for tests: PNG bytes in any colour form, a temporary asset root holding
// pictures, sheets and fonts, and a log recorder.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Types.h"
#include "tests/support/Headless.h"

namespace engine::test {

enum class PngForm { Rgba, Rgb, Palette, Gray, GrayAlpha, Rgba16, Gray1 };

struct PngOptions {
    PngForm form = PngForm::Rgba;
    bool interlaced = false;
};

// width × height RGBA8 pixels (rows top to bottom) as PNG bytes of the given form. Forms
// without alpha drop it; gray forms take the red channel; Gray1 thresholds it at 128.
std::string encodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                      PngOptions options = {});
std::vector<uint8_t> solidPixels(uint32_t width, uint32_t height, Color4B color);
// Every pixel different: r = x, g = y, b = x ^ y, a = 255 − x.
std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height);

// A fresh temporary folder made the asset root (which clears the media caches); the
// enclosing tree's root (or the default) comes back, and the folder goes, when this ends.
class AssetTree {
public:
    AssetTree();
    ~AssetTree();
    AssetTree(const AssetTree&) = delete;
    AssetTree& operator=(const AssetTree&) = delete;

    const std::string& root() const { return root_; }
    // Writes bytes at root/name (folders made); returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string writePng(const std::string& name, uint32_t width, uint32_t height,
                         Color4B fill = {255, 255, 255, 255}) const;

    struct Frame {
        Frame(std::string name_, Rect rect_, bool rotated_ = false, Vec2 offset_ = {}, Size sourceSize_ = {})
            : name(std::move(name_)), rect(rect_), rotated(rotated_), offset(offset_), sourceSize(sourceSize_) {}
        std::string name;
        Rect rect;  // texels, origin top-left
        bool rotated = false;
        Vec2 offset;
        Size sourceSize;  // 0 × 0: the rect's size
    };
    // A sheet property list in the packers' format; writes the texture too unless its
    // size is 0 × 0.
    void writeSheet(const std::string& plist, const std::string& textureName, uint32_t textureWidth,
                    uint32_t textureHeight, const std::vector<Frame>& frames) const;

private:
    std::string root_;
};

// Records log lines while alive.
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// A headless test with its own asset root and a running scene to add nodes to.
class MediaTest : public HeadlessTest {
protected:
    void SetUp() override;
    // Steps one frame and returns its textured quads in draw order.
    std::vector<TexturedQuad> drawn(float dt = Headless::kFrame);

    AssetTree assets;
    Scene* scene = nullptr;
};

// Deterministic random byte strings for the readers' robustness tests.
std::vector<std::string> randomByteStrings(size_t count, size_t maxLength, uint32_t seed);
// Copies of `valid` with a few bytes changed, cut short or repeated.
std::vector<std::string> mutations(const std::string& valid, size_t count, uint32_t seed);

}  // namespace engine::test
