#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "engine/NotificationCenter.h"
#include "engine/UrlOpener.h"
#include "tests/engine/ValuesTestUtil.h"

using engine::Dialogs;
using engine::JavaBridge;
using engine::NotificationCenter;
using engine::Ref;
using engine::ScriptedDialogs;

namespace {

const char* kTwoButtonSig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs::reset();
        Dialogs::setBackend(&scripted_);
        NotificationCenter::instance().reset();
        JavaBridge::setBackend(nullptr);
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
        engine::UrlOpener::clearOpened();
        // Has to follow the clearing of the registry, which would otherwise remove these handlers
        // again. The observers below likewise come after the reset of the centre.
        engine::installDialogAndUrlHandlers();
        NotificationCenter::instance().addObserver(this, "yesReset", [this](Ref*) { got_.push_back("yesReset"); });
        NotificationCenter::instance().addObserver(this, "noReset", [this](Ref*) { got_.push_back("noReset"); });
    }
    void TearDown() override {
        Dialogs::reset();
        // The observers capture this, so the centre is reset while the fixture still exists.
        NotificationCenter::instance().reset();
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
        engine::UrlOpener::clearOpened();
    }
    // The last two arguments are the names of the notifications to post, not button labels. A
    // failed lookup ends only this helper, not the test that called it.
    void ask() {
        auto m = JavaBridge::findStatic(engine::kEngineHelperClass, "showDialogEx", kTwoButtonSig);
        ASSERT_TRUE(m);
        m->callVoid("Reset", "Reset all progress?", "yesReset", "noReset");
    }
    ScriptedDialogs scripted_;
    std::vector<std::string> got_;
};

TEST_F(DialogsTest, BridgeHandlersReachTheBackEnds) {
    auto one = JavaBridge::findStatic(engine::kEngineHelperClass, "showDialog",
                                      "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_TRUE(one);
    one->callVoid("Error", "Failed to load level");
    ask();
    ASSERT_EQ(scripted_.requests().size(), 2u);
    const auto& r0 = scripted_.requests()[0];
    EXPECT_EQ(r0.title, "Error");
    EXPECT_EQ(r0.message, "Failed to load level");
    EXPECT_FALSE(r0.twoButtons);
    const auto& r1 = scripted_.requests()[1];
    EXPECT_EQ(r1.title, "Reset");
    EXPECT_EQ(r1.yesName, "yesReset");
    EXPECT_EQ(r1.noName, "noReset");
    EXPECT_TRUE(r1.twoButtons);

    auto url = JavaBridge::findStatic(engine::kEngineActivityClass, "openURL", "(Ljava/lang/String;)V");
    ASSERT_TRUE(url);
    // The space in the subject is left as it is: the address must arrive unchanged.
    url->callVoid("mailto:feedback@example.com?subject=Hi there");
    EXPECT_EQ(engine::UrlOpener::opened(),
              (std::vector<std::string>{"mailto:feedback@example.com?subject=Hi there"}));
}

TEST_F(DialogsTest, AnAnswerArrivesOnlyWhenTheNextFrameDeliversIt) {
    ask();
    EXPECT_TRUE(Dialogs::questionOpen());
    EXPECT_TRUE(got_.empty());
    ASSERT_TRUE(scripted_.answer(true));
    EXPECT_FALSE(Dialogs::questionOpen());
    EXPECT_TRUE(got_.empty()) << "never inside the answer";
    EXPECT_EQ(Dialogs::queuedAnswers(), 1u);
    Dialogs::postPendingAnswers();
    EXPECT_EQ(got_, (std::vector<std::string>{"yesReset"}));
    // Delivery empties the queue, so a second round posts nothing and got_ keeps its one entry.
    Dialogs::postPendingAnswers();
    EXPECT_EQ(got_.size(), 1u);
    EXPECT_FALSE(scripted_.answer(false)) << "no open question left";
}

TEST_F(DialogsTest, QuestionsAnswerOldestFirstAndDismissingAnswersNothing) {
    ask();
    ask();
    ask();
    // Dismissing uses up the first question without queueing a name. The next two answers then go
    // to the second and third, which gives noReset before yesReset.
    EXPECT_TRUE(scripted_.dismiss());
    EXPECT_TRUE(scripted_.answer(false));
    EXPECT_TRUE(scripted_.answer(true));
    Dialogs::postPendingAnswers();
    EXPECT_EQ(got_, (std::vector<std::string>{"noReset", "yesReset"}));
}

TEST_F(DialogsTest, AnswersQueuedDuringDeliveryWaitForTheNextFrame) {
    ask();
    ask();
    scripted_.answer(true);
    // Answers the second question while the first answer is being delivered. It is registered
    // under another owner, so the fixture's own yesReset observer stays in place.
    NotificationCenter::instance().addObserver(&scripted_, "yesReset", [this](Ref*) { scripted_.answer(false); });
    Dialogs::postPendingAnswers();
    EXPECT_EQ(got_, (std::vector<std::string>{"yesReset"}));
    // The noReset answer must still be waiting: a delivery that ran until the queue was empty
    // would have posted it already.
    EXPECT_EQ(Dialogs::queuedAnswers(), 1u);
    std::vector<std::string> names;
    // Hands the names to a function instead of posting them, so got_ is not involved here.
    Dialogs::deliverQueuedAnswers([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"noReset"}));
}

TEST(DialogLine, IsOneLineWithEachRunOfBreaksFoldedToASpace) {
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"Reset Game Data?", "Are you sure?"}, "dialog: Reset Game Data?: Are you sure?"},
        {{"Cannot open the link", "Write to:\n\nme@example.com\r\n(copied)"},
         "dialog: Cannot open the link: Write to: me@example.com (copied)"},
        {{"", "\nfirst\n"}, "dialog: :  first "},
    };
    for (const auto& [in, line] : cases) EXPECT_EQ(engine::dialogLine(in.first, in.second), line);
}

TEST_F(DialogsTest, DefaultBackEndLogsAndNeverBlocksInput) {
    Dialogs::setBackend(nullptr);
    values_test::LogCapture logs;
    Dialogs::showDialog("Unable to open database: 14", "");
    Dialogs::showDialogEx("Zoom", "Enable pinch zoom?", "yesZoom", "noZoom");
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"dialog: Unable to open database: 14: ",
                                                     "dialog: Zoom: Enable pinch zoom?"}));
    EXPECT_FALSE(Dialogs::questionOpen());
    EXPECT_EQ(Dialogs::queuedAnswers(), 0u);
}

}  // namespace
