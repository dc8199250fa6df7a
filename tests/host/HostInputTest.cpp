// The desktop program's command line, scripts and the way it turns pointers into touches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Options.h"
#include "host/Script.h"
#include "host/TouchInput.h"
#include "tests/host/HostRun.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using engine::TouchPhase;

// Feeds literal argument lists, script text and pointer calls to parseOptions, Script and
// TouchInput, and compares what comes out. The two parsers report success as a bool and fill an
// error string, so the cases check both the refusal and its wording. A parsed script is then
// drained by frame number through take. The touch cases share a fixture whose callback stores each
// TouchEvent, which lets them check the number, order, phase and finger ids of events after a run
// of calls.
TEST(HostOptions, ParsesEveryOptionAndRejectsBadValues) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--headless", "--size", "480x320", "--frames", "300", "--script", "s.txt",
                              "--screenshot", "out.png", "--assets", "/a", "--user-dir", "/u", "--stats", "f.txt"},
                             o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 480);
    EXPECT_EQ(o.height, 320);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.userDir, "/u");
    EXPECT_EQ(o.stats, "f.txt");

    // An empty list is valid and leaves the defaults. The frame count of -1 can only come from
    // there, since "--frames -1" is refused below.
    Options defaults;
    ASSERT_TRUE(parseOptions({}, defaults, error));
    EXPECT_EQ(defaults.width, 960);
    EXPECT_EQ(defaults.height, 640);
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.frames, -1);

    // Each entry is a whole command line. A size needs two positive numbers around a single x, and
    // an option that takes a value fails without one. --no-render is refused on its own, and also
    // beside --headless once a screenshot is asked for.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "0x640"},  {"--size", "960x0"},  {"--size", "960"},    {"--size", "-5x3"},
        {"--size", "9x9x9"},  {"--size"},           {"--frames", "ten"},  {"--frames", "-1"},
        {"--wat"},            {"--no-render"},      {"--stats"},      {"--headless", "--no-render", "--screenshot", "x.png"},
    };
    for (const auto& args : bad) {
        // Fresh objects for each case, so a message left by the previous one cannot satisfy the
        // check that why is filled.
        Options bo;
        std::string why;
        EXPECT_FALSE(parseOptions(args, bo, why)) << testing::PrintToString(args);
        EXPECT_FALSE(why.empty());
    }
}

