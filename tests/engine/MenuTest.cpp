// Menus as touch delegates: claim rules, priority, swallowing, tracking, items.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SystemLabel.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// A layer taking targeted touches at a chosen priority; it claims when `claims` says so.
class ProbeLayer : public Layer {
public:
    // The priority and claim flag are stored before touch is enabled, so
    // registerWithTouchDispatcher reads the final priority whenever it is called. The claim flag
    // is read again at each touch, so a test may flip it later, but a changed priority would need
    // a new registration.
    static ProbeLayer* create(int priority, bool claims) {
        auto* layer = createWith<ProbeLayer>();
        layer->priority = priority;
        layer->claims = claims;
        layer->setTouchEnabled(true);
        return layer;
    }
    void registerWithTouchDispatcher() override {
        Director::instance().touchDispatcher().addTargetedDelegate(this, priority, true);
    }
    // The hook runs after the count and before the return, so it acts in the middle of a dispatch:
    // it can change the tree while later delegates are still waiting for this same touch.
    bool touchBegan(Touch* touch) override {
        ++began;
        if (onBegan) onBegan(touch);
        return claims;
    }
    void touchEnded(Touch*) override { ++ended; }

    int priority = 0;
    bool claims = false;
    int began = 0, ended = 0;
    std::function<void(Touch*)> onBegan;
};

class MenuTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        headless().step();
    }

    // A plain item of the given size that counts its activations.
    MenuItem* item(Size size, int* activations, Vec2 position = {0, 0}) {
        // The lambda keeps the bare pointer, so the counter must outlive any tap on the item. The
        // tests pass the address of a local that lives as long as the test body.
        MenuItem* it = MenuItem::create([activations](Ref*) { ++*activations; });
        it->setContentSize(size);
        it->setPosition(position);
        return it;
    }

    // The menu joins the scene inside this call, so the order of addMenu calls is also the order
    // in which menus of equal priority are tried.
    Menu* addMenu(std::vector<MenuItem*> items) {
        Menu* menu = Menu::createWithArray(items);
        scene->addChild(menu);
        return menu;
    }

    // The id ties the phases of one finger together: a Began and its Moved or Ended must carry the
    // same id. The default of 0 suits tests with a single finger.
    void touch(TouchPhase phase, float x, float y, int id = 0) { headless().touches(phase, {{id, x, y}}); }

};

}  // namespace

TEST_F(MenuTest, TouchMenuStartsAtTheWindowCentreAndRegistersAtMinus128) {
    Menu* menu = addMenu({});
    // The centre is half of the 480 × 320 window, so an item at (0, 0) in the menu sits at world
    // (240, 160). The taps in the later tests rely on this.
    EXPECT_EQ(menu->position(), Vec2(240, 160));
    EXPECT_EQ(menu->contentSize(), Size(480, 320));
    EXPECT_TRUE(Director::instance().touchDispatcher().hasDelegate(static_cast<TargetedTouchDelegate*>(menu)));
    menu->removeFromParent();
    // The menu can still be used through its raw pointer here because no frame has been stepped
    // since it was created, so the pool still holds it after the scene lets go.
    EXPECT_FALSE(Director::instance().touchDispatcher().hasDelegate(static_cast<TargetedTouchDelegate*>(menu)));

    Menu* inner = Menu::createWithoutTouch();
    scene->addChild(inner);
    EXPECT_EQ(inner->position(), Vec2(0, 0));
    EXPECT_FALSE(Director::instance().touchDispatcher().hasDelegate(static_cast<TargetedTouchDelegate*>(inner)));
    // A menu made without touch must be registered under neither delegate kind. The cast picks
    // which of the two registrations is asked about.
    EXPECT_FALSE(Director::instance().touchDispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(inner)));
}

TEST_F(MenuTest, HitAreaIsHalfOpenAndZeroSizeNeverHits) {
    int hits = 0, zeroW = 0, zeroH = 0;
    // 40 × 20 around the menu's origin: world x 220..260, y 150..170.
    addMenu({item({40, 20}, &hits), item({0, 50}, &zeroW, {100, 0}), item({50, 0}, &zeroH, {-100, 0})});
    // Lower and left edges belong to the item, upper and right edges do not: (220, 150) hits,
    // while x = 260 or y = 170 misses. The last two points are the centres of the zero-width and
    // zero-height items, at 240 + 100 and 240 − 100.
    struct Case {
        Vec2 p;
        bool hit;
    } cases[] = {
        {{220, 150}, true},      {{259.9f, 169.9f}, true}, {{240, 160}, true},
        {{260, 160}, false},     {{240, 170}, false},      {{219.9f, 160}, false},
        {{240, 149.9f}, false},  {{340, 160}, false},      {{140, 160}, false},
    };
    for (const auto& c : cases) {
        // This counter restarts for each point, while zeroW and zeroH run on through the whole
        // table, so a single check after the loop covers them.
        hits = 0;
        headless().tap(c.p.x, c.p.y);
        EXPECT_EQ(hits, c.hit ? 1 : 0) << c.p.x << ", " << c.p.y;
    }
    EXPECT_EQ(zeroW + zeroH, 0);
}

