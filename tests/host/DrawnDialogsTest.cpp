// The dialogs the host draws in its window, without a window: text broken into lines, the
// layout at every window size, keys and touches that answer, the answers' way to the game
// and the one stderr line of each box; and the boxes drawn with the game's own fonts.
#include "host/DrawnDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/View.h"
#include "host/DialogLayout.h"
#include "platform/MessageBox.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

// One unit per character, as a monospaced font would measure.
float chars(const std::string& s) {
    return static_cast<float>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
// Every character 0.5 of the line height wide.
float monospaced(const std::string& s, float lineHeight) { return 0.5f * lineHeight * chars(s); }

TEST(DialogWrap, BreaksAtSpacesKeepsBreaksAndIndentsAndCutsOnlyTooLongWords) {
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"Are you sure?", 20, {"Are you sure?"}},
        {"Resetting game data will lose all game progress.", 20,
         {"Resetting game data", "will lose all game", "progress."}},
        {"Write to:\n\nme@example.com\n", 20, {"Write to:", "", "me@example.com"}},
        {"  one two three four", 10, {"  one two", "  three", "  four"}},
        {"kept as /tmp/a/brambleshot.db.damaged-2027", 12,
         {"kept as", "/tmp/a/", "brambleshot.", "db.damaged-", "2027"}},
        {"wordwithoutanybreak", 8, {"wordwith", "outanybr", "eak"}},
        {"éééééé x", 3, {"ééé", "ééé", "x"}},
        {"a  b   c", 20, {"a b c"}},
        {"", 20, {""}},
        {"abc", 0.5f, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapText(c.text, c.width, chars), c.lines) << c.text;
    }
}

TEST(DialogWrap, NativeBoxLinesHoldAtMostSixtyCharactersAndLoseNoWord) {
    const std::string text =
        "the asset folder /home/player/games/brambleshot/assets is damaged: 2 of 827 files are missing or changed.\n"
        "  Adventures/1/level1.xml: 1000 bytes, expected 1136\n"
        "Reinstall or rebuild the game (./play generates its files again), or give --assets the folder they were "
        "generated into.\n";
    const std::string wrapped = wrapColumns(text, 60);
    std::string words, originalWords;
    size_t from = 0;
    while (from <= wrapped.size()) {
        const size_t nl = std::min(wrapped.find('\n', from), wrapped.size());
        EXPECT_LE(nl - from, 60u) << wrapped.substr(from, nl - from);
        from = nl + 1;
    }
    for (char c : wrapped) words += (c == ' ' || c == '\n') ? "" : std::string(1, c);
    for (char c : text) originalWords += (c == ' ' || c == '\n') ? "" : std::string(1, c);
    EXPECT_EQ(words, originalWords);
    EXPECT_NE(wrapped.find("\n  Adventures/1/level1.xml"), std::string::npos) << "the file list keeps its indent";
}

TEST(DialogLayoutTest, FitsEveryWindowFromPhoneToLargeTablet) {
    const std::string message = "Like Us on Facebook to unlock all levels in Adventure 1 and 2. Continue to Facebook now?";
    for (const engine::Size window : {engine::Size(480, 320), engine::Size(960, 640), engine::Size(1024, 768),
                                      engine::Size(2048, 1536), engine::Size(320, 480)}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        const DialogLayout d = layoutDialog(window, "Unlock Levels?", message, {"No", "Yes"}, monospaced);
        EXPECT_GE(d.panel.minX(), 0);
        EXPECT_GE(d.panel.minY(), 0);
        EXPECT_LE(d.panel.maxX(), window.width);
        EXPECT_LE(d.panel.maxY(), window.height);
        EXPECT_NEAR(d.panel.midX(), window.width / 2, 0.5);
        EXPECT_GE(d.textSize, 11 * d.scale) << "legible";
        ASSERT_EQ(d.lines.size(), d.lineY.size());
        ASSERT_FALSE(d.lines.empty());
        for (const std::string& line : d.lines) EXPECT_LE(monospaced(line, d.textSize), d.panel.size.width);
        EXPECT_LT(d.lineY.back(), d.lineY.front()) << "lines go down";
        EXPECT_LT(d.lineY.front(), d.titleY.front());
        ASSERT_EQ(d.buttons.size(), 2u);
        EXPECT_EQ(d.buttons[0].label, "No");
        EXPECT_FALSE(d.buttons[0].primary);
        EXPECT_TRUE(d.buttons[1].primary);
        EXPECT_LT(d.buttons[0].box.maxX(), d.buttons[1].box.minX());
        for (const DialogButton& b : d.buttons) {
            EXPECT_GE(b.box.minY(), d.panel.minY());
            EXPECT_LT(b.box.maxY(), d.lineY.back());
        }
        EXPECT_EQ(d.buttonAt({d.buttons[1].box.midX(), d.buttons[1].box.midY()}), 1);
        EXPECT_EQ(d.buttonAt({d.panel.midX(), d.panel.maxY() - 1}), -1);
    }
}

