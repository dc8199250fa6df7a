/*
 * Lays the text out whenever it is set and keeps the resulting glyph boxes, so drawing only tints,
 * transforms and submits them. The font must be loaded before the first layout, because without
 * one the label clears its glyphs and takes zero size.
 */
#include "engine/BitmapLabel.h"

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TexturedQuadBuilder.h"

namespace engine {

BitmapLabel::BitmapLabel() { setAnchorPoint({0.5f, 0.5f}); }

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fntName) {
    return createWith<BitmapLabel>(text, fntName);
}

bool BitmapLabel::init(const std::string& text, const std::string& fntName) {
    if (!Node::init()) return false;
    fontName_ = fntName;
    font_ = BitmapFont::load(fntName);
    if (!font_) log("label: no font \"%s\"; the label stays empty", fntName.c_str());
    setString(text);
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void BitmapLabel::relayout() {
    if (!font_) {
        glyphs_.clear();
        setContentSize({0, 0});
        return;
    }
    Size texels = font_->layout(text_, glyphs_);
    // With a content scale of 2, a glyph box 40 texels wide becomes 20 units; g.texels stays in
    // texels because it addresses the page.
    float csf = contentScale();
    // Glyph boxes go to node units once, so drawing only transforms them.
    for (auto& g : glyphs_)
        g.box = Rect(g.box.origin.x / csf, g.box.origin.y / csf, g.box.size.width / csf,
                     g.box.size.height / csf);
    setContentSize({texels.width / csf, texels.height / csf});
}

void BitmapLabel::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (glyphs_.empty()) return;
    Color4B color = tintColor(this->color(), opacity());
    for (const auto& g : glyphs_) {
        // One quad is refilled for each glyph, so the renderer must be done with it when the call
        // returns.
        buildTexturedQuad(quad_, toWorld, g.box, g.page, g.texels, false, false, color);
        renderer.drawTexturedQuad(quad_);
    }
}

}  // namespace engine
