// The level checker's rules, run in process on small level texts.
#include "tools/checker/LevelRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string and no error here. GoodLevelPasses asserts on
// that first, so missing test data is not mistaken for a level with the fault "empty file".
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string goodLevel()
{
    static const std::string text = readFile(std::string(BRAMBLESHOT_TEST_DATA) + "/levels/good/level7.xml");
    return text;
}

// checkLevel compares this number with the number attribute and derives the wanted next from it,
// so a test that renumbers a level has to pass the same number here.
std::vector<levelcheck::Fault> check(const std::string& text, int number = 7)
{
    levelcheck::Options options;
    options.expectedNumber = number;
    return levelcheck::checkLevel(text, "level" + std::to_string(number) + ".xml", options);
}

std::string describe(const std::vector<levelcheck::Fault>& faults)
{
    std::string out;
    for (const auto& f : faults)
        out += std::to_string(f.line) + ": " + f.message + "\n";
    return out;
}

bool names(const std::vector<levelcheck::Fault>& faults, const std::string& text)
{
    for (const auto& f : faults)
        if (f.message.find(text) != std::string::npos)
            return true;
    return false;
}

// Changes the first occurrence only. If the text to replace is gone, the expectation fails and the
// level comes back unchanged, so an edit of level7.xml that outdates a test is reported here.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(LevelCheck, GoodLevelPasses)
{
    ASSERT_FALSE(goodLevel().empty());
    auto faults = check(goodLevel());
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* fault;
    int line;
};

TEST(LevelCheck, NamesEachFaultWithItsLine)
{
    const BrokenCase cases[] = {
        {"number", "number=\"7\"", "number=\"8\"", "does not match the file name", 2},
        {"next", "next=\"8\"", "next=\"-1\"", "next is -1, expected 8", 2},
        {"missing attribute", " width=\"1600\"", "", "missing attribute width", 2},
        {"element before level", "<levelfile>\n", "<levelfile>\n<key x=\"5\" y=\"90\" image=\"key.png\" flipX=\"false\"/>\n",
         "before the level element", 2},
        {"tag", "angle=\"0\" tag=\"22\"", "angle=\"0\" tag=\"522\"", "tag 522 is not 2, 22 or 23", 12},
        {"flipped key", "image=\"key.png\" flipX=\"false\"", "image=\"key.png\" flipX=\"true\"", "flipped", 23},
        {"outside", "<acorn x=\"250\" y=\"72\"", "<acorn x=\"250\" y=\"30\"", "outside the level", 20},
        {"bird leaves the level", "<bird x=\"520\" y=\"300\"", "<bird x=\"1500\" y=\"300\"", "patrol", 17},
        {"second squirrel", "<squirrel x=\"80\" y=\"53\"/>", "<squirrel x=\"80\" y=\"53\"/><squirrel x=\"90\" y=\"53\"/>",
         "2 squirrels", 8},
        {"no golden acorn", "<super_acorn", "<not_a_golden_acorn", "0 golden acorns", 0},
        {"colour after trunks", "<trunk x=\"400\" y=\"0\" image=\"trunk.png\" flipX=\"false\"/>",
         "<trunk x=\"400\" y=\"0\" image=\"trunk.png\" flipX=\"false\"/><color location=\"top\" r=\"1\" g=\"2\" b=\"3\"/>",
         "after trunks or branches", 9},
        {"size", "height=\"800\"", "height=\"500\"", "level size", 2},
        {"enemy at the start", "<spider x=\"580\" y=\"194\"", "<spider x=\"150\" y=\"64\"", "within 150 of the squirrel's start", 18},
        {"unreachable key", "<key x=\"585\" y=\"205\"", "<key x=\"585\" y=\"700\"", "the key at", 23},
        {"squirrel in the air over nothing", "<squirrel x=\"80\" y=\"53\"/>", "<squirrel x=\"80\" y=\"20\"/>",
         "stands on no surface", 8},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto faults = check(replaced(goodLevel(), c.from, c.to));
        ASSERT_FALSE(faults.empty());
        bool found = false;
        // An edit may cause more faults than the one named, as removing width also makes the level
        // size wrong. Only faults with the wanted text are held to the line.
        for (const auto& f : faults)
            if (f.message.find(c.fault) != std::string::npos) {
                found = true;
                EXPECT_EQ(f.line, c.line) << f.message;
            }
        EXPECT_TRUE(found) << describe(faults);
    }
}

