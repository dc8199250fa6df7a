#pragma once
// Where the pieces of a drawn dialog go: its text broken into lines that fit, the panel, the
// title and the buttons, for any window from 480 x 320 to 2048 x 1536. Pure geometry over a
// measure of text width, so it is the same for the game's fonts and for a test's.
#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace host {

// The width of a line of text, in the caller's units.
using LineWidth = std::function<float(const std::string& line)>;

// Breaks `text` into lines no wider than `maxWidth`: at spaces where it can; inside a word
// (after a '/' or '-' where there is one) only when the word alone is too wide. The text's
// own line breaks stay, and a paragraph's leading spaces indent each of its lines.
std::vector<std::string> wrapText(const std::string& text, float maxWidth, const LineWidth& width);

// The same by character count (a native box, which does not wrap by itself), lines joined
// with '\n'.
std::string wrapColumns(const std::string& text, size_t columns);

// The width of a text at a given line height, in window pixels.
using TextWidth = std::function<float(const std::string& text, float lineHeight)>;

struct DialogButton {
    std::string label;
    engine::Rect box;  // window pixels, origin bottom-left
    bool primary = false;  // the one Return presses
};

struct DialogLayout {
    engine::Size window;
    engine::Rect panel;
    float titleSize = 0, textSize = 0, buttonTextSize = 0;  // line heights in pixels
    float scale = 1;  // the design scale: window pixels per point of a 480 x 320 design
    std::vector<std::string> titleLines, lines;
    std::vector<float> titleY, lineY;  // each line's centre
    std::vector<DialogButton> buttons;

    // The button under a point (window pixels, origin bottom-left); -1 for none.
    int buttonAt(const engine::Vec2& p) const;
};

// `buttons` from left to right; the last one is the primary. A message too long for the
// window is set smaller, down to a legible least, and then cut with "...".
DialogLayout layoutDialog(engine::Size window, const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, const TextWidth& width);

}  // namespace host