TEST(DialogLayoutTest, ATextTooLongIsSetSmallerThenCutWithAnEllipsis) {
    std::string longer;
    for (int i = 0; i < 12; ++i) longer += "A sentence of some length, said again. ";
    std::string endless;
    for (int i = 0; i < 200; ++i) endless += "More and more words. ";
    const engine::Size phone(480, 320);
    const DialogLayout normal = layoutDialog(phone, "T", "Short.", {"OK"}, monospaced);
    const DialogLayout smaller = layoutDialog(phone, "T", longer, {"OK"}, monospaced);
    const DialogLayout cut = layoutDialog(phone, "T", endless, {"OK"}, monospaced);
    EXPECT_LT(smaller.textSize, normal.textSize);
    EXPECT_EQ(smaller.lines.back().find("..."), std::string::npos);
    EXPECT_FLOAT_EQ(cut.textSize, 11);
    EXPECT_EQ(cut.lines.back().substr(cut.lines.back().size() - 3), "...");
    EXPECT_LE(cut.panel.maxY(), phone.height);
    EXPECT_GE(cut.panel.minY(), 0);
}

class DrawnDialogsTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Dialogs::reset();
        engine::installDialogAndUrlHandlers();
        engine::Dialogs::setBackend(&dialogs);
        // Only the boxes' lines: there are no fonts here, and the view says so.
        engine::setLogSink([this](const std::string& l) {
            if (l.rfind("dialog: ", 0) == 0) lines.push_back(l);
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::JavaBridge::registry().clear();
        engine::Dialogs::reset();
        engine::AutoreleasePool::instance().drain();
    }
    Lines delivered() {
        Lines names;
        engine::Dialogs::deliverQueuedAnswers([&](const std::string& n) { names.push_back(n); });
        return names;
    }
    // Taps the centre of button `i` of the box on top, in view pixels (origin top-left).
    void tap(size_t i, float upOffsetX = 0) {
        const engine::Rect& b = dialogs.layout().buttons.at(i).box;
        const float y = kWindow.height - b.midY();
        dialogs.touchDown(b.midX(), y);
        dialogs.update(kWindow);
        dialogs.touchUp(b.midX() + upOffsetX, y);
        dialogs.update(kWindow);
    }

    static constexpr engine::Size kWindow{960, 640};
    DrawnDialogs dialogs{monospaced};
    Lines lines;
};

TEST_F(DrawnDialogsTest, EachBoxIsOneStderrLineAndHoldsTheGameUntilAnswered) {
    MessageBox("The saved game could not be read.\nA new one has been started.", "Saved game");
    MessageBoxEx("Resetting game data will lose all game progress. Are you sure?", "Reset Game Data?",
                 "event_message_reset_yes", "event_message_reset_no");
    EXPECT_EQ(lines, (Lines{"dialog: Saved game: The saved game could not be read. A new one has been started.",
                            "dialog: Reset Game Data?: Resetting game data will lose all game progress. Are you sure?"}));
    EXPECT_TRUE(engine::Dialogs::questionOpen()) << "a one-button box holds the game's input too";
    EXPECT_EQ(dialogs.waiting(), 2u);
    ASSERT_TRUE(dialogs.update(kWindow));
    EXPECT_EQ(dialogs.current()->title, "Saved game") << "in the order asked";
    EXPECT_EQ(dialogs.layout().buttons.size(), 1u);
    dialogs.confirm();
    EXPECT_TRUE(delivered().empty()) << "OK answers nothing";
    ASSERT_TRUE(dialogs.update(kWindow));
    EXPECT_EQ(dialogs.current()->title, "Reset Game Data?");
    EXPECT_EQ(dialogs.layout().buttons.size(), 2u);
    EXPECT_EQ(engine::Dialogs::queuedAnswers(), 0u) << "never answered inside the call";
    dialogs.confirm();
    EXPECT_FALSE(engine::Dialogs::questionOpen());
    EXPECT_FALSE(dialogs.update(kWindow));
    EXPECT_EQ(delivered(), Lines{"event_message_reset_yes"}) << "at the start of the next frame";
    EXPECT_EQ(lines.size(), 2u) << "answering logs nothing more";
}