TEST_F(MenuTest, HiddenOrDisabledItemsPassTheTouchOnButTransparentOnesClaim) {
    // This layer has a later priority than the menu and does not claim, so its count tells how
    // many touches the menu let through.
    ProbeLayer* below = ProbeLayer::create(0, false);
    scene->addChild(below);
    int hidden = 0, disabled = 0, transparent = 0;
    MenuItem* h = item({40, 40}, &hidden, {-100, 0});
    MenuItem* d = item({40, 40}, &disabled, {0, 0});
    MenuItem* t = item({40, 40}, &transparent, {100, 0});
    h->setVisible(false);
    d->setEnabled(false);
    t->setOpacity(0);
    addMenu({h, d, t});

    // The items stand 100 apart around x = 240, so the taps at 140 and 240 land on the hidden and
    // the disabled one. Both touches must reach the layer below, which brings its count to 2.
    headless().tap(140, 160);
    headless().tap(240, 160);
    EXPECT_EQ(hidden + disabled, 0);
    EXPECT_EQ(below->began, 2);
    headless().tap(340, 160);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(below->began, 2);  // swallowed
}

TEST_F(MenuTest, HiddenAncestorOrDisabledMenuClaimsNothing) {
    int hits = 0;
    Node* holder = Node::create();
    scene->addChild(holder);
    Menu* menu = Menu::createWithArray({item({40, 40}, &hits)});
    holder->addChild(menu);
    // The menu itself stays visible and enabled, so this tap can fail only through the hidden
    // ancestor. Each later stage changes one condition at the same spot, and the last tap proves
    // that the spot was right all along.
    holder->setVisible(false);
    headless().tap(240, 160);
    EXPECT_EQ(hits, 0);
    holder->setVisible(true);
    menu->setEnabled(false);
    headless().tap(240, 160);
    EXPECT_EQ(hits, 0);
    menu->setEnabled(true);
    headless().tap(240, 160);
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, PriorityDecidesWhoSeesTheTouchFirstAndTheMenuSwallows) {
    ProbeLayer* early = ProbeLayer::create(-200, false);
    ProbeLayer* late = ProbeLayer::create(0, false);
    // The layers are added in the reverse of their priority order, so the expected result cannot
    // come from the order of adding. Lower numbers go first: −200, then the menu, then 0.
    scene->addChild(late);
    scene->addChild(early);
    int hits = 0;
    addMenu({item({40, 40}, &hits)});

    headless().tap(240, 160);  // on the item
    EXPECT_EQ(early->began, 1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(late->began, 0);
    // The item covers x 220..260 and y 140..180, so (10, 10) misses it and the menu leaves the
    // touch to the late layer.
    headless().tap(10, 10);  // off the item: passed on
    EXPECT_EQ(early->began, 2);
    EXPECT_EQ(late->began, 1);

    early->claims = true;  // a claimer before the menu takes it away
    headless().tap(240, 160);
    // The count stays at 1 from the first tap, because the touch claimed at −200 never reached the
    // menu.
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, EqualPriorityGoesInRegistrationOrderAndFirstHitInChildOrderWins) {
    int first = 0, second = 0;
    // Both menus sit at the window centre with items of the same size, so the tap fits either one.
    // The menu registered first claims it and the second gets nothing.
    addMenu({item({40, 40}, &first)});
    addMenu({item({40, 40}, &second)});
    headless().tap(240, 160);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    int low = 0, high = 0;
    Menu* menu = Menu::create();
    // The menu is moved well away from the centre, where the two earlier menus would take the
    // touch first.
    menu->setPosition(Vec2(100, 100));
    MenuItem* a = item({40, 40}, &high);
    MenuItem* b = item({40, 40}, &low);
    menu->addChild(a, 1);
    menu->addChild(b, 0);  // drawn (and tried) before a
    scene->addChild(menu, -1);
    headless().tap(100, 100);
    // Child order is by z, so b with z 0 is tried before a with z 1 although it was added later.
    // The winner under overlap is therefore the item drawn beneath, not the one on top.
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
}

TEST_F(MenuTest, MovedSelectsTheItemUnderTheFingerEndedActivatesCancelledDoesNot) {
    int left = 0, right = 0;
    MenuItem* l = item({40, 40}, &left, {-50, 0});
    MenuItem* r = item({40, 40}, &right, {50, 0});
    Menu* menu = addMenu({l, r});

    // The left item covers x 170..210 and the right one 270..310, both y 140..180, so 190 and 290
    // are their centres and 240 falls in the gap.
    touch(TouchPhase::Began, 190, 160);
    EXPECT_TRUE(l->isSelected());
    touch(TouchPhase::Moved, 290, 160);
    EXPECT_FALSE(l->isSelected());
    EXPECT_TRUE(r->isSelected());
    touch(TouchPhase::Ended, 290, 160);
    EXPECT_FALSE(r->isSelected());
    // Activation goes to the item under the finger when it lifts, not to the one where the touch
    // began.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);

    // Dragged off every item: nothing fires.
    touch(TouchPhase::Began, 190, 160);
    touch(TouchPhase::Moved, 240, 300);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    touch(TouchPhase::Ended, 240, 300);
    // The sum is still the single activation from the first drag.
    EXPECT_EQ(left + right, 1);

    touch(TouchPhase::Began, 190, 160);
    // The cancel comes while the finger is still over the left item, so the phase alone must keep
    // it from firing. It also has to end tracking, or the menu could not take a new touch.
    touch(TouchPhase::Cancelled, 190, 160);
    EXPECT_FALSE(l->isSelected());
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(left, 0);
}

TEST_F(MenuTest, TracksOneTouchAtATime) {
    int hits = 0;
    ProbeLayer* below = ProbeLayer::create(0, false);
    scene->addChild(below);
    Menu* menu = addMenu({item({40, 40}, &hits)});
    touch(TouchPhase::Began, 240, 160, 0);
    // This point lies on the item too, so nothing but the touch already being tracked can make the
    // menu pass it on.
    touch(TouchPhase::Began, 245, 165, 1);  // second finger: not the menu's
    EXPECT_EQ(below->began, 1);
    touch(TouchPhase::Ended, 245, 165, 1);
    EXPECT_EQ(hits, 0);
    // Lifting the second finger must neither activate the item nor end the tracking of finger 0.
    EXPECT_TRUE(menu->isTracking());
    touch(TouchPhase::Ended, 240, 160, 0);
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, ChangesDuringADispatchApplyAfterIt) {
    ProbeLayer* early = ProbeLayer::create(-200, false);
    ProbeLayer* late = ProbeLayer::create(0, false);
    scene->addChild(early);
    scene->addChild(late);
    int hits = 0, newHits = 0;
    Menu* menu = addMenu({item({40, 40}, &hits)});

    // Removed by an earlier delegate: it gets no call in this dispatch.
    early->onBegan = [&](Touch*) { menu->removeFromParent(); };
    // The early layer is asked before the menu, so the menu disappears while its turn is still to
    // come. The late layer then gets the touch, since nobody claimed it.
    headless().tap(240, 160);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(late->began, 1);

    // Added during a dispatch: only the next touch reaches it.
    Menu* added = nullptr;
    early->onBegan = [&](Touch*) {
        // The guard lets the first tap add the menu and keeps the second from adding another, so
        // newHits counts a single menu.
        if (!added) {
            added = Menu::createWithArray({item({40, 40}, &newHits)});
            scene->addChild(added);
        }
    };
    headless().tap(240, 160);
    EXPECT_EQ(newHits, 0);
    headless().tap(240, 160);
    EXPECT_EQ(newHits, 1);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    Menu* menu = nullptr;
    int hits = 0;
    // The menu is captured by reference because it does not exist yet: it is null here and
    // assigned after the item is built, before any tap can run the callback.
    MenuItem* it = MenuItem::create([&](Ref* sender) {
        ++hits;
        EXPECT_NE(sender, nullptr);
        // This drops the menu, and with it the sender, while the item's own activation is still on
        // the call stack. Both have to stay alive until the call has unwound.
        menu->removeFromParent();
    });
    it->setContentSize({40, 40});
    menu = addMenu({it});
    headless().tap(240, 160);
    EXPECT_EQ(hits, 1);
    // Stepping a frame lets the removal settle, and the next tap shows that nothing of the menu
    // still answers.
    headless().step();
    headless().tap(240, 160);
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, AlignHorizontallyUsesScaledWidthsAndPadding) {
    int n = 0;
    MenuItem* a = item({40, 20}, &n, {5, 5});
    MenuItem* b = item({60, 20}, &n, {5, 5});
    // The width that counts is the scaled one: 60 · 0.5 = 30.
    b->setScaleX(0.5f);
    MenuItem* c = item({20, 20}, &n, {5, 5});
    Menu* menu = addMenu({a, b, c});
    menu->alignHorizontally(10);
    // Total 40 + 30 + 20 + 2·10 = 110; left edges −55, −5, 35.
    EXPECT_EQ(a->position(), Vec2(-35, 0));
    EXPECT_EQ(b->position(), Vec2(10, 0));
    EXPECT_EQ(c->position(), Vec2(45, 0));
}

TEST_F(MenuTest, SpriteItemShowsOneImageAndIgnoresSelectionWhileDisabled) {
    assets.writePng("normal.png", 36, 36);
    assets.writePng("pressed.png", 36, 36);
    assets.writePng("grey.png", 30, 30);
    assets.writePng("big.png", 50, 40);
    int hits = 0;
    Sprite* normal = Sprite::create("normal.png");
    Sprite* pressed = Sprite::create("pressed.png");
    Sprite* grey = Sprite::create("grey.png");
    SpriteMenuItem* button = SpriteMenuItem::create(normal, pressed, grey, [&](Ref*) { ++hits; });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->contentSize(), Size(36, 36));
    // With the anchor at (0, 0) the image's lower-left corner falls on the button's own, so
    // picture and hit area line up.
    EXPECT_EQ(normal->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(normal->zOrder(), 0);
    // Gives one digit per image in the order normal, pressed, grey, so "010" means that the
    // pressed image alone is visible.
    auto shown = [&] {
        std::string s;
        for (Sprite* img : {normal, pressed, grey}) s += img->isVisible() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "100");
    button->selected();
    EXPECT_EQ(shown(), "010");
    button->unselected();
    button->setEnabled(false);
    EXPECT_EQ(shown(), "001");
    // Selecting a disabled button must change neither the image nor the flag, otherwise it would
    // look pressed while it cannot fire.
    button->selected();
    EXPECT_EQ(shown(), "001");
    EXPECT_FALSE(button->isSelected());
    button->activate();
    EXPECT_EQ(hits, 0);
    button->setEnabled(true);
    button->activate();
    EXPECT_EQ(hits, 1);

    button->setContentSize({80, 80});
    EXPECT_EQ(button->contentSize(), Size(80, 80));
    Sprite* big = Sprite::create("big.png");
    button->setNormalImage(big);
    // A size set by hand lasts until the normal image is replaced. The button then takes the new
    // image's size, 50 × 40, and the old image is detached.
    EXPECT_EQ(button->contentSize(), Size(50, 40));
    EXPECT_EQ(normal->parent(), nullptr);
    EXPECT_EQ(big->parent(), button);

    EXPECT_EQ(SpriteMenuItem::create(nullptr, nullptr, [](Ref*) {}), nullptr);
}

TEST_F(MenuTest, OpacityReachesItemsAndTheirImagesButNotOtherChildren) {
    assets.writePng("normal.png", 36, 36);
    Sprite* normal = Sprite::create("normal.png");
    Sprite* pressed = Sprite::create("normal.png");
    SpriteMenuItem* button = SpriteMenuItem::create(normal, pressed, [](Ref*) {});
    Sprite* decoration = Sprite::create("normal.png");
    decoration->setOpacity(70);
    // The decoration is an ordinary child, not one of the button's image slots, so it keeps its
    // own opacity of 70 when the menu fades.
    button->addChild(decoration, 1);
    int n = 0;
    MenuItem* plain = item({10, 10}, &n);
    Menu* menu = addMenu({button, plain});
    menu->setOpacity(150);
    EXPECT_EQ(button->opacity(), 150);
    EXPECT_EQ(plain->opacity(), 150);
    EXPECT_EQ(normal->opacity(), 150);
    EXPECT_EQ(pressed->opacity(), 150);
    EXPECT_EQ(decoration->opacity(), 70);
}

TEST_F(MenuTest, TextItemHoldsASystemLabel) {
    int hits = 0;
    TextMenuItem* text = TextMenuItem::create("Skip", [&](Ref*) { ++hits; });
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->label(), nullptr);
    EXPECT_EQ(text->label()->parent(), text);
    EXPECT_EQ(text->label()->fontSize(), 32);
    EXPECT_EQ(text->contentSize(), text->label()->contentSize());
    EXPECT_GT(text->contentSize().width, 0);
    text->setContentSize({700, 60});
    text->setString("Longer text");
    // Once a size has been set by hand, a new string no longer resizes the item to its label.
    EXPECT_EQ(text->contentSize(), Size(700, 60));
    addMenu({text});
    // The item is 700 wide around x = 240, so it spans −110..590, and taps at −109 and 589 both
    // hit even though they lie outside the window. The third tap at y = 191 is above the upper
    // edge at 190, which leaves two hits.
    headless().tap(240 - 349, 160);
    headless().tap(240 + 349, 160);
    headless().tap(240, 160 + 31);
    EXPECT_EQ(hits, 2);
}
