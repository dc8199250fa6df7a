/*
 * Lays menu items out in pages and moves the whole layer so that the current page, or a stretch of
 * one long list, is in view. The inner menu takes no touches; the grid follows one finger itself
 * and decides whether it means a tap, a page swipe or a fling. A touch records its start and the
 * item under it, moves shift the grid or drop that item, and the end fires the item, changes the
 * page or slides back. Page positions come from `origin` and `currentPage`, so a page change must
 * be followed by a move.
 */
#include "frontend/SlidingMenuGrid.h"

#include <cmath>
#include <limits>

#include "engine/Actions.h"
#include "engine/Array.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/RefUtil.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "state/GameData.h"

namespace {

// Every slide of the grid lasts this long, times animSpeed.
constexpr float kSlideSeconds = 0.45f;
// Pixels per millisecond of processor time that count as a fling, and how far it throws.
constexpr float kFastFling = 4.0f;
constexpr float kSlowFling = 0.6f;
constexpr float kFlingThrow = 400.0f;

engine::Size window() { return engine::Director::instance().windowSize(); }

}  // namespace

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(int startPage, engine::Array* items, int cols,
                                                int rows, engine::Vec2 position,
                                                engine::Vec2 padding, bool vertical,
                                                float pageWidthMode) {
    return engine::createVia<SlidingMenuGrid>([&](SlidingMenuGrid* grid) {
        return grid->initWithArray(startPage, items, cols, rows, position, padding, vertical,
                                   pageWidthMode);
    });
}

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(int startPage, engine::Array* items, int cols,
                                                int rows, engine::Vec2 position,
                                                engine::Vec2 padding, float pageWidthMode) {
    return menuWithArray(startPage, items, cols, rows, position, padding, false, pageWidthMode);
}

SlidingMenuGrid::~SlidingMenuGrid() {
    // Balances the retain in initWithArray; the pointer is still null when set-up failed before
    // the menu was made.
    if (innerMenu) innerMenu->release();
}

bool SlidingMenuGrid::init() { return engine::Layer::init(); }

bool SlidingMenuGrid::initWithArray(int startPage, engine::Array* items, int cols, int rows_,
                                    engine::Vec2 position, engine::Vec2 padding_, bool vertical,
                                    float pageWidthMode_) {
    if (!init()) return false;
    selectedItem = nullptr;
    pageWidthMode = pageWidthMode_;
    setTouchEnabled(true);

    // A menu with its own touch handling would compete with the grid for the same finger, and a
    // drag that starts on a button could press it.
    innerMenu = engine::Menu::createWithoutTouch();
    if (!innerMenu) return false;
    innerMenu->retain();
    addChild(innerMenu);
    // A null array gives an empty grid, and objects that are not menu items are skipped. Tags are
    // passed on so that callbacks can still tell the items apart.
    if (items)
        for (engine::Ref* object : *items)
            if (auto* item = dynamic_cast<engine::MenuItem*>(object))
                innerMenu->addChild(item, 1, item->tag());

    padding = padding_;
    // Counted from 0 and taken as given, whereas gotoPage counts from 1 and clamps.
    currentPage = startPage;
    moving = false;
    rows = rows_;
    origin = position;
    swipeDeadZone = 10;
    verticalPaging = vertical;
    animSpeed = 1.0f;
    touchActive = 0;

    // The layout has to come before the grid is moved to its page, because layOut takes the
    // current position as the base of the item positions.
    if (vertical) buildGridVertical(cols, rows_);
    else buildGrid(cols, rows_);
    setPosition(GetPositionOfCurrentPage());
    return true;
}

void SlidingMenuGrid::onExit() { engine::Layer::onExit(); }

// Fills row by row, then page by page; while the loop runs, pageCount is the index of the page
// being filled. With 5 columns and 3 rows, items 0 to 14 share the first page and item 15 starts
// the next, one window width to the right.
void SlidingMenuGrid::layOut(int cols, int rows_, bool vertical) {
    engine::Size win = window();
    engine::Vec2 base = position();
    pageCount = 0;
    if (vertical) listExtent = 0;
    int c = 0, r = 0;
    for (engine::Node* child : innerMenu->children()) {
        engine::Vec2 at = vertical ? engine::Vec2(base.x + c * padding.x,
                                                  base.y - r * padding.y + pageCount * win.height)
                                   : engine::Vec2(base.x + c * padding.x + pageCount * win.width,
                                                  base.y - r * padding.y);
        child->setPosition(at);
        if (++c == cols) {
            c = 0;
            ++r;
        }
        if (r == rows_) {
            r = 0;
            ++pageCount;
            // Overwritten at each full page, so it ends up as the height of the last item on the
            // last full page; listFling uses it for the scroll limit.
            if (vertical) listExtent = std::fabs(at.y);
        }
    }
    // Counts a last page that is partly filled: 32 items at 5 by 3 give 2 full pages, and 30 < 32
    // adds a third. Exactly 30 items add none, and no items leave 0 pages.
    if (cols * rows_ * pageCount < static_cast<int>(innerMenu->childrenCount())) ++pageCount;
}

