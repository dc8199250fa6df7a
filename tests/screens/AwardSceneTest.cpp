// The achievements screen: rows and medals for stored counters, the post-level mode with its
// free shield, the untouchable spacer row, and the share link.
#include <map>

#include "engine/String.h"
#include "frontend/LevelCompletedScene.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelNextScreen.h"
#include "screens/AwardScene.h"
#include "tests/screens/ScreensTestSupport.h"

using frontend_test::endsWith;
using frontend_test::hasLabel;

namespace {

// The query is kept as a map, so tests look up "a" (the achievement id) and "l" (the medal level)
// without depending on their order in the link.
struct ShareLink {
    std::string page;  // the achievement page without its query
    std::map<std::string, std::string> query;
};

// Accepts the digits and lower-case a to f, which is the form urlencode writes. For example 'c'
// gives 99 - 97 + 10 = 12; an upper-case letter would give a negative number.
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// Unwraps the share page's "u" parameter and splits the achievement link's query.
ShareLink readShare(const std::string& url) {
    const std::string prefix = "https://www.facebook.com/sharer/sharer.php?u=";
    // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return void.
    // After a mismatch the parsing goes on and the caller's checks fail as well.
    EXPECT_EQ(url.rfind(prefix, 0), 0u) << url;
    std::string link;
    for (size_t i = prefix.size(); i < url.size(); ++i) {
        // The bound makes sure both hex digits exist; a cut-off escape at the end is copied as
        // plain text. "%3f" becomes 3 * 16 + 15 = 63, the question mark, and the index then skips
        // the two digits.
        if (url[i] == '%' && i + 2 < url.size()) {
            link += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
            i += 2;
        } else {
            link += url[i];
        }
    }
    ShareLink share;
    // Without a question mark q is npos, so substr keeps the whole link as the page and the query
    // stays empty.
    const size_t q = link.find('?');
    share.page = link.substr(0, q);
    if (q == std::string::npos) return share;
    for (const std::string& pair : split(link.substr(q + 1), '&')) {
        const size_t eq = pair.find('=');
        // "l=2" is stored as key "l" with value "2". A pair without an equals sign becomes a key
        // with an empty value, since substr(0, npos) takes all of it.
        share.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    return share;
}

class AwardSceneTest : public screens_test::ScreensTest {
protected:
    AwardScene* open() {
        AwardScene* awards = runScreen<AwardScene>(AwardScene::scene());
        step();
        return awards;
    }
    engine::SpriteMenuItem* row(AwardScene* awards, int id) {
        // Rows carry their achievement id as tag. The cast gives null for a child of another type,
        // which is why several tests assert the result before using it.
        return dynamic_cast<engine::SpriteMenuItem*>(awards->grid->innerMenu->childByTag(id));
    }
    engine::SpriteMenuItem* medal(engine::Node* row) {
        // Looks at direct children and takes the first menu item among them, so the row's labels
        // and plain sprites are passed over.
        for (engine::Node* child : row->children())
            if (auto* item = dynamic_cast<engine::SpriteMenuItem*>(child)) return item;
        return nullptr;
    }
    std::string picture(const engine::Node* node) {
        // A null node or one that is no sprite gives an empty name, so a missing picture fails the
        // comparison instead of crashing the test.
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite ? sprite->textureName() : "";
    }
    void markNew(const char* name) {
        // Changes the loaded achievement entry in memory. It has to run before the screen is
        // built, because the screen picks its mode from these marks and then removes them.
        GameData.GetAchievementObject(name)->setObject(engine::String::create("1"), "AtNewLevel");
    }
    void tapRow(engine::Node* row) {
        // Sends a real tap at the row's place instead of calling its handler, so hit testing and
        // the menu's own state take part in the result.
        const engine::Vec2 at = engine::test::worldPosition(row);
        headless().tap(at.x, at.y);
    }
    int stored(const char* name) {
        return readBack([name](SQLiteDatabase& db) { return db.GetVarAsInt(name, 0); });
    }
};

}  // namespace

TEST_F(AwardSceneTest, RowsShowTheMedalAndTextsOfTheStoredCounts) {
    // The counts sit on both sides of the medal limits 10, 50 and 100. The text for the next medal
    // is the distance to the next limit: 9 birds leave 10 - 9 = 1, and 50 birds leave 100 - 50 =
    // 50. Beyond 100 nothing changes but the count.
    struct Case {
        int birds;
        const char* title;
        const char* goal;
        const char* next;
        const char* frame;
        bool dimmed;
        int level;
    } cases[] = {
        {0, "Bird Basher ", "Goal: Destroy %d", "Destroy 10 more for Bronze", "Bronze", true, 0},
        {9, "Bird Basher ", "Goal: Destroy %d", "Destroy 1 more for Bronze", "Bronze", true, 0},
        {10, "Bird Basher Bronze", "Destroyed 10 birds", "Destroy 40 more for Silver", "Bronze", false, 1},
        {49, "Bird Basher Bronze", "Destroyed 49 birds", "Destroy 1 more for Silver", "Bronze", false, 1},
        {50, "Bird Basher Silver", "Destroyed 50 birds", "Destroy 50 more for Gold", "Silver", false, 2},
        {100, "Bird Basher Gold", "Destroyed 100 birds", "Highest Level Achieved!", "Gold", false, 3},
        {150, "Bird Basher Gold", "Destroyed 150 birds", "Highest Level Achieved!", "Gold", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birds);
        // The cases share one test body, so the previous screen and its opened links must go
        // first; otherwise the check for exactly one opened link would fail from the second case
        // on.
        engine::Director::instance().reset();
        engine::UrlOpener::clearOpened();
        GameData.Database->SetVarAsInt("birds_destroyed", c.birds);
        AwardScene* awards = open();
        EXPECT_FALSE(awards->showingNew);
        EXPECT_TRUE(hasLabel(awards, "Achievements"));
        engine::SpriteMenuItem* basher = row(awards, 1);
        ASSERT_NE(basher, nullptr);
        for (const char* text : {c.title, c.goal, c.next})
            EXPECT_EQ(frontend_test::labelsWith(basher, text).size(), 2u) << text;  // front and shadow
        EXPECT_FALSE(hasLabel(basher, "Get a Free Shield by sharing!"));

        engine::SpriteMenuItem* badge = medal(basher);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->tag(), 1);
        EXPECT_TRUE(endsWith(picture(badge->normalImage()), string_format("Awards/%s.png", c.frame)));
        // Asserted because front() on an empty list is undefined. The achievement's art hangs as a
        // child on the medal frame, and a row without a medal has the overlay as second child.
        ASSERT_FALSE(badge->normalImage()->children().empty());
        engine::Node* art = badge->normalImage()->children().front();
        EXPECT_TRUE(endsWith(picture(art), "Awards/BirdBasher.png"));
        EXPECT_EQ(badge->normalImage()->childrenCount(), c.dimmed ? 2u : 1u);  // the dark overlay
        EXPECT_EQ(art->opacity(), c.dimmed ? 70 : 255);
        EXPECT_EQ(badge->normalImage()->opacity(), c.dimmed ? 150 : 255);

        // Sharing this row names the achievement and its medal level.
        tapRow(basher);
        ASSERT_EQ(opened().size(), 1u);
        const ShareLink share = readShare(opened()[0]);
        EXPECT_EQ(share.page, "https://www.quillfen.org/brambleshot/achievement.php");
        EXPECT_EQ(share.query.at("a"), "1");
        // A row without a medal can be shared too; its link then carries level 0.
        EXPECT_EQ(share.query.at("l"), std::to_string(c.level));
    }
}

