#pragma once
// The screen of the credits and the disclaimers: a title, the back arrow and a tappable list
// of entries of up to three text lines, each opening a web page. The two screens differ only
// in their page of data.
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

// What one such screen shows: its title, its entries in list order and their line rises.
struct WebLinkPage {
    const char* title;
    std::vector<LinkEntry> entries;
    LineRises rises;
};

class WebLinkScreen : public engine::Layer {
public:
    explicit WebLinkScreen(const WebLinkPage& page) : page_(page) {}

    // Menu music, the sky (haze band at z 1), the title, the back arrow and the list.
    bool init() override;
    const WebLinkPage& page() const { return page_; }

    // Back to the adventure menu.
    void onBack(engine::Ref* sender);
    // Opens the page of the entry the tapped item stands for; an unknown one is logged.
    void onEntry(engine::Ref* sender);

    SkyLayers skyLayers{};
    SlidingMenuGrid* entryGrid = nullptr;

private:
    // One invisible item per entry (tag = its index, 700s x 60s) with its lines, in a
    // vertical list at (60s, H - 108s) at z 0; a tap calls `onEntry`.
    void addList();

    const WebLinkPage& page_;
};