// A key hanging 200 above the ground is reachable only from a branch under it, so the check
// sees whether a flipped branch's block lands at its mirrored place.
TEST(LevelCheck, FlippedBranchBlocksAreMirrored)
{
    // keyCentreX is where the checker sees the key's centre: it adds 15 to x and takes 6 from y,
    // so 1230 is written as x 1215, and y 406 means 400. The block's top edge is at 206 - 6 = 200.
    auto level = [](int keyCentreX) {
        return std::string("<levelfile>\n"
                           "<level number=\"7\" music=\"\" next=\"8\" width=\"1600\" height=\"800\"/>\n"
                           "<color location=\"top\" r=\"1\" g=\"1\" b=\"1\"/>\n"
                           "<color location=\"middle\" r=\"1\" g=\"1\" b=\"1\"/>\n"
                           "<color location=\"bottom\" r=\"1\" g=\"1\" b=\"1\"/>\n"
                           "<squirrel x=\"80\" y=\"53\"/>\n"
                           "<bird x=\"200\" y=\"250\" speed=\"1\" flipX=\"false\" image=\"bird_blue.png\" nestid=\"0\"/>\n"
                           "<branch x=\"1000\" y=\"206\" image=\"branch3.png\" flipX=\"true\"/>\n"
                           "<block x=\"20\" y=\"-6\" width=\"10\" height=\"4\" angle=\"0\" tag=\"2\"/>\n"
                           "<key x=\"")
               + std::to_string(keyCentreX - 15)
               + "\" y=\"406\" image=\"key.png\" flipX=\"false\"/>\n"
                 "<super_acorn x=\"300\" y=\"77\" angle=\"0\" image=\"acorn_gold.png\"/>\n"
                 "</levelfile>\n";
    };
    // branch3 is 260 wide: the block's 20 points sit at 1220-1240 mirrored, 1020-1040 unmirrored.
    EXPECT_TRUE(check(level(1230)).empty()) << describe(check(level(1230)));
    // At 1030 the key hangs over the place the block would have without mirroring, so it must be
    // out of reach.
    EXPECT_TRUE(names(check(level(1030)), "the key at"));
}