void SlidingMenuGrid::buildGrid(int cols, int rows_) { layOut(cols, rows_, false); }

void SlidingMenuGrid::buildGridVertical(int cols, int rows_) { layOut(cols, rows_, true); }

engine::Vec2 SlidingMenuGrid::GetPositionOfCurrentPage() const {
    engine::Size win = window();
    float pageWidth = pageWidthMode != 1.0f ? 300 * GameData.Scale : win.width / pageWidthMode;
    if (verticalPaging) return {origin.x, origin.y - currentPage * win.height};
    // The grid moves against the direction in which pages were laid out. With pageWidthMode 1 and
    // a window 800 wide, page 1 puts the grid at origin.x - 800, which cancels the 800 that layOut
    // added to its items.
    return {origin.x - currentPage * pageWidth, origin.y};
}

engine::Vec2 SlidingMenuGrid::GetPositionOfCurrentPageWithOffset(float offset) const {
    engine::Vec2 at = GetPositionOfCurrentPage();
    if (verticalPaging) at.y += offset;
    else at.x += offset;
    return at;
}

engine::MenuItem* SlidingMenuGrid::GetItemWithinTouch(engine::Touch* touch) const {
    if (!touch) return nullptr;
    engine::Vec2 point = touch->location();
    for (engine::Node* child : innerMenu->children()) {
        // Testing in the item's own coordinates takes the shifted grid into account. The first hit
        // in child order wins, and disabled items are returned too, so callers check isEnabled
        // before they highlight or fire.
        engine::Vec2 local = child->toNodeSpace(point);
        engine::Rect area(0, 0, child->contentSize().width, child->contentSize().height);
        if (area.containsPoint(local)) return dynamic_cast<engine::MenuItem*>(child);
    }
    return nullptr;
}

void SlidingMenuGrid::moveToCurrentPage(bool animated) {
    if (animated) slideTo(GetPositionOfCurrentPage());
    else setPosition(GetPositionOfCurrentPage());
}

void SlidingMenuGrid::slideTo(const engine::Vec2& target) {
    // Ends a slide still under way, which would otherwise go on setting the position alongside the
    // new one.
    stopAllActions();
    runAction(engine::MoveTo::create(kSlideSeconds * animSpeed, target));
}

void SlidingMenuGrid::gotoPage(int page, bool animated) {
    if (page > pageCount) page = pageCount;
    // This clamp comes second so that an empty grid, with pageCount 0, still ends at page 1 and
    // currentPage never becomes negative.
    if (page < 1) page = 1;
    currentPage = page - 1;
    moveToCurrentPage(animated);
}

void SlidingMenuGrid::setPageLabel(int page, engine::Node* label) {
    if (!label) return;
    if (page > pageCount) page = pageCount;
    if (page < 1) page = 1;
    engine::Size win = window();
    // As a child of the grid the label slides along with its page.
    addChild(label, 10);
    float w = label->contentSize().width, h = label->contentSize().height;
    if (verticalPaging)
        label->setPosition(origin.x + w / 2, win.height - origin.y - win.height * (page - 1) -
                                                 rows * padding.y - h / 2);
    else
        label->setPosition(origin.x + (page - 1) * win.width + w / 2,
                           win.height - origin.y - rows * padding.y - h / 2);
}

// Matches by id, so other fingers on the screen neither move the grid nor end the touch.
engine::Touch* SlidingMenuGrid::trackedTouch(const std::vector<engine::Touch*>& touches) const {
    for (engine::Touch* touch : touches)
        if (touch && touch->id() == trackedTouchId) return touch;
    return nullptr;
}

void SlidingMenuGrid::dropSelection() {
    if (!selectedItem) return;
    // Disabled items were never highlighted in ccTouchesBegan, so there is nothing to undo for
    // them.
    if (selectedItem->isEnabled()) selectedItem->unselected();
    selectedItem = nullptr;
}

// Callers must have checked that an item is held and enabled.
void SlidingMenuGrid::activateSelection() {
    // The item stays held (until the next touch) after it fired; its callback may switch
    // screens, so the grid keeps itself alive through the call.
    engine::RefPtr<SlidingMenuGrid> keep(this);
    engine::MenuItem* item = selectedItem;
    item->unselected();
    item->activate();
}

