#include "host/DialogView.h"

#include <algorithm>
#include <cmath>

#include "engine/BitmapLabel.h"
#include "engine/Layer.h"
#include "engine/Texture.h"

namespace host {

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;

// The game's sign-board colours.
constexpr Color4B kDim{0, 0, 0, 120}, kShadow{0, 0, 0, 90}, kBorder{70, 40, 10, 255};
constexpr Color4B kWoodTop{150, 98, 50, 255}, kWoodBottom{104, 64, 30, 255}, kWoodEdge{188, 134, 72, 255};
constexpr Color4B kGoldTop{252, 210, 100, 255}, kGoldBottom{214, 148, 48, 255};
constexpr Color4B kBrownTop{170, 114, 62, 255}, kBrownBottom{124, 80, 40, 255};
constexpr Color3B kCream{255, 235, 145}, kDarkBrown{70, 40, 10}, kText{255, 250, 236};
// The fonts the asset root has ("Fonts/2.fnt" was never made).
constexpr int kFontNumbers[] = {1, 3, 4, 5, 6, 7, 8};

Color4B mix(const Color4B& a, const Color4B& b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5f); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color4B darker(const Color4B& c) { return mix(c, {0, 0, 0, c.a}, 0.25f); }

void addLayer(engine::Node* parent, const Rect& r, const Color4B& top, const Color4B& bottom) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    engine::ColorLayer* layer = top == bottom ? engine::ColorLayer::create(top, r.size.width, r.size.height)
                                              : engine::GradientLayer::create(top, bottom);
    layer->setContentSize(r.size);
    layer->setPosition(r.origin);
    parent->addChild(layer);
}

// A rectangle with rounded corners of radius `corner`, drawn as horizontal bands: the full
// width in the middle, and a few steps at the top and bottom that follow the quarter
// circles. Each band's gradient ends are taken where it stands in the whole.
void addRounded(engine::Node* parent, const Rect& r, float corner, const Color4B& top, const Color4B& bottom) {
    constexpr int kSteps = 4;
    const float c = std::min({corner, r.size.width / 2, r.size.height / 2});
    const float h = r.size.height;
    auto band = [&](float y0, float y1, float inset) {
        const Color4B bandTop = mix(top, bottom, (r.maxY() - y1) / h), bandBottom = mix(top, bottom, (r.maxY() - y0) / h);
        addLayer(parent, Rect(r.minX() + inset, y0, r.size.width - 2 * inset, y1 - y0), bandTop, bandBottom);
    };
    band(r.minY() + c, r.maxY() - c, 0);
    const float step = c / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const float d = c - (static_cast<float>(i) + 0.5f) * step;
        const float inset = c - std::sqrt(std::max(0.f, c * c - d * d));
        const float outer = static_cast<float>(i) * step;
        band(r.maxY() - outer - step, r.maxY() - outer, inset);
        band(r.minY() + outer, r.minY() + outer + step, inset);
    }
}

// A bordered, rounded box: border, then the fill inset by `border`.
void addBox(engine::Node* parent, const Rect& r, float border, const Color4B& top, const Color4B& bottom) {
    addRounded(parent, r, 3 * border, kBorder, kBorder);
    const Rect inner(r.minX() + border, r.minY() + border, r.size.width - 2 * border, r.size.height - 2 * border);
    addRounded(parent, inner, 2 * border, top, bottom);
}

}  // namespace

DialogView::DialogView() : root_(engine::Node::create()) {}

engine::BitmapFont* DialogView::fontFor(float lineHeight) {
    if (!fontsLoaded_) {
        fontsLoaded_ = true;
        for (int n : kFontNumbers) {
            if (engine::BitmapFont* f = engine::BitmapFont::load("Fonts/" + std::to_string(n) + ".fnt")) {
                fonts_.emplace_back(f);
            }
        }
        std::sort(fonts_.begin(), fonts_.end(),
                  [](const auto& a, const auto& b) { return a->lineHeight() < b->lineHeight(); });
    }
    for (const auto& f : fonts_) {
        if (static_cast<float>(f->lineHeight()) >= lineHeight) return f.get();
    }
    return fonts_.empty() ? nullptr : fonts_.back().get();
}

TextWidth DialogView::textWidth() {
    return [this](const std::string& text, float lineHeight) {
        engine::BitmapFont* font = fontFor(lineHeight);
        if (!font || font->lineHeight() <= 0) return 0.55f * lineHeight * static_cast<float>(text.size());
        const engine::Size texels = font->layout(text, scratch_);
        return texels.width * lineHeight / static_cast<float>(font->lineHeight());
    };
}

void DialogView::addText(const std::string& text, float lineHeight, const engine::Vec2& centre,
                         const Color3B& color) {
    engine::BitmapFont* font = fontFor(lineHeight);
    if (!font || text.empty()) return;
    engine::BitmapLabel* label = engine::BitmapLabel::create(text, font->name());
    // Node units are window pixels here; the label's own size is texels over the content scale.
    label->setScale(lineHeight * engine::contentScale() / static_cast<float>(font->lineHeight()));
    label->setColor(color);
    label->setPosition(centre);
    root_->addChild(label);
}

void DialogView::show(const DialogLayout& d, int pressed) {
    root_->removeAllChildren();
    const float s = d.scale;
    addLayer(root_.get(), Rect(0, 0, d.window.width, d.window.height), kDim, kDim);
    const float border = std::max(2.f, 3 * s);
    addRounded(root_.get(), Rect(d.panel.minX() + 4 * s, d.panel.minY() - 4 * s, d.panel.size.width, d.panel.size.height),
               3 * border, kShadow, kShadow);
    addBox(root_.get(), d.panel, border, kWoodTop, kWoodBottom);
    // A lighter edge under the top border, as on the game's sign boards.
    addLayer(root_.get(), Rect(d.panel.minX() + 3 * border, d.panel.maxY() - 2 * border, d.panel.size.width - 6 * border,
                               std::max(1.f, s)),
             kWoodEdge, kWoodEdge);

    const float shadowOffset = std::max(1.f, 1.5f * s);
    for (size_t i = 0; i < d.titleLines.size(); ++i) {
        addText(d.titleLines[i], d.titleSize, {d.panel.midX() + shadowOffset, d.titleY[i] - shadowOffset}, kDarkBrown);
        addText(d.titleLines[i], d.titleSize, {d.panel.midX(), d.titleY[i]}, kCream);
    }
    for (size_t i = 0; i < d.lines.size(); ++i) addText(d.lines[i], d.textSize, {d.panel.midX(), d.lineY[i]}, kText);
    for (size_t i = 0; i < d.buttons.size(); ++i) {
        const DialogButton& b = d.buttons[i];
        Color4B top = b.primary ? kGoldTop : kBrownTop, bottom = b.primary ? kGoldBottom : kBrownBottom;
        if (static_cast<int>(i) == pressed) {
            top = darker(top);
            bottom = darker(bottom);
        }
        addBox(root_.get(), b.box, border, top, bottom);
        addText(b.label, d.buttonTextSize, {b.box.midX(), b.box.midY()}, b.primary ? kDarkBrown : kCream);
    }
}

void DialogView::hide() { root_->removeAllChildren(); }

}  // namespace host