TEST(HostOptions, HelpNamesEveryOptionAndScriptCommand) {
    const std::string help = helpText();
    // The spaces around the script commands keep a match from landing inside a longer word.
    for (const char* word : {"--size", "--headless", "--no-render", "--frames", "--script",
                             "--screenshot", "--assets", "--user-dir", "--stats", "--help", " down ", " move ",
                             " up ", " tap ", " back", " pause", " resume", " yes", "context-lost", " level ",
                             " quit"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

TEST(HostScript, ReadsTimedEventsInTimeOrder) {
    Script s;
    std::string error;
    // Ten lines give eight events, as the comment and the blank line yield none. "1.0 back" stands
    // before the two lines at 0.5, so the events have to be sorted by time.
    ASSERT_TRUE(s.parse("# a comment\n"
                        "\n"
                        "1.0 back\n"
                        "0.5 down 0 100 200\n"
                        "0.5 move 0 110 200\n"
                        "  2 tap 50.5 60\n"
                        "2 screenshot shot.png\n"
                        "3 yes\n"
                        "3 level 6 180\n"
                        "3 quit\n",
                        error))
        << error;
    const auto& e = s.events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Down);
    // Seconds become frames at 60 a second: 0.5 is frame 30 and 1.0 is frame 60.
    EXPECT_EQ(e[0].frame, 30);
    EXPECT_EQ(e[0].x, 100);
    EXPECT_EQ(e[0].y, 200);
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::Move) << "equal times keep the file order";
    EXPECT_EQ(e[2].kind, ScriptEvent::Kind::Back);
    EXPECT_EQ(e[2].frame, 60);
    EXPECT_EQ(e[3].kind, ScriptEvent::Kind::Tap);
    EXPECT_FLOAT_EQ(e[3].x, 50.5f);
    EXPECT_EQ(e[4].file, "shot.png");
    EXPECT_EQ(e[6].kind, ScriptEvent::Kind::Level);
    EXPECT_EQ(e[6].id, 6);
    EXPECT_EQ(e[6].level, 180);
    EXPECT_EQ(e[7].kind, ScriptEvent::Kind::Quit);

    // take hands out the events due up to and including the given frame, and each of them once:
    // none by 29, down and move at 30, then the remaining six.
    EXPECT_TRUE(s.take(29).empty());
    EXPECT_EQ(s.take(30).size(), 2u);
    EXPECT_EQ(s.take(1000).size(), 6u);
    EXPECT_TRUE(s.finished());
}

TEST(HostScript, ABadLineIsReportedWithItsNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 back\nsoon back\n", "line 2"},
        {"1 jump\n", "unknown command"},
        {"1 down 0 5\n", "X Y"},
        {"1 down -1 5 5\n", "finger id"},
        {"-1 back\n", "time"},
        {"1 back now\n", "unexpected"},
        {"1 screenshot\n", "file name"},
        {"1 level 6\n", "level number"},
        {"1 level 0 3\n", "level number"},
        {"1 level six 3\n", "level number"},
        {"1\n", "command"},
    };
    for (const auto& [text, expected] : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(s.parse(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
        EXPECT_TRUE(s.events().empty());
    }
}

#ifdef BRAMBLESHOT_HOST_PROGRAM
// The program refuses, in one line and with status 2, anything but a regular file of at most
// 1 MB: a device or a fifo would be read without end, a folder would run nothing.
TEST(HostScript, OnlyARegularFileOfAtMostOneMegabyteIsRun) {
    engine::test::TempDir dir("brambleshot-script");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string tail = "0 quit\n";
    const std::string comments(Script::kLargestScript - tail.size(), '#');
    struct Case {
        std::string path;
        int status;
        const char* said;  // in the one line on stderr; nullptr: the run goes ahead
    };
    const Case cases[] = {
        {dir.path(), 2, "is not a regular file"},
        {"/dev/zero", 2, "is not a regular file"},
        {fifo, 2, "is not a regular file"},
        {dir.write("big.script", comments + "\n" + tail), 2, "is larger than 1 MB"},
        {dir.file("missing.script"), 2, "cannot be read"},
        {dir.write("limit.script", comments.substr(1) + "\n" + tail), 0, nullptr},
        {dir.write("good.script", "0.2 tap 240 160\n0.5 quit\n"), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const test::RunResult r = test::runProgram(
            {BRAMBLESHOT_HOST_PROGRAM, "--headless", "--no-render", "--user-dir", dir.file("user"), "--script", c.path},
            dir.file("stderr.txt"));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.said) continue;
        EXPECT_EQ(r.err.rfind("brambleshot: script " + c.path + " " + c.said, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}
#endif

class TouchInputTest : public ::testing::Test {
protected:
    TouchInputTest() : input([this](const TouchEvent& e) { events.push_back(e); }) {
        // This puts the centre at (480, 320), on which the mirrored positions of the pinch case
        // depend.
        input.setViewSize(960, 640);
    }
    // Declared before input, so it is built before the callback can use it and destroyed after.
    std::vector<TouchEvent> events;
    TouchInput input;
};

TEST_F(TouchInputTest, TheMouseIsFingerZero) {
    input.mouseMove(5, 5);  // no button: nothing
    input.mouseDown(100, 200, false);
    input.mouseMove(120, 210);
    input.mouseUp(130, 220);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[0].ids, std::vector<int>{0});
    EXPECT_EQ(events[1].phase, TouchPhase::Moved);
    EXPECT_EQ(events[1].xs, std::vector<float>{120});
    EXPECT_EQ(events[2].phase, TouchPhase::Ended);
    EXPECT_EQ(events[2].ys, std::vector<float>{220});
    EXPECT_EQ(input.fingersDown(), 0u);
}

TEST_F(TouchInputTest, ASecondButtonAddsAFingerMirroredAboutTheCentreForPinching) {
    input.mouseDown(400, 300, true);
    input.mouseMove(300, 250);
    input.mouseUp(300, 250);
    // Two Began events, one for each finger, then one shared Moved and two Ended.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].ids, std::vector<int>{0});
    EXPECT_EQ(events[1].phase, TouchPhase::Began);
    EXPECT_EQ(events[1].ids, std::vector<int>{1});
    // The mirrored point is the view size minus the pointer: 960 - 400 = 560 and 640 - 300 = 340.
    // After the move it is 960 - 300 = 660 and 640 - 250 = 390.
    EXPECT_EQ(events[1].xs, std::vector<float>{560});
    EXPECT_EQ(events[1].ys, std::vector<float>{340});
    // One move carries both fingers, the pair spreading apart about the centre.
    EXPECT_EQ(events[2].phase, TouchPhase::Moved);
    EXPECT_EQ(events[2].ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(events[2].xs, (std::vector<float>{300, 660}));
    EXPECT_EQ(events[2].ys, (std::vector<float>{250, 390}));
    EXPECT_EQ(events[3].phase, TouchPhase::Ended);
    EXPECT_EQ(events[4].phase, TouchPhase::Ended);
    EXPECT_EQ(input.fingersDown(), 0u);
}

TEST_F(TouchInputTest, ScreenFingersAreTouchesOneAndUpAndMovesCarryEveryFinger) {
    input.fingerDown(7001, 10, 10);
    input.fingerDown(7002, 20, 20);
    input.mouseDown(30, 30, false);
    input.fingerMove(7002, 25, 25);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].ids, std::vector<int>{1});
    EXPECT_EQ(events[1].ids, std::vector<int>{2});
    // The mouse gets 0 although it came down last; screen fingers count from 1 whatever ids the
    // system gives them.
    EXPECT_EQ(events[2].ids, std::vector<int>{0});
    // Only 7002 moved, yet the event lists all three fingers in id order, the others at their last
    // positions.
    EXPECT_EQ(events[3].ids, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(events[3].xs, (std::vector<float>{30, 10, 25}));

    input.fingerUp(7001, 10, 10);
    input.fingerDown(7003, 40, 40);
    EXPECT_EQ(events.back().ids, std::vector<int>{1}) << "a lifted finger's id is free again";
    input.fingerUp(9999, 0, 0);  // never went down
    // The mouse, 7002 and 7003 remain; lifting an unknown finger changes nothing.
    EXPECT_EQ(input.fingersDown(), 3u);
}

TEST_F(TouchInputTest, FocusLossCancelsEveryFingerOnce) {
    input.mouseDown(1, 1, true);
    // The pinching mouse already holds 0 and 1, so this finger becomes 2.
    input.fingerDown(5, 2, 2);
    events.clear();
    input.cancelAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(events[0].ids, (std::vector<int>{0, 1, 2}));
    input.cancelAll();
    // The button may still be held when focus goes, so late moves and releases must stay silent.
    input.mouseMove(3, 3);
    input.mouseUp(3, 3);
    EXPECT_EQ(events.size(), 1u) << "nothing is down any more";
}

}  // namespace
}  // namespace host
