#pragma once
// A layer of menu items that takes touches as a targeted delegate (priority −128,
// swallowing the touches it claims). Items' space has its origin at the menu's position.
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Array;

class Menu : public Layer {
public:
    static constexpr int kTouchPriority = -128;

    static Menu* create();
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithArray(Array* items);
    // Never registers for touches (a menu inside another touch handler); starts at (0, 0).
    static Menu* createWithoutTouch();
    bool initWithArray(const std::vector<MenuItem*>& items, bool takesTouches);
    using Layer::init;
    bool init(const std::vector<MenuItem*>& items, bool takesTouches) { return initWithArray(items, takesTouches); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Items side by side, centred on x 0, `padding` apart, scaled widths; y 0.
    void alignHorizontally(float padding);

    // Sets the opacity of every item too.
    void setOpacity(uint8_t opacity) override;

    void registerWithTouchDispatcher() override;
    void onExit() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // The first visible, enabled item (child order) under the window point, or null.
    MenuItem* itemAt(const Vec2& world) const;
    MenuItem* selectedItem() const { return selected_.get(); }
    bool isTracking() const { return tracking_; }

private:
    bool visibleWithAncestors() const;
    void endTracking();

    bool enabled_ = true;
    bool tracking_ = false;
    int trackedTouch_ = -1;
    RefPtr<MenuItem> selected_;
};

}  // namespace engine