TEST_F(AwardSceneTest, CountsSumTheirFieldsAndDamagingDefenseUsesItsOwnCounters) {
    // The two acorn counters add up to 60 + 50 = 110, the number expected in the Winter Planner
    // row.
    GameData.Database->SetVarAsInt("acorns_collected", 60);
    GameData.Database->SetVarAsInt("acorns_bonus", 50);
    GameData.Database->SetVarAsInt("got_gold", 30);
    // Six levels are stored against a "got_gold" of 30, so the two ways of counting give different
    // medals: Silver in the row, level 1 in the shared link.
    for (int level = 1; level <= 6; ++level) GameData.Database->SetLevelData(level, 20, 3, 500, 4, 4);
    AwardScene* awards = open();

    engine::SpriteMenuItem* planner = row(awards, 3);
    ASSERT_NE(planner, nullptr);
    EXPECT_TRUE(hasLabel(planner, "Winter Planner Bronze"));
    EXPECT_TRUE(hasLabel(planner, "Destroy 110"));  // the default goal format
    EXPECT_TRUE(hasLabel(planner, "Highest Level Achieved!"));  // the default next format

    // The row counts var "got_gold"; the share counts the distinct gold levels.
    engine::SpriteMenuItem* defense = row(awards, 7);
    ASSERT_NE(defense, nullptr);
    EXPECT_TRUE(hasLabel(defense, "Damaging Defense Silver"));
    EXPECT_TRUE(hasLabel(defense, "30 gold levels"));
    // This achievement has its own picture for the medal level, unlike Bird Basher, whose art
    // keeps one name while the frame around it changes.
    EXPECT_TRUE(endsWith(picture(medal(defense)->normalImage()->children().front()),
                         "Awards/DamagingDefenseSilver.png"));
    tapRow(defense);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(readShare(opened()[0]).query.at("a"), "7");
    EXPECT_EQ(readShare(opened()[0]).query.at("l"), "1");
}

