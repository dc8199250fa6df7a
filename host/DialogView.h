#pragma once
// How a drawn dialog looks: a dimmed screen, a wooden panel, the title in the game's cream
// with its brown shadow, the message, and gold (primary) or brown buttons, all engine nodes
// drawn with the game's own bitmap fonts at the size the layout asks for.
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "host/DialogLayout.h"

namespace host {

class DialogView {
public:
    DialogView();

    // Text widths in the font drawn at that line height; a rough guess when no font loads,
    // so the layout still holds (the stderr line has the text).
    TextWidth textWidth();

    // Rebuilds the node for this layout; `pressed` is the button held down (-1 for none).
    void show(const DialogLayout& layout, int pressed);
    void hide();
    // What the director draws over the scene; empty while no dialog shows.
    engine::Node* node() const { return root_.get(); }

private:
    // The sharpest of the game's fonts for a line height: the smallest at least that tall.
    engine::BitmapFont* fontFor(float lineHeight);
    void addText(const std::string& text, float lineHeight, const engine::Vec2& centre, const engine::Color3B& color);

    engine::RefPtr<engine::Node> root_;
    std::vector<engine::RefPtr<engine::BitmapFont>> fonts_;  // by line height, smallest first
    bool fontsLoaded_ = false;  // tried once: a missing font is not looked for at every line
    std::vector<engine::PlacedGlyph> scratch_;
};

}  // namespace host
