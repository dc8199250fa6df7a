// The instruction pages, the credits and the disclaimers.
#include "engine/Actions.h"
#include "engine/SystemLabel.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "screens/CreditsScene.h"
#include "screens/DisclaimersScene.h"
#include "screens/InstructionScene.h"
#include "screens/WebLinks.h"
#include "tests/screens/ScreensTestSupport.h"

using frontend_test::labelTexts;

namespace {

class InfoScreensTest : public screens_test::ScreensTest {
protected:
    // What a page shows: its texts and pictures with their places, in building order.
    std::vector<std::string> pageContent(InstructionScene* screen) {
        std::vector<std::string> content;
        // The predicate accepts every node, so a page that gains, loses or reorders something no
        // longer matches its earlier list.
        for (engine::Node* node : engine::test::findAll(screen->pageLayer(), [](engine::Node*) { return true; })) {
            const engine::Vec2 p = node->position();
            // The type name is the fallback for nodes that are neither labels nor sprites, so
            // plain containers still count in the comparison.
            std::string what = engine::test::typeName(node);
            if (auto* label = dynamic_cast<engine::BitmapLabel*>(node)) what = label->string();
            if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
                what = sprite->frameName().empty() ? sprite->textureName() : sprite->frameName();
            // Places are rounded to one decimal, so tiny floating-point differences do not matter.
            // They are relative to the parent, not to the window.
            content.push_back(string_format("%s@%.1f,%.1f", what.c_str(), p.x, p.y));
        }
        return content;
    }
    std::vector<engine::MenuItem*> entries(SlidingMenuGrid* grid) {
        std::vector<engine::MenuItem*> items;
        // The static cast relies on the grid's inner menu holding nothing but menu items; a child
        // of another type would make it undefined.
        for (engine::Node* child : grid->innerMenu->children()) items.push_back(static_cast<engine::MenuItem*>(child));
        return items;
    }
};

}  // namespace

TEST_F(InfoScreensTest, InstructionPagesTurnAndRebuildFromNothing) {
    InstructionScene* screen = runScreen<InstructionScene>(InstructionScene::scene());
    step();
    ASSERT_NE(screen->backItem, nullptr);
    EXPECT_EQ(screen->skyLayers[1]->zOrder(), 1);
    EXPECT_EQ(screen->page, 1);
    EXPECT_FALSE(screen->backItem->isEnabled());
    EXPECT_TRUE(screen->nextItem->isEnabled());
    EXPECT_TRUE(frontend_test::hasLabel(screen->pageLayer(), "Collect all the key(s)"));

    // Filled in page order from page 1, so page n is found at index n - 1 on the way back.
    std::vector<std::vector<std::string>> firstVisit;
    firstVisit.push_back(pageContent(screen));
    for (int page = 2; page <= 6; ++page) {
        tapNode(screen->nextItem);
        EXPECT_EQ(screen->page, page);
        EXPECT_TRUE(screen->backItem->isEnabled());
        EXPECT_EQ(screen->nextItem->isEnabled(), page < 6);
        // The count stays at 6 on each turn, which shows that the old page layer is removed before
        // or when the new one is added.
        EXPECT_EQ(screen->childrenCount(), 6u);  // four bands, the row and one page layer
        firstVisit.push_back(pageContent(screen));
        // The snapshot of page 2 was taken just before these steps. On the way back the page must
        // match that earlier state, so a page kept with its moved hand would fail.
        if (page == 2) step(90);  // let the hand move before the page goes
    }
    EXPECT_TRUE(frontend_test::hasLabel(screen->pageLayer(), "Explosive (four acorns per shot)"));
    // A tap on a disabled item must leave the page number alone, or it would run past 6.
    tapNode(screen->nextItem);  // disabled on the last page
    EXPECT_EQ(screen->page, 6);

    for (int page = 5; page >= 1; --page) {
        tapNode(screen->backItem);
        EXPECT_EQ(screen->page, page);
        // Compares the rebuilt page with its first visit, for example page 5 with index 4.
        // Leftovers from other pages or a changed building order would show up here.
        EXPECT_EQ(pageContent(screen), firstVisit[static_cast<size_t>(page - 1)]) << "page " << page;
    }
    EXPECT_FALSE(screen->backItem->isEnabled());
    tapNode(screen->menuItem);
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
}

