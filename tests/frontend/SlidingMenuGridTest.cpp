// The paged grid: page turns by swipe against the dead zone, held items, taps on enabled
// and locked items, cancels, a second finger, the hit test and the vertical list's fling.
#include <map>

#include "engine/Array.h"
#include "engine/Layer.h"
#include "frontend/SlidingMenuGrid.h"
#include "tests/frontend/FrontendTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;
using frontend_test::FrontendTest;

namespace {

class GridTest : public FrontendTest {
protected:
    // The level menu's layout: 30 acorns, 5 x 3 per page, two pages; `locked` tags disabled.
    SlidingMenuGrid* makePagedGrid(int startPage = 0, std::vector<int> locked = {}) {
        engine::Array* items = engine::Array::create();
        for (int tag = 1; tag <= 30; ++tag) {
            engine::SpriteMenuItem* item = makeItem(tag);
            for (int l : locked)
                if (l == tag) item->setEnabled(false);
            items->add(item);
        }
        float s = GameData.Scale;
        SlidingMenuGrid* grid = SlidingMenuGrid::menuWithArray(
            startPage, items, 5, 3, Vec2(240 - 140 * s, 240 * s), Vec2(70 * s, 60 * s), 1.0f);
        grid->setPageCount(2);
        show(grid);
        return grid;
    }

    // One column of `count` items 50 apart, starting at (60, originY): a scrolling list.
    SlidingMenuGrid* makeList(int count, float originY) {
        engine::Array* items = engine::Array::create();
        for (int tag = 1; tag <= count; ++tag) items->add(makeItem(tag));
        SlidingMenuGrid* grid = SlidingMenuGrid::menuWithArray(0, items, 1, count, Vec2(60, originY),
                                                               Vec2(220, 50), true, 1.0f);
        show(grid);
        return grid;
    }

    engine::SpriteMenuItem* makeItem(int tag) {
        engine::SpriteMenuItem* item = engine::SpriteMenuItem::create(
            engine::Sprite::create("acorn_icon.png"), engine::Sprite::create("acorn_selected_icon.png"),
            engine::Sprite::create("acorn_icon_grey.png"),
            [this](engine::Ref* sender) { ++activated[static_cast<engine::Node*>(sender)->tag()]; });
        item->setTag(tag);
        return item;
    }

    // Each grid gets a fresh director, so that a table's cases do not queue scene switches.
    void show(SlidingMenuGrid* grid) {
        engine::RefPtr<SlidingMenuGrid> keep(grid);
        engine::Director::instance().reset();
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* screen = engine::Layer::create();
        scene->addChild(screen);
        screen->addChild(grid);
        engine::Director::instance().run(scene);
    }

    engine::MenuItem* item(SlidingMenuGrid* grid, int tag) {
        return static_cast<engine::MenuItem*>(grid->innerMenu->childByTag(tag));
    }
    Vec2 centreOf(SlidingMenuGrid* grid, int tag) { return engine::test::worldPosition(item(grid, tag)); }

    void down(Vec2 p, int id = 0) { headless().touches(TouchPhase::Began, {{id, p.x, p.y}}); }
    void move(Vec2 p, int id = 0) { headless().touches(TouchPhase::Moved, {{id, p.x, p.y}}); }
    void up(Vec2 p, int id = 0) { headless().touches(TouchPhase::Ended, {{id, p.x, p.y}}); }
    void cancel(Vec2 p, int id = 0) { headless().touches(TouchPhase::Cancelled, {{id, p.x, p.y}}); }
    void settle() { headless().runFor(0.5f); }

    std::map<int, int> activated;
};

// Between the first and second column of the top row: no item under the finger.
const Vec2 kBetweenItems(135, 240);

}  // namespace

TEST_F(GridTest, LaysOutPagesOneWindowApartRowByRow) {
    SlidingMenuGrid* grid = makePagedGrid();
    EXPECT_EQ(grid->pageCount, 2);
    EXPECT_EQ(grid->position(), Vec2(100, 240));
    EXPECT_EQ(centreOf(grid, 1), Vec2(100, 240));
    EXPECT_EQ(centreOf(grid, 5), Vec2(380, 240));
    EXPECT_EQ(centreOf(grid, 6), Vec2(100, 180));
    EXPECT_EQ(centreOf(grid, 15), Vec2(380, 120));
    EXPECT_EQ(centreOf(grid, 16), Vec2(580, 240));

    SlidingMenuGrid* onSecond = makePagedGrid(1);
    EXPECT_EQ(onSecond->position(), Vec2(100 - 480, 240));
    EXPECT_EQ(centreOf(onSecond, 16), Vec2(100, 240));
}