// The player's enemies: one at least (two where a lesson's demo destroys one), one on the
// screen the level starts with, and none out of every throw's reach.
TEST(LevelCheck, EnemiesForThePlayer)
{
    const std::string bird = "<bird x=\"520\" y=\"300\" speed=\"1\" flipX=\"false\" image=\"bird_blue.png\" nestid=\"1\"/>";
    const std::string spider = "<spider x=\"580\" y=\"194\" speed=\"1\" image=\"spider_black.png\" flipX=\"true\"/>";
    const std::string hive = "<beehive x=\"250\" y=\"250\" image=\"beehive.png\"/>";
    auto without = [&](std::string text, const std::vector<std::string>& gone) {
        for (const std::string& g : gone)
            text = replaced(text, g, "");
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        int number;
        const char* fault;  // null: passes
    } cases[] = {
        {"one enemy is enough from level 3 on", without(goodLevel(), {bird, spider}), 7, nullptr},
        {"no enemy", without(goodLevel(), {bird, spider, hive}), 7, "0 enemies, 1 needed"},
        {"a lesson needs one beside the demo's", without(goodLevel(), {bird, spider}), 2, "1 enemies, 2 needed"},
        {"a lesson with two", without(goodLevel(), {spider}), 1, nullptr},
        {"the tutorial needs none", without(goodLevel(), {bird, spider, hive}), 0, nullptr},
        {"none on the first screen", replaced(goodLevel(), "<beehive x=\"250\"", "<beehive x=\"700\""), 7, "no enemy on the first screen"},
        {"out of every throw's reach", replaced(replaced(goodLevel(), "height=\"800\"", "height=\"1400\""),
                                                "<bird x=\"520\" y=\"300\"", "<bird x=\"1100\" y=\"1300\""),
         7, "cannot be hit by a throw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        if (c.number != 7)
            text = replaced(replaced(text, "number=\"7\"", "number=\"" + std::to_string(c.number) + "\""), "next=\"8\"",
                            "next=\"" + std::to_string(levelcheck::expectedNext(c.number)) + "\"");
        auto faults = check(text, c.number);
        if (!c.fault)
            EXPECT_TRUE(faults.empty()) << describe(faults);
        else
            EXPECT_TRUE(names(faults, c.fault)) << describe(faults);
    }
}

// A throw reaches what its release offsets inside the window and the level's top edge allow.
TEST(LevelCheck, ThrowReach)
{
    // Points are in level units with y upwards. In the fourth row a height of 320 caps arcs at
    // 310, below the target's 318, so no flight time can work.
    struct Case {
        double fromX, fromY, toX, toY, height;
        bool reaches;
    } cases[] = {
        {100, 52, 400, 52, 800, true},     // level ahead
        {100, 52, 100, 400, 800, true},    // straight above, within the highest throw
        {100, 52, 300, 460, 800, false},   // higher than any throw climbs
        {100, 52, 400, 318, 320, false},   // the top edge is in the way
        {500, 400, 350, 60, 800, true},    // down to the ground
        {500, 400, 560, 380, 800, true},   // close by: a longer, slower throw
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelcheck::throwReaches(c.fromX, c.fromY, c.toX, c.toY, c.height), c.reaches)
            << c.fromX << "," << c.fromY << " -> " << c.toX << "," << c.toY;
}

// The HUD's counters and buttons on the first screen of each window shape, with the camera
// centred on the squirrel and kept inside the level.
TEST(LevelCheck, ItemsUnderTheHud)
{
    struct Case {
        const char* what;
        levelcheck::ItemBox item;
        double squirrelX, squirrelY;
        const char* piece;  // null: clear
    } cases[] = {
        {"under the heart on the phone", {160, 305, 7, 8}, 80, 53, "heart.png at 480 x 320"},
        {"under the tablet's acorn counter only", {230, 345, 7, 8}, 80, 53, "acorn.png at 480 x 360"},
        {"below the counters", {230, 280, 7, 8}, 80, 53, nullptr},
        {"beside the pause button", {440, 30, 7, 8}, 80, 53, "pausebutton.png at 480 x 320"},
        {"between the bottom buttons", {240, 30, 7, 8}, 80, 53, nullptr},
        {"the camera has moved on", {160, 305, 7, 8}, 1400, 53, nullptr},
        {"the camera is kept inside the level", {1280, 305, 7, 8}, 1550, 53, "heart.png at 480 x 320"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string piece = levelcheck::hudPieceOver(c.item, c.squirrelX, c.squirrelY, 1600, 800, levelcheck::defaultPictureSize);
        if (c.piece)
            EXPECT_EQ(piece, c.piece);
        else
            EXPECT_EQ(piece, "");
    }
}

TEST(LevelCheck, NumbersFromFileNames)
{
    struct Case {
        const char* path;
        bool ok;
        int number;
    } cases[] = {
        {"Adventures/1/level0.xml", true, 0},  {"level180.xml", true, 180}, {"/a/b/level31.xml", true, 31},
        {"level.xml", false, 0},               {"level3.xml.bak", false, 0}, {"levelx1.xml", false, 0},
        {"Level3.xml", false, 0},
    };
    for (const Case& c : cases) {
        int n = -7;
        EXPECT_EQ(levelcheck::numberFromFileName(c.path, n), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(n, c.number) << c.path;
        }
    }
    // The pairs sit on both sides of an adventure's end: 30, 60, 150 and 180 give -1, while 29, 31
    // and 179 go on by one.
    const std::pair<int, int> next[] = {{0, 1}, {1, 2}, {29, 30}, {30, -1}, {31, 32}, {60, -1}, {150, -1}, {179, 180}, {180, -1}};
    for (auto [number, want] : next)
        EXPECT_EQ(levelcheck::expectedNext(number), want) << number;
}

TEST(LevelCheck, EveryTruncationIsReportedWithoutCrashing)
{
    const std::string text = goodLevel();
    // Stopping before the closing tag leaves the root element open in the longer prefixes. The
    // longest holds all of the level's elements, so only the parser's own error can give it away;
    // the shortest is the empty file.
    const size_t end = text.find("</levelfile>");
    ASSERT_NE(end, std::string::npos);
    for (size_t n = 0; n < end; ++n) {
        auto faults = check(text.substr(0, n));
        ASSERT_FALSE(faults.empty()) << "prefix of " << n << " bytes passed";
    }
}

TEST(LevelCheck, HostileInputIsRejectedWithoutCrashing)
{
    std::vector<std::string> inputs = {
        "",
        std::string(64, '\0'),
        "not xml at all",
        "<levelfile>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;&undefined;</a>",
        std::string(20000, '<'),
        "<a>" + std::string(3000, ' ') + "</b>",
    };
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<n>";
    inputs.push_back(deep);
    // Well-formed text with a 1 MiB attribute. It is refused for what the level element lacks,
    // width and height among them, rather than for its length.
    inputs.push_back("<levelfile><level number=\"7\" music=\"" + std::string(1 << 20, 'm') + "\" next=\"8\"/></levelfile>");
    std::mt19937 gen(12345);
    for (int i = 0; i < 200; ++i) {
        std::string t = goodLevel();
        for (int k = 0; k < 6; ++k)
            t[gen() % t.size()] = char(gen() & 0xFF);
        inputs.push_back(t);
    }
    int rejected = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto faults = check(inputs[i]);
        // The first nine inputs are the hand-made ones: seven in the list, then deep and the long
        // attribute. An input added before the random ones must raise this bound.
        if (i < 9) {
            EXPECT_FALSE(faults.empty()) << "input " << i;
        }
        rejected += faults.empty() ? 0 : 1;
    }
    // Random bytes can land where no rule looks, so a damaged level may pass and only a count is
    // asked for. With the nine above included, more than 100 means at least 92 of the 200.
    EXPECT_GT(rejected, 100);
}

} // namespace
