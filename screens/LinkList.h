#pragma once
// The tappable list of the credits and disclaimers screens: entries of up to three text
// lines, each opening a web page.
#include <array>
#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Node;
}
class SlidingMenuGrid;

struct LinkEntry {
    std::array<std::string, 3> lines;
    std::string url;
};

// How far above the entry's bottom edge each line sits, in design points.
using LineRises = std::array<float, 3>;

// Menu music, the sky (haze band at z 1), the title and the back arrow of a link screen.
void addLinkScreenFrame(engine::Node* screen, SkyLayers& sky, const char* title,
                        const engine::MenuItem::Callback& onBack);

// One invisible item per entry (tag = its index, 700s x 60s) with its lines, in a vertical
// list at (60s, H - 108s), added to `screen` at z 0.
SlidingMenuGrid* addLinkList(engine::Node* screen, const std::vector<LinkEntry>& entries,
                             const LineRises& rises, const engine::MenuItem::Callback& onEntry);

// Opens the page of the entry the tapped item stands for; an unknown one is logged.
void openLinkEntry(const engine::Ref* sender, const std::vector<LinkEntry>& entries);