TEST_F(GridTest, SwipesTurnOnePageOnlyBeyondTheDeadZone) {
    struct Case {
        const char* what;
        int startPage;
        float dx;
        int page;
    } cases[] = {
        {"9 px left snaps back", 0, -9, 0},
        {"11 px left turns the page", 0, -11, 1},
        {"a long swipe still turns one page", 0, -200, 1},
        {"right on the first page stays", 0, 11, 0},
        {"left on the last page stays", 1, -11, 1},
        {"right on the second page goes back", 1, 11, 0},
        {"9 px right on the second page snaps back", 1, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlidingMenuGrid* grid = makePagedGrid(c.startPage);
        Vec2 rest = grid->position();
        down(kBetweenItems);
        move(kBetweenItems + Vec2(c.dx, 3));
        // The grid follows the finger along the paging axis only.
        EXPECT_EQ(grid->position(), rest + Vec2(c.dx, 0));
        up(kBetweenItems + Vec2(c.dx, 3));
        EXPECT_EQ(grid->currentPage, c.page);
        settle();
        EXPECT_EQ(grid->position(), grid->GetPositionOfCurrentPage());
        EXPECT_TRUE(activated.empty());
        EXPECT_EQ(grid->touchActive, 0);
    }
}

TEST_F(GridTest, TapPressesAnEnabledItemOnReleaseAndNeverALockedOne) {
    SlidingMenuGrid* grid = makePagedGrid(0, {2});
    auto* open = static_cast<engine::SpriteMenuItem*>(item(grid, 1));
    auto* locked = static_cast<engine::SpriteMenuItem*>(item(grid, 2));

    down(centreOf(grid, 1));
    EXPECT_TRUE(open->isSelected());
    EXPECT_TRUE(activated.empty());
    up(centreOf(grid, 1));
    EXPECT_EQ(activated[1], 1);
    EXPECT_FALSE(open->isSelected());

    down(centreOf(grid, 2));
    EXPECT_TRUE(frontend_test::endsWith(frontend_test::shownPicture(locked), "acorn_icon_grey.png"));
    up(centreOf(grid, 2));
    EXPECT_EQ(activated.count(2), 0u);
    EXPECT_TRUE(frontend_test::endsWith(frontend_test::shownPicture(locked), "acorn_icon_grey.png"));
    EXPECT_EQ(grid->selectedItem, nullptr);
}

TEST_F(GridTest, HeldItemsAgainstTheSelectionDistance) {
    // At Scale 2 a held item is dropped only past 20 px, while the page turns past 10 px.
    struct Case {
        const char* what;
        bool lockedItem;
        float dx;
        bool activates;
        int page;
        bool gridFollowsPage;  // else it stays where the finger left it
    } cases[] = {
        {"15 px on an enabled item: pressed, page changed, grid left alone", false, -15, true, 1, false},
        {"15 px on a locked item: the grid follows the new page", true, -15, false, 1, true},
        {"5 px on an enabled item: a press without a page turn", false, -5, true, 0, false},
        {"25 px drops the item, then the drag turns the page", false, -25, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData.Scale = 2;
        activated.clear();
        SlidingMenuGrid* grid = makePagedGrid(0, c.lockedItem ? std::vector<int>{1} : std::vector<int>{});
        Vec2 start = centreOf(grid, 1);
        Vec2 rest = grid->position();
        down(start);
        if (c.dx < -20) {
            // The move that drops the item does not move the grid; the next one does.
            move(start + Vec2(c.dx, 0));
            EXPECT_EQ(grid->selectedItem, nullptr);
            EXPECT_EQ(grid->position(), rest);
            EXPECT_FALSE(grid->moving);
            move(start + Vec2(c.dx - 1, 0));
            EXPECT_EQ(grid->position(), rest + Vec2(c.dx - 1, 0));
        } else {
            move(start + Vec2(c.dx, 0));
            EXPECT_EQ(grid->position(), rest + Vec2(c.dx, 0));
        }
        Vec2 dragged = grid->position();
        up(start + Vec2(c.dx, 0));
        EXPECT_EQ(activated[1], c.activates ? 1 : 0);
        EXPECT_EQ(grid->currentPage, c.page);
        settle();
        EXPECT_EQ(grid->position(), c.gridFollowsPage ? grid->GetPositionOfCurrentPage() : dragged);
    }
}

TEST_F(GridTest, CancelledDragReturnsToThePageAndTheNextTapWorks) {
    SlidingMenuGrid* grid = makePagedGrid();
    Vec2 rest = grid->position();
    down(kBetweenItems);
    move(kBetweenItems + Vec2(-60, 0));
    cancel(kBetweenItems + Vec2(-60, 0));
    EXPECT_EQ(grid->touchActive, 0);
    EXPECT_FALSE(grid->moving);
    EXPECT_EQ(grid->currentPage, 0);
    settle();
    EXPECT_EQ(grid->position(), rest);

    // Not a stale drag: the tap presses the item instead of turning the page.
    headless().tap(centreOf(grid, 3).x, centreOf(grid, 3).y);
    EXPECT_EQ(activated[3], 1);
    EXPECT_EQ(grid->currentPage, 0);

    // A cancel while an item is held lets it go unpressed.
    down(centreOf(grid, 4));
    cancel(centreOf(grid, 4));
    EXPECT_EQ(grid->selectedItem, nullptr);
    EXPECT_FALSE(item(grid, 4)->isSelected());
    EXPECT_EQ(activated.count(4), 0u);
}

TEST_F(GridTest, SecondFingerNeitherStartsNorEndsTheDrag) {
    SlidingMenuGrid* grid = makePagedGrid();
    down(kBetweenItems, 0);
    move(kBetweenItems + Vec2(-30, 0), 0);
    down(centreOf(grid, 5), 1);
    EXPECT_EQ(grid->trackedTouchId, 0);
    up(centreOf(grid, 5), 1);
    EXPECT_EQ(grid->touchActive, 1);
    EXPECT_TRUE(grid->moving);
    EXPECT_EQ(activated.count(5), 0u);
    up(kBetweenItems + Vec2(-30, 0), 0);
    EXPECT_EQ(grid->currentPage, 1);
    EXPECT_EQ(grid->touchActive, 0);
}

TEST_F(GridTest, HitTestUsesTheHalfOpenContentRectangle) {
    SlidingMenuGrid* grid = makePagedGrid();
    engine::MenuItem* first = item(grid, 1);
    engine::Touch inside(0, Vec2(75, 215));  // lower-left corner of a 50 x 50 item at (100, 240)
    engine::Touch right(0, Vec2(125, 240));  // its right edge belongs to the next pixel
    EXPECT_EQ(grid->GetItemWithinTouch(&inside), first);
    EXPECT_EQ(grid->GetItemWithinTouch(&right), nullptr);

    // A spacer of no height is never hit, not even on its own position.
    first->setContentSize({50, 0});
    engine::Touch onSpacer(0, Vec2(100, 240));
    EXPECT_EQ(grid->GetItemWithinTouch(&onSpacer), nullptr);
}

TEST_F(GridTest, ListFlingByProcessorTimeSpeed) {
    // Rest y 200; 20 rows 50 apart: limit = (320 - 200) / 2 + 950 = 1010.
    struct Case {
        const char* what;
        float startY;       // where the list stands at the touch (after earlier flings)
        float dy;           // finger travel, up positive
        clock_t microseconds;
        float target;
    } cases[] = {
        {"fast push up goes to the limit", 200, 100, 20'000, 1010},
        {"slow push up throws 400 px", 200, 100, 50'000, 700},
        {"slow push up near the limit stops there", 800, 100, 50'000, 1010},
        {"slow pull down throws 400 px", 900, -100, 50'000, 400},
        {"slow pull down stops at the rest position", 400, -100, 100'000, 200},
        {"fast pull down returns to the rest position", 900, -100, 10'000, 200},
        {"a creep is no throw", 300, 50, 1'000'000, 350},
        {"same millisecond counts as infinitely fast", 200, 40, 400, 1010},
        {"no distance is no throw", 300, 0, 0, 300},
        {"above the limit slides back to it", 990, 50, 1'000'000, 1010},
        {"below the rest position slides back up", 200, -30, 1'000'000, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlidingMenuGrid* grid = makeList(20, 200);
        ASSERT_TRUE(grid->isListMode());
        EXPECT_FLOAT_EQ(grid->listExtent, 950);
        grid->setPosition(60, c.startY);
        Vec2 finger(300, 100);
        clock.setProcessor(5'000'000);
        down(finger);
        move(finger + Vec2(0, c.dy));
        EXPECT_EQ(grid->position().y, c.startY + c.dy);
        clock.setProcessor(5'000'000 + c.microseconds);
        up(finger + Vec2(0, c.dy));
        settle();
        EXPECT_FLOAT_EQ(grid->position().y, c.target);
        EXPECT_FLOAT_EQ(grid->position().x, 60);
    }
}

TEST_F(GridTest, ShortListBelowItsRestSlidesToTheLimitThenBack) {
    // The credits' shape: 4 rows of 70 standing high enough that the limit lies below the
    // rest position.
    engine::Array* items = engine::Array::create();
    for (int tag = 1; tag <= 4; ++tag) items->add(makeItem(tag));
    SlidingMenuGrid* grid =
        SlidingMenuGrid::menuWithArray(0, items, 1, 4, Vec2(60, 300), Vec2(220, 70), true, 1.0f);
    show(grid);
    float limit = (320 - 300) / 2.0f + 210;
    ASSERT_LT(limit, 300);
    Vec2 finger(300, 100);
    down(finger);
    move(finger + Vec2(0, 30));
    up(finger + Vec2(0, 30));
    settle();
    EXPECT_FLOAT_EQ(grid->position().y, limit);

    down(finger);
    move(finger + Vec2(0, 5));
    up(finger + Vec2(0, 5));
    settle();
    EXPECT_FLOAT_EQ(grid->position().y, 300);
}
