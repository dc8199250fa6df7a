#include "host/DialogLayout.h"

#include <algorithm>

namespace host {

namespace {

// The design's sizes, in points of a 480 x 320 window.
constexpr float kMargin = 12, kMaxPanelWidth = 420, kPad = 16, kGap = 10, kButtonGap = 20;
constexpr float kTitleSize = 22, kTextSize = 16, kLeastTextSize = 11, kButtonTextSize = 18;
constexpr float kButtonHeight = 34, kLeastButtonWidth = 100, kButtonPad = 32;
constexpr float kLineAdvance = 1.2f;
constexpr size_t kTitleLines = 2;

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `word` (after `indent`) that fits, ending after a '/' or '-' when
// one is there; at least one character, so a window too narrow for any still progresses.
size_t fittingPrefix(const std::string& indent, const std::string& word, float maxWidth, const LineWidth& width) {
    size_t fit = 0;
    for (size_t i = 1; i <= word.size(); ++i) {
        if (i < word.size() && continuation(word[i])) continue;
        if (width(indent + word.substr(0, i)) > maxWidth) break;
        fit = i;
    }
    if (fit == 0) {
        fit = 1;
        while (fit < word.size() && continuation(word[fit])) ++fit;
        return fit;
    }
    const size_t mark = word.find_last_of("/-", fit - 1);
    return mark != std::string::npos && mark > 0 && fit < word.size() ? mark + 1 : fit;
}

void wrapParagraph(const std::string& paragraph, float maxWidth, const LineWidth& width,
                   std::vector<std::string>& out) {
    const size_t start = paragraph.find_first_not_of(' ');
    if (start == std::string::npos) {
        out.push_back("");
        return;
    }
    const std::string indent = paragraph.substr(0, start);
    std::string line = indent;
    size_t at = start;
    while (at < paragraph.size()) {
        const size_t end = std::min(paragraph.find(' ', at), paragraph.size());
        std::string word = paragraph.substr(at, end - at);
        at = paragraph.find_first_not_of(' ', end);
        if (at == std::string::npos) at = paragraph.size();
        if (word.empty()) continue;
        const bool fresh = line.size() == indent.size();
        const std::string joined = fresh ? line + word : line + " " + word;
        if (width(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        if (!fresh) out.push_back(line);
        while (width(indent + word) > maxWidth && word.size() > 1) {
            const size_t cut = fittingPrefix(indent, word, maxWidth, width);
            if (cut >= word.size()) break;
            out.push_back(indent + word.substr(0, cut));
            word = word.substr(cut);
        }
        line = indent + word;
    }
    out.push_back(line);
}

// Cuts `lines` to `most`, the last kept one ending in "..." within `maxWidth`.
void cutTo(std::vector<std::string>& lines, size_t most, float maxWidth, const LineWidth& width) {
    if (lines.size() <= most || most == 0) return;
    lines.resize(most);
    std::string& last = lines.back();
    while (!last.empty() && width(last + "...") > maxWidth) {
        last.pop_back();
        while (!last.empty() && continuation(last.back())) last.pop_back();
    }
    last += "...";
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, float maxWidth, const LineWidth& width) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        std::string paragraph = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        wrapParagraph(paragraph, maxWidth, width, out);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    // A text ending in a line break gives no empty last line.
    while (out.size() > 1 && out.back().empty()) out.pop_back();
    return out;
}

std::string wrapColumns(const std::string& text, size_t columns) {
    const LineWidth count = [](const std::string& line) {
        return static_cast<float>(std::count_if(line.begin(), line.end(), [](char c) { return !continuation(c); }));
    };
    std::string joined;
    for (const std::string& line : wrapText(text, static_cast<float>(columns), count)) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return joined;
}

int DialogLayout::buttonAt(const engine::Vec2& p) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].box.containsPoint(p)) return static_cast<int>(i);
    }
    return -1;
}

DialogLayout layoutDialog(engine::Size window, const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, const TextWidth& width) {
    DialogLayout d;
    d.window = window;
    const float s = std::max(0.5f, std::min(window.width / 480.f, window.height / 320.f));
    d.scale = s;
    const float panelW = std::max(1.f, std::min(window.width - 2 * kMargin * s, kMaxPanelWidth * s));
    const float textW = std::max(1.f, panelW - 2 * kPad * s);
    const float maxH = window.height - 2 * kMargin * s;

    d.titleSize = kTitleSize * s;
    d.buttonTextSize = kButtonTextSize * s;
    const LineWidth titleWidth = [&](const std::string& t) { return width(t, d.titleSize); };
    d.titleLines = title.empty() ? std::vector<std::string>{} : wrapText(title, textW, titleWidth);
    cutTo(d.titleLines, kTitleLines, textW, titleWidth);
    const float titleBlock = static_cast<float>(d.titleLines.size()) * d.titleSize * kLineAdvance;
    const float fixed = 2 * kPad * s + titleBlock + (d.titleLines.empty() ? 0 : kGap * s) + kGap * 1.6f * s +
                        kButtonHeight * s;

    // The largest text size, from the design's down to the least, at which the message fits.
    for (float size = kTextSize * s;; size *= 0.9f) {
        const bool least = size <= kLeastTextSize * s;
        if (least) size = kLeastTextSize * s;
        d.textSize = size;
        const LineWidth textWidth = [&](const std::string& t) { return width(t, size); };
        d.lines = wrapText(message, textW, textWidth);
        const float room = maxH - fixed;
        const size_t fits = room > 0 ? static_cast<size_t>(room / (size * kLineAdvance)) : 0;
        if (d.lines.size() <= fits) break;
        if (least) {
            cutTo(d.lines, std::max<size_t>(fits, 1), textW, textWidth);
            break;
        }
    }
    const float advance = d.textSize * kLineAdvance;
    const float panelH = std::min(std::max(maxH, fixed), fixed + static_cast<float>(d.lines.size()) * advance);
    d.panel = engine::Rect((window.width - panelW) / 2, (window.height - panelH) / 2, panelW, panelH);

    float y = d.panel.maxY() - kPad * s;
    for (size_t i = 0; i < d.titleLines.size(); ++i, y -= d.titleSize * kLineAdvance) {
        d.titleY.push_back(y - d.titleSize * kLineAdvance / 2);
    }
    if (!d.titleLines.empty()) y -= kGap * s;
    for (size_t i = 0; i < d.lines.size(); ++i, y -= advance) d.lineY.push_back(y - advance / 2);

    float rowWidth = 0;
    std::vector<float> widths;
    for (const std::string& label : buttons) {
        widths.push_back(std::max(kLeastButtonWidth * s, width(label, d.buttonTextSize) + kButtonPad * s));
        rowWidth += widths.back();
    }
    rowWidth += kButtonGap * s * static_cast<float>(buttons.empty() ? 0 : buttons.size() - 1);
    float x = d.panel.midX() - rowWidth / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        d.buttons.push_back({buttons[i], engine::Rect(x, d.panel.minY() + kPad * s, widths[i], kButtonHeight * s),
                             i + 1 == buttons.size()});
        x += widths[i] + kButtonGap * s;
    }
    return d;
}

}  // namespace host