void SlidingMenuGrid::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // A second finger is ignored until the tracked one ends or is cancelled.
    if (touches.empty() || touchActive) return;
    engine::Touch* touch = touches.front();
    trackedTouchId = touch->id();
    touchOrigin = touch->location();
    touchStartClock = engine::Clock::processor();
    positionAtTouch = position();
    if (!moving) {
        // A locked item is remembered too, just without highlight, so that the end of the touch
        // can tell it from empty space. This also replaces an item still held from an earlier tap.
        selectedItem = GetItemWithinTouch(touch);
        if (selectedItem && selectedItem->isEnabled()) selectedItem->selected();
    }
    touchActive = 1;
}

void SlidingMenuGrid::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
    engine::Touch* touch = trackedTouch(touches);
    if (!touch) return;
    touchStop = touch->location();
    moveDelta = verticalPaging ? touchStop.y - touchOrigin.y : touchStop.x - touchOrigin.x;
    bool beyond = std::fabs(moveDelta) > 10 * GameData.Scale;
    // A finger that travels more than 10 design points is dragging, not tapping. This move just
    // gives up the item; the grid starts to follow with the next one.
    if (selectedItem && beyond) {
        dropSelection();
        return;
    }
    if (isListMode())
        setPosition(origin.x, positionAtTouch.y - std::trunc(touchOrigin.y - touchStop.y));
    else
        setPosition(GetPositionOfCurrentPageWithOffset(moveDelta));
    moving = true;
}

void SlidingMenuGrid::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!trackedTouch(touches)) return;
    if (moving) {
        moving = false;
        // The dead zone starts at 10 plain pixels while the drop distance grows with Scale. At
        // Scale 2 a drag of 15 is a swipe yet short of the 20 that drops the item, so an item may
        // still be held below.
        bool swipe = pageCount > 1 && std::fabs(moveDelta) > swipeDeadZone;
        if (swipe) {
            bool forward = verticalPaging ? moveDelta > 0 : moveDelta < 0;
            if (forward) {
                // On the last page the number stays, and the move below slides the grid back into
                // place.
                if (currentPage + 1 < pageCount) ++currentPage;
            } else if (currentPage > 0) {
                --currentPage;
            }
            if (selectedItem && selectedItem->isEnabled()) {
                activateSelection();
            } else {
                // A held locked item must not leave the grid between pages: the page
                // number has changed, so the grid follows it.
                moveToCurrentPage(true);
            }
        } else if (selectedItem) {
            if (selectedItem->isEnabled()) activateSelection();
        } else if (isListMode()) {
            listFling();
        } else {
            moveToCurrentPage(true);
        }
    } else if (selectedItem) {
        if (selectedItem->isEnabled()) activateSelection();
        else selectedItem = nullptr;
    }
    touchActive = 0;
}

// Ends the touch without firing the held item.
void SlidingMenuGrid::ccTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    if (!touchActive || !trackedTouch(touches)) return;
    dropSelection();
    touchActive = 0;
    // A cancelled drag must not leave the grid off its page or a stale drag behind.
    moving = false;
    // A list stays where the drag left it.
    if (!isListMode()) moveToCurrentPage(true);
}

void SlidingMenuGrid::listFling() {
    engine::Size win = window();
    engine::Vec2 p = position();
    // The scroll range runs from origin.y up to this value. With a window 1000 high, origin.y 200
    // and listExtent 600 it is 400 + 600 = 1000. Outside the range the list slides back and the
    // speed is not looked at.
    float limit = (win.height - origin.y) / 2 + listExtent;
    if (p.y < origin.y) {
        moveToCurrentPage(true);
        return;
    }
    if (p.y > limit) {
        slideTo({origin.x, limit});
        return;
    }
    // Both readings are cut to whole milliseconds before subtracting, so a quick flick can give 0,
    // which is handled apart below.
    long t = static_cast<long>(engine::Clock::processor() / 1000) -
             static_cast<long>(touchStartClock / 1000);
    // Negative when the list moved up, so an upward fling has a negative speed and heads for
    // `limit`.
    long d = static_cast<long>(std::trunc(positionAtTouch.y - p.y));
    float v;
    if (t != 0) v = static_cast<float>(static_cast<double>(d) / static_cast<double>(t));
    else if (d > 0) v = std::numeric_limits<float>::infinity();
    else if (d < 0) v = -std::numeric_limits<float>::infinity();
    else v = std::numeric_limits<float>::quiet_NaN();  // no distance: no throw

    // Touched at 300 and let go at 500, d is -200. Over 100 ms the speed is -2 and the target 900,
    // capped at `limit`; over 40 ms it is -5 and the list runs to `limit`; over 500 ms it is -0.4
    // and the list stays put.
    float target = p.y;
    if (v < -kFastFling) target = limit;
    else if (v >= -kFastFling && v < -kSlowFling) target = std::fmin(p.y + kFlingThrow, limit);
    else if (v > kSlowFling && v <= kFastFling) target = std::fmax(p.y - kFlingThrow, origin.y);
    else if (v > kFastFling) target = origin.y;
    slideTo({origin.x, target});
}
