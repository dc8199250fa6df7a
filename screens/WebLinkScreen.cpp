#include "screens/WebLinkScreen.h"

#include "engine/Array.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "frontend/ScreenKit.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "platform/MessageBox.h"
#include "state/GameData.h"

bool WebLinkScreen::init() {
    if (!Layer::init()) return false;
    startMenuMusic();
    skyLayers = addSkyBackdrop(this, 1);
    const engine::Size win = engine::Director::instance().windowSize();
    addDropShadowTitle(this, page_.title, eFontLarge, {win.width / 2, win.height - 28 * GameData.Scale}, 1);
    addBackArrow(this, [this](engine::Ref* sender) { onBack(sender); });
    addList();
    return true;
}

void WebLinkScreen::onBack(engine::Ref*) { switchToScene(WorldMenuScene::scene()); }

void WebLinkScreen::addList() {
    const std::vector<LinkEntry>& entries = page_.entries;
    const LineRises& rises = page_.rises;
    const float s = GameData.Scale;
    const float H = engine::Director::instance().windowSize().height;
    engine::Array* items = engine::Array::createWithCapacity(entries.size());
    for (size_t index = 0; index < entries.size(); ++index) {
        engine::TextMenuItem* item =
            engine::TextMenuItem::create(" ", [this](engine::Ref* sender) { onEntry(sender); });
        if (!item) continue;
        item->setTag(static_cast<int>(index));
        item->setContentSize({700 * s, 60 * s});
        // The lines start a little right of the entry's centre.
        const float offset = item->boundingBox().size.width / 2 + 15 * s;
        for (size_t line = 0; line < 3; ++line) {
            engine::BitmapLabel* label = engine::BitmapLabel::create(
                entries[index].lines[line], GameData.GetFontPath(line == 0 ? eFontMedium : eFontSmall));
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(item->position().x + offset, item->position().y + rises[line] * s);
            item->addChild(label, 0);
        }
        items->add(item);
    }
    const int rows = static_cast<int>(items->count());
    entryGrid = SlidingMenuGrid::menuWithArray(0, items, 1, rows, {60 * s, H - 108 * s}, {220 * s, 70 * s},
                                               true, 1.0f);
    if (entryGrid) addChild(entryGrid, 0);
}

void WebLinkScreen::onEntry(engine::Ref* sender) {
    const std::vector<LinkEntry>& entries = page_.entries;
    auto* item = dynamic_cast<const engine::Node*>(sender);
    const int tag = item ? item->tag() : -1;
    if (tag < 0 || static_cast<size_t>(tag) >= entries.size()) {
        engine::log("Error: onCredits ID: %d is out of range.", tag);
        return;
    }
    openURL(entries[static_cast<size_t>(tag)].url.c_str());
}
