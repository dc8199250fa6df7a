#pragma once
// Text drawn from a bitmap font. The glyphs are drawn by the label itself (not child nodes),
// so the label's own children are free for the game. Colour tints the glyphs.
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class BitmapLabel : public Node {
public:
    // A missing or unusable font gives an empty label of size (0, 0) and a log line.
    static BitmapLabel* create(const std::string& text, const std::string& fntName);
    BitmapLabel();
    using Node::init;
    bool init(const std::string& text, const std::string& fntName);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    BitmapFont* font() const { return font_.get(); }
    const std::string& fontName() const { return fontName_; }
    size_t glyphCount() const { return glyphs_.size(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    void relayout();

    std::string text_;
    std::string fontName_;
    RefPtr<BitmapFont> font_;
    std::vector<PlacedGlyph> glyphs_;
    TexturedQuad quad_;
};

}  // namespace engine