TEST_F(AwardSceneTest, FormatThatDoesNotFitItsValuesIsShownAsWritten) {
    // The format asks for a string before the number, which does not match the values on offer.
    // The text must come out unformatted and leave a log line.
    GameData.GetAchievementObject("Bird Basher")->setObject(engine::String::create("%s before %d"), "Format");
    // Capturing starts before the screen opens, because the message is written while the rows are
    // built.
    engine::test::LogLines log;
    AwardScene* awards = open();
    EXPECT_TRUE(hasLabel(row(awards, 1), "%s before %d"));
    EXPECT_TRUE(log.contains("achievement text \"%s before %d\" does not fit its values"));
}

TEST_F(AwardSceneTest, SharingFromTheMenuCountsEveryShareAndGivesNoShield) {
    AwardScene* awards = open();
    // Read before the taps, so the test compares against whatever the store holds and does not
    // depend on the starting number.
    const int shields = stored("shields");
    tapRow(row(awards, 1));
    tapRow(row(awards, 1));
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(stored("acheivements_shared"), 2);
    EXPECT_EQ(stored("shields"), shields);
    // Sharing in this mode requests no other scene, which is what lets the second tap count as
    // well.
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);

    for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(awards))
        if (item->contentSize().width == 80 && item->contentSize().height == 45) tapNode(item);
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
}

TEST_F(AwardSceneTest, NewAchievementsAfterALevelOfferAShieldAndLeadToTheResults) {
    markNew("Bird Basher");
    markNew("Damaging Defense");
    GameData.Database->SetVarAsInt("shields", 2);
    AwardScene* awards = open();
    EXPECT_TRUE(awards->showingNew);
    EXPECT_TRUE(hasLabel(awards, "New Achievements"));
    // The screen remembers its mode in showingNew, so clearing the marks does not turn it back
    // into the full list while it is open.
    EXPECT_FALSE(GameData.HasNewAchievements());  // the marks go once the screen is built

    auto items = awards->grid->innerMenu->children();
    ASSERT_EQ(items.size(), 3u);  // the two new ones and the spacer
    EXPECT_EQ(items[0]->tag(), 1);
    EXPECT_EQ(items[1]->tag(), 7);
    for (int id : {1, 7}) EXPECT_TRUE(hasLabel(row(awards, id), "Get a Free Shield by sharing!"));

    // One share does three things here: it raises the shields from 2 to 3, adds one to the share
    // counter and requests the results screen.
    tapRow(row(awards, 7));
    EXPECT_EQ(stored("shields"), 3);
    EXPECT_EQ(stored("acheivements_shared"), 1);
    EXPECT_NE(requestedScreen<LevelCompletedScene>(), nullptr);

    // A later visit from the adventure menu lists everything again.
    engine::Director::instance().reset();
    awards = open();
    EXPECT_FALSE(awards->showingNew);
    EXPECT_EQ(awards->grid->innerMenu->childrenCount(), 4u);
}

