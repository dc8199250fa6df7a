#pragma once
// A paged grid of menu items: horizontal pages of cols x rows items, or pages stacked
// vertically (a single vertical page scrolls as a list with a fling). The grid takes every
// touch itself; its items sit in an inner menu that never takes touches, so a drag that
// starts on an item scrolls the grid, and a tap presses the item on release.
#include <ctime>
#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Array;
class Menu;
class MenuItem;
class Touch;
}  // namespace engine

class SlidingMenuGrid : public engine::Layer {
public:
    // Null when the layer cannot be set up.
    static SlidingMenuGrid* menuWithArray(int startPage, engine::Array* items, int cols, int rows,
                                          engine::Vec2 position, engine::Vec2 padding, bool vertical,
                                          float pageWidthMode);
    static SlidingMenuGrid* menuWithArray(int startPage, engine::Array* items, int cols, int rows,
                                          engine::Vec2 position, engine::Vec2 padding,
                                          float pageWidthMode);

    SlidingMenuGrid() = default;
    ~SlidingMenuGrid() override;
    bool initWithArray(int startPage, engine::Array* items, int cols, int rows,
                       engine::Vec2 position, engine::Vec2 padding, bool vertical,
                       float pageWidthMode);
    bool init() override;
    void onExit() override;

    // The multi-touch handlers; the engine's delegate calls reach them.
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches);
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches);
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches);
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches);
    void touchesBegan(const std::vector<engine::Touch*>& touches) override { ccTouchesBegan(touches); }
    void touchesMoved(const std::vector<engine::Touch*>& touches) override { ccTouchesMoved(touches); }
    void touchesEnded(const std::vector<engine::Touch*>& touches) override { ccTouchesEnded(touches); }
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override {
        ccTouchesCancelled(touches);
    }

    void setPageCount(int count) { pageCount = count; }
    void moveToCurrentPage(bool animated = true);
    engine::Vec2 GetPositionOfCurrentPage() const;
    engine::Vec2 GetPositionOfCurrentPageWithOffset(float offset) const;
    // The first item whose content rectangle holds the touch, enabled or not; null if none.
    engine::MenuItem* GetItemWithinTouch(engine::Touch* touch) const;
    void buildGrid(int cols, int rows);
    void buildGridVertical(int cols, int rows);
    // 1-based page, clamped to 1..pageCount.
    void gotoPage(int page, bool animated = true);
    void setPageLabel(int page, engine::Node* label);

    float GetSwipeDeadZone() const { return swipeDeadZone; }
    void SetSwipeDeadZone(float deadZone) { swipeDeadZone = deadZone; }
    bool IsVerticallyPaged() const { return verticalPaging; }
    void SetVerticalPaging(bool vertical) { verticalPaging = vertical; }

    // True when the grid scrolls as a list instead of turning pages.
    bool isListMode() const { return verticalPaging && pageCount == 1; }

    // ---- state, in declaration order ----
    int touchActive = 0;
    engine::MenuItem* selectedItem = nullptr;  // a child of innerMenu
    engine::Vec2 padding;
    engine::Vec2 origin;
    engine::Vec2 touchOrigin;
    engine::Vec2 touchStop;
    int pageCount = 0;
    float pageWidthMode = 1.0f;
    clock_t touchStartClock = 0;
    engine::Vec2 positionAtTouch;
    bool moving = false;
    bool verticalPaging = false;
    float moveDelta = 0;
    float swipeDeadZone = 10;
    float animSpeed = 1.0f;
    float listExtent = 0;
    int rows = 0;
    int trackedTouchId = -1;
    engine::Menu* innerMenu = nullptr;  // owned, and a child
    int currentPage = 0;

private:
    // The tracked touch among the event's touches, or null.
    engine::Touch* trackedTouch(const std::vector<engine::Touch*>& touches) const;
    void listFling();
    void slideTo(const engine::Vec2& target);
    // Unselects the held item (an enabled one only changes its look) and lets it go.
    void dropSelection();
    void activateSelection();
    void layOut(int cols, int rows, bool vertical);
};