TEST_F(DrawnDialogsTest, KeysScriptsAndTapsAnswer) {
    struct Case {
        const char* how;
        std::function<void(DrawnDialogsTest&)> act;
        Lines answers;
        bool closed;
    };
    const Case cases[] = {
        {"Return", [](DrawnDialogsTest& t) { t.dialogs.confirm(); }, {"yes"}, true},
        {"Escape", [](DrawnDialogsTest& t) { t.dialogs.cancel(); }, {"no"}, true},
        {"script yes", [](DrawnDialogsTest& t) { EXPECT_TRUE(t.dialogs.answer(true)); }, {"yes"}, true},
        {"script no", [](DrawnDialogsTest& t) { EXPECT_TRUE(t.dialogs.answer(false)); }, {"no"}, true},
        {"tap Yes", [](DrawnDialogsTest& t) { t.tap(1); }, {"yes"}, true},
        {"tap No", [](DrawnDialogsTest& t) { t.tap(0); }, {"no"}, true},
        {"down on Yes, up beside it", [](DrawnDialogsTest& t) { t.tap(1, 400); }, {}, false},
        {"tap outside the panel",
         [](DrawnDialogsTest& t) {
             t.dialogs.touchDown(5, 5);
             t.dialogs.touchUp(5, 5);
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MessageBoxEx("Enable pinch zoom?", "Pinch Zoom", "yes", "no");
        ASSERT_TRUE(dialogs.update(kWindow));
        c.act(*this);
        EXPECT_EQ(dialogs.update(kWindow), !c.closed);
        EXPECT_EQ(delivered(), c.answers);
        while (dialogs.answer(false)) {
        }
        delivered();
    }
    EXPECT_FALSE(dialogs.answer(true)) << "no box shows";
    MessageBox("Inviting friends works in the phone version of the game only.", "Invite friends");
    dialogs.update(kWindow);
    dialogs.cancel();
    EXPECT_FALSE(dialogs.questionOpen()) << "Escape closes a one-button box";
    EXPECT_TRUE(delivered().empty());
}

// With the game's fonts from the generated asset root, into the director's recording renderer.
TEST(DrawnDialogsDrawing, TheBoxIsDrawnOverTheSceneInTheGamesFontsAndGoesWhenAnswered) {
    const std::filesystem::path assets = std::filesystem::path(BRAMBLESHOT_BUILD_DIR) / "assets";
    if (!std::filesystem::is_regular_file(assets / "Fonts" / "4.fnt")) GTEST_SKIP() << "no generated fonts";
    engine::FileUtils::instance().setAssetRoot(assets.string());
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::View::shared().setFrameSize(960, 640);
    {
        DrawnDialogs dialogs;
        director.setOverlay(dialogs.overlay());
        dialogs.showDialogEx("Reset Game Data?", "Are you sure?", "y", "n");
        ASSERT_TRUE(dialogs.update(director.windowSize()));
        director.step(1.f / 60);
        const auto commands = director.nullRenderer().commands();
        const auto glyphs = std::count_if(commands.begin(), commands.end(), [](const engine::DrawCommand& c) {
            return c.kind == engine::DrawKind::TexturedQuad;
        });
        // A quad a glyph but for blanks: the title twice (with its shadow), the message, "No", "Yes".
        EXPECT_EQ(glyphs, 2 * 14 + 11 + 2 + 3);
        EXPECT_GT(commands.size() - static_cast<size_t>(glyphs), 10u) << "the dim, the panel, the buttons";
        // The message's glyphs lie inside the panel, at the text's line height.
        const DialogLayout& d = dialogs.layout();
        for (const engine::DrawCommand& c : commands) {
            if (c.kind != engine::DrawKind::TexturedQuad) continue;
            const engine::QuadBounds b = engine::boundsOf(c.quad.corners);
            EXPECT_GE(b.minX, d.panel.minX());
            EXPECT_LE(b.maxX, d.panel.maxX());
            EXPECT_LE(b.maxY - b.minY, d.titleSize * 1.01f);
        }
        dialogs.confirm();
        dialogs.update(director.windowSize());
        director.step(1.f / 60);
        EXPECT_EQ(director.nullRenderer().commands().size(), 0u);
    }
    director.reset();
}

}  // namespace
}  // namespace host