TEST_F(InfoScreensTest, WeaponPageCountsAndButtonsThatDoNothing) {
    InstructionScene* screen = runScreen<InstructionScene>(InstructionScene::scene());
    step();
    // Sets the number and loads directly, which skips the five turns. loadPage has to be called by
    // hand, since writing the field alone rebuilds nothing.
    screen->page = 6;
    screen->loadPage();
    std::vector<std::string> counts;
    for (auto* label : engine::test::findAllOfType<engine::SystemLabel>(screen->pageLayer()))
        counts.push_back(label->string());
    // The order matters as well as the numbers, because the labels are collected in the order they
    // are found in the layer.
    EXPECT_EQ(counts, (std::vector<std::string>{"16", "8", "4"}));
    auto menus = engine::test::findAllOfType<engine::Menu>(screen->pageLayer());
    ASSERT_EQ(menus.size(), 3u);
    auto* button = dynamic_cast<engine::SpriteMenuItem*>(menus[0]->children().front());
    ASSERT_NE(button, nullptr);
    // The button has no pressed picture and the tap changes neither the page nor the pending
    // scene, so it serves as an illustration.
    EXPECT_EQ(button->selectedImage(), nullptr);
    tapNode(button);
    EXPECT_EQ(screen->page, 6);
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
}

TEST_F(InfoScreensTest, CreditTapOpensItsOwnPageUnchanged) {
    CreditsScene* credits = runScreen<CreditsScene>(CreditsScene::scene());
    step();
    ASSERT_NE(credits->entryGrid, nullptr);
    auto items = entries(credits->entryGrid);
    // Asserted because the checks below index entries 0 and 3 and the loop reads the expected list
    // at the same positions.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(labelTexts(items[0]).front(), "Brambleshot!");
    EXPECT_EQ(labelTexts(items[3]).front(), "Open Clip Art Library");
    // World y grows upwards, so a smaller y means the last entry lies below the first.
    EXPECT_LT(engine::test::worldPosition(items[3]).y, engine::test::worldPosition(items[0]).y);
    // The lines start 15 right of the entry's centre: at 75 from the window's left edge.
    auto* firstLine = engine::test::findAllOfType<engine::BitmapLabel>(items[0]).front();
    EXPECT_FLOAT_EQ(engine::test::worldPosition(firstLine).x, 75);

    // Listed in entry order, since entry i is compared with expected[i]. A new credit needs its
    // link at the same position here.
    const std::vector<std::string> expected = {kMakerSite, kEngineSite, kComposerSite, kClipArtSite};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // Forgets the link of the previous entry, so each round can ask for exactly one.
        engine::UrlOpener::clearOpened();
        const engine::Vec2 at = engine::test::worldPosition(items[i]);
        headless().tap(at.x, at.y);
        ASSERT_EQ(opened().size(), 1u);
        // The link must arrive whole and unaltered, so an added query or an escaped character
        // would fail.
        EXPECT_EQ(opened()[0], expected[i]);
        EXPECT_EQ(opened()[0].rfind("https://", 0), 0u);
    }
}

TEST_F(InfoScreensTest, EntryOutsideTheTableIsLoggedAndOpensNothing) {
    CreditsScene* credits = runScreen<CreditsScene>(CreditsScene::scene());
    step();
    engine::test::LogLines log;
    // The table has four entries, 0 to 3, so -1 and 4 are the nearest values outside it on either
    // side.
    for (int tag : {-1, 4}) {
        engine::RefPtr<engine::MenuItem> stray = engine::MenuItem::create();
        stray->setTag(tag);
        // The handler is called directly, because no entry on the screen carries such a tag and a
        // tap could not reach this case.
        credits->onCredits(stray.get());
        EXPECT_TRUE(log.contains(string_format("Error: onCredits ID: %d is out of range.", tag)));
    }
    EXPECT_TRUE(opened().empty());
    for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(credits))
        if (frontend_test::endsWith(frontend_test::shownPicture(item), "backArrow.png")) tapNode(item);
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
}

TEST_F(InfoScreensTest, DisclaimerEntryOpensTheRewardsPage) {
    DisclaimersScene* screen = runScreen<DisclaimersScene>(DisclaimersScene::scene());
    step();
    auto items = entries(screen->entryGrid);
    // With a single entry the valid tag is 0, which makes 1 the first value out of range further
    // down.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(labelTexts(items[0]), (std::vector<std::string>{"Kiip Rewards and Prizes:", "Apple is not a sponser of Kiip",
                                                              "nor is involved in any way."}));
    const engine::Vec2 at = engine::test::worldPosition(items[0]);
    headless().tap(at.x, at.y);
    EXPECT_EQ(opened(), std::vector<std::string>{kRewardsSite});

    engine::test::LogLines log;
    engine::RefPtr<engine::MenuItem> stray = engine::MenuItem::create();
    stray->setTag(1);
    screen->onDisclaimers(stray.get());
    EXPECT_TRUE(log.contains("Error: onCredits ID: 1 is out of range."));
    // The list was not cleared after the tap above, so a size of 1 means that the stray item added
    // nothing.
    EXPECT_EQ(opened().size(), 1u);
}
