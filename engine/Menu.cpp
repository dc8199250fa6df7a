/*
 * Turns one touch into a press on a menu item. touchBegan claims a touch that lands on an item,
 * touchMoved shifts the highlight as the touch slides, and touchEnded activates the item
 * highlighted at that moment. Cancelling the touch or leaving the scene only clears the highlight.
 * tracking_, trackedTouch_ and selected_ describe that one touch together, and endTracking resets
 * all three.
 */
#include "engine/Menu.h"

#include "engine/Array.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace engine {

Menu* Menu::create() { return createWithArray(std::vector<MenuItem*>{}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createWith<Menu>(items, true);
}

Menu* Menu::createWithArray(Array* items) {
    std::vector<MenuItem*> list;
    // Entries that aren't menu items are skipped.
    if (items)
        for (Ref* object : *items)
            if (auto* item = dynamic_cast<MenuItem*>(object)) list.push_back(item);
    return createWithArray(list);
}

Menu* Menu::createWithoutTouch() { return createWith<Menu>(std::vector<MenuItem*>{}, false); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items, bool takesTouches) {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    Size window = Director::instance().windowSize();
    setContentSize(window);
    // Items are placed relative to the menu's position, so in a touch menu an item at (0, 0)
    // starts at the window's centre.
    setPosition(takesTouches ? Vec2(window.width / 2, window.height / 2) : Vec2(0, 0));
    for (MenuItem* item : items)
        if (item) addChild(item, 0);
    setTouchEnabled(takesTouches);
    return true;
}

void Menu::alignHorizontally(float padding) {
    std::vector<MenuItem*> items;
    for (Node* child : children())
        if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
    if (items.empty()) return;
    // Widths 100 and 50 with padding 10 give a total of 160, so the row starts at -80 and the
    // positions become -30 and 55. Placing by the middle relies on the items' default anchor of
    // (0.5, 0.5).
    float total = padding * float(items.size() - 1);
    for (MenuItem* item : items) total += item->contentSize().width * item->scaleX();
    float left = -total / 2;
    for (MenuItem* item : items) {
        float width = item->contentSize().width * item->scaleX();
        item->setPosition(Vec2(left + width / 2, 0));
        left += width + padding;
    }
}

void Menu::setOpacity(uint8_t opacity) {
    Layer::setOpacity(opacity);
    for (Node* child : children())
        if (auto* item = dynamic_cast<MenuItem*>(child)) item->setOpacity(opacity);
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

void Menu::onExit() {
    // Leaving in the middle of a touch would otherwise keep the item highlighted and make
    // touchBegan refuse new touches after the menu enters again.
    if (tracking_) {
        if (selected_) selected_->unselected();
        endTracking();
    }
    Layer::onExit();
}

bool Menu::visibleWithAncestors() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    for (Node* child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->hitsWorldPoint(world)) return item;
    }
    return nullptr;
}

void Menu::endTracking() {
    tracking_ = false;
    trackedTouch_ = -1;
    selected_ = nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (!touch || tracking_ || !enabled_ || !visibleWithAncestors()) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracking_ = true;
    trackedTouch_ = touch->id();
    selected_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_ || !touch || touch->id() != trackedTouch_) return;
    MenuItem* item = itemAt(touch->location());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    // Null once the touch has slid off the items; tracking goes on, so sliding back highlights an
    // item again.
    selected_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_ || !touch || touch->id() != trackedTouch_) return;
    // The callback may remove the item or the menu, so local references keep both alive, and
    // tracking ends first so that the callback finds the menu ready for a new touch.
    RefPtr<MenuItem> item = selected_;
    RefPtr<Menu> keep(this);
    endTracking();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracking_ || !touch || touch->id() != trackedTouch_) return;
    RefPtr<MenuItem> item = selected_;
    endTracking();
    if (item) item->unselected();
}

}  // namespace engine
