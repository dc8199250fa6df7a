#pragma once
// The credits and disclaimers screens: a title, the back arrow and a tappable list of
// entries of up to three text lines, each opening a web page.
#include <array>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Ref;
}
class SlidingMenuGrid;

struct LinkEntry {
    std::array<std::string, 3> lines;
    std::string url;
};

// How far above the entry's bottom edge each line sits, in design points.
using LineRises = std::array<float, 3>;

class LinkScreen : public engine::Layer {
public:
    // Back to the adventure menu.
    void onBack(engine::Ref* sender);

    SkyLayers skyLayers{};
    SlidingMenuGrid* entryGrid = nullptr;

protected:
    // Menu music, the sky (haze band at z 1), the title and the back arrow.
    bool initFrame(const char* title);
    // One invisible item per entry (tag = its index, 700s x 60s) with its lines, in a
    // vertical list at (60s, H - 108s) at z 0; a tap calls `onEntry`.
    void addList(const std::vector<LinkEntry>& entries, const LineRises& rises,
                 const engine::MenuItem::Callback& onEntry);
    // Opens the page of the entry the tapped item stands for; an unknown one is logged.
    static void openEntry(const engine::Ref* sender, const std::vector<LinkEntry>& entries);
};
