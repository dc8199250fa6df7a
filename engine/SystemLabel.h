#pragma once
// Text rendered with a TrueType font into a texture (SDL2_ttf; no video needed). The font
// names the game uses map to the bundled Liberation faces, which share their metrics.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class SystemLabel : public Node {
public:
    // Sizes are node units (pixels). When no font file opens, the label keeps estimated
    // metrics (0.6 × size per character, size high), logs once and draws nothing.
    static SystemLabel* create(const std::string& text, const std::string& fontName, float size);
    SystemLabel();
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float size);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return size_; }
    Texture* texture() const { return texture_.get(); }
    bool hasFont() const { return hasFont_; }

    // "Arial-BoldMT" → LiberationSans-Bold.ttf; "Helvetica" and any other → Regular.
    static std::string fontFileFor(const std::string& fontName);
    // "Fonts/ttf/<file>" under the asset root, else the system's Liberation folder;
    // "" when neither exists.
    static std::string fontPathFor(const std::string& fontName);

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    void render();

    std::string text_;
    std::string fontName_;
    float size_ = 0;
    bool hasFont_ = false;
    RefPtr<Texture> texture_;
    TexturedQuad quad_;
};

}  // namespace engine