TEST_F(AwardSceneTest, WonLevelWithNewAchievementsLeadsHereAndASecondTapInTheFadeCountsNothing) {
    markNew("Bird Basher");
    // The scene comes from the level's own end-of-level path instead of AwardScene::scene(), so
    // this also checks that a marked achievement leads to this screen.
    engine::Scene* next = achievementsScreen();
    ASSERT_NE(next, nullptr);
    AwardScene* awards = runScreen<AwardScene>(next);
    ASSERT_NE(awards, nullptr);
    step();
    EXPECT_TRUE(awards->showingNew);
    const int shields = stored("shields");
    tapRow(row(awards, 1));
    step();
    tapRow(row(awards, 1));  // the screen is fading out
    // The second tap falls after the first share has asked for the next scene. One shield, one
    // counted share and one opened link show that it was ignored.
    EXPECT_EQ(stored("shields"), shields + 1);
    EXPECT_EQ(stored("acheivements_shared"), 1);
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(AwardSceneTest, BackFromNewAchievementsLeadsToTheResults) {
    markNew("Bird Basher");
    AwardScene* awards = open();
    const int shields = stored("shields");
    for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(awards))
        if (item->contentSize().width == 80 && item->contentSize().height == 45) {
            EXPECT_FLOAT_EQ(engine::test::worldPosition(item->parent()).x, 30);
            tapNode(item);
        }
    EXPECT_NE(requestedScreen<LevelCompletedScene>(), nullptr);
    // Leaving without a share must not give the shield away.
    EXPECT_EQ(stored("shields"), shields);
}

TEST_F(AwardSceneTest, SpacerRowOfNoHeightIsNeverHit) {
    markNew("Bird Basher");
    AwardScene* awards = open();
    const int shields = stored("shields");
    engine::Node* spacer = awards->grid->innerMenu->children().back();
    EXPECT_FLOAT_EQ(spacer->contentSize().height, 0);
    const engine::Vec2 at = engine::test::worldPosition(spacer);
    // The spacer has to lie above the window's lower edge, or the taps would miss the screen and
    // prove nothing.
    ASSERT_GT(at.y, 0);
    for (float dy : {0.0f, 0.5f, -0.5f}) {
        // The pointer takes its own reference, so release gives back the one from new and leaves
        // the pointer as sole owner.
        engine::RefPtr<engine::Touch> touch = new engine::Touch(0, {at.x, at.y + dy});
        touch->release();
        // Null or a neighbouring row would pass here; the checks after the loop add that no row
        // reacted to the taps either.
        EXPECT_NE(awards->grid->GetItemWithinTouch(touch.get()), spacer);
        headless().tap(at.x, at.y + dy);
    }
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(stored("acheivements_shared"), 0);
    EXPECT_EQ(stored("shields"), shields);
}

TEST_F(AwardSceneTest, UrlEncodingKeepsOnlyLettersDigitsAndSixMarks) {
    // Dots, hyphens and underscores are escaped too, and a two-byte character gives two escapes.
    // The text with a zero byte is built with its length, because the plain constructor would stop
    // at that byte.
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"/achievement.php?a=5&l=2", "%2fachievement%2ephp%3fa%3d5%26l%3d2"},
        {"a-b_c.d", "a%2db%5fc%2ed"},
        {"(ok)!", "(ok)!"},
        {"~*'", "~*'"},
        {"\xc3\xa9", "%c3%a9"},
        {"a b", "a%20b"},
        {std::string("x\0y", 3), "x%00y"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AwardScene::urlencode(c.text), c.encoded) << c.text;
    // The result has two digits even for small values. The '\xff' case guards against sign
    // extension where char is signed, which would give more digits than "ff".
    EXPECT_EQ(AwardScene::char2hex('\x0a'), "0a");
    EXPECT_EQ(AwardScene::char2hex('\xff'), "ff");
}
