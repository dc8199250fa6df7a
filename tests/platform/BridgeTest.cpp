#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/UrlOpener.h"
#include "platform/MessageBox.h"
#include "platform/NativeEntries.h"
#include "state/PlatformHelpers.h"
#include "tests/support/Headless.h"

using engine::JavaBridge;
using engine::JavaValue;

namespace {

// JNI signatures the dialog calls must use: two strings here, four in the one below, both
// returning void. A handler is registered under its signature as well as its name.
const char* const kDialogSig = "(Ljava/lang/String;Ljava/lang/String;)V";
const char* const kDialogExSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Clears the registry and the record before each test as well as after, because the tests count
// lookups and calls exactly and an entry left by an earlier test would shift those counts.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
    }
    void TearDown() override {
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
        engine::Dialogs::reset();
        engine::UrlOpener::clearOpened();
    }
    // A handler that answers `result` for one of the activity's methods.
    void provide(const std::string& method, const std::string& signature, JavaValue result = {}) {
        // The result is captured by value, so the handler stays valid after this function returns.
        // It ignores its arguments; tests read those from the bridge's record instead.
        JavaBridge::registry().setHandler(kActivityClass, method, signature,
                                          [result](const engine::JavaArgs&) { return result; });
    }
};

}  // namespace

// The result keeps everything up to and including the last slash, so a path ending in
// "files/user.dat" gives one ending in "files/". Text without a slash comes back whole, and empty
// text stays empty.
TEST_F(BridgeTest, DatabaseFolderIsTheUserFilesPathUpToItsLastSlash) {
    struct Case {
        const char* reported;
        const char* folder;
    } cases[] = {
        {"/data/data/org.quillfen.brambleshot/files/user.dat", "/data/data/org.quillfen.brambleshot/files/"},
        {"/home/player/.local/share/brambleshot/", "/home/player/.local/share/brambleshot/"},
        {"userfiles", "userfiles"},
        {"", ""},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        // Each pass registers the same method again, so the newest handler has to replace the
        // previous one.
        provide("getUserFilesDir", "()Ljava/lang/String;", JavaValue(c.reported));
        EXPECT_EQ(OSHelper::getDatabasePath(), c.folder) << c.reported;
    }
    // With no handler left, the folder is an empty string rather than an error.
    JavaBridge::registry().clear();
    EXPECT_EQ(OSHelper::getDatabasePath(), "");
    EXPECT_EQ(OSHelper::getOS(), 2);
}

// No handlers are installed here, so each helper looks its method up, finds nothing and returns
// quietly. A question such as IsLoggedIn then answers false.
TEST_F(BridgeTest, MissingMethodsAreSkipped) {
    AppiraterHelper::AppEnteredForeground(false);
    AppiraterHelper::UserDidSignificantEvent(true);
    KiipHelper::saveMoment("level_complete");
    FacebookHelper::InviteFriends();
    FacebookHelper::Login();
    FacebookHelper::Logout();
    EXPECT_FALSE(FacebookHelper::IsLoggedIn());
    MessageBox("message", "title");
    MessageBoxEx("message", "title", "yes", "no");
    openURL("http://example.org/");

    EXPECT_TRUE(JavaBridge::calls().empty());
    // One lookup for each of the ten helper calls above; a helper that looked up twice, or gave up
    // before looking, would change the count.
    ASSERT_EQ(JavaBridge::lookups().size(), 10u);
    for (const auto& lookup : JavaBridge::lookups()) EXPECT_FALSE(lookup.found) << lookup.id.method;
    EXPECT_TRUE(engine::UrlOpener::opened().empty());
}

TEST_F(BridgeTest, CallsReachTheActivityWithTheirArguments) {
    provide("Appirater_EnteredForeground", "(Z)V");
    provide("Appirater_UserDidSignificantEvent", "(Z)V");
    provide("kiipSaveMoment", "(Ljava/lang/String;)V");
    provide("facebookInvite", "()V");
    provide("facebookLogin", "()V");
    provide("facebookLogout", "()V");
    provide("isFacebookLoggedIn", "()Z", JavaValue(true));

    // Nothing is provided for these two, and they must add nothing to the calls: nine helpers are
    // invoked in this test but seven calls are recorded.
    AppiraterHelper::AppLaunched(false);
    KiipHelper::init();
    AppiraterHelper::AppEnteredForeground(false);
    AppiraterHelper::UserDidSignificantEvent(true);
    KiipHelper::saveMoment("level_complete");
    FacebookHelper::InviteFriends();
    EXPECT_TRUE(FacebookHelper::IsLoggedIn());
    FacebookHelper::Login();
    FacebookHelper::Logout();

    const auto& calls = JavaBridge::calls();
    // Stops the test on a wrong count, since the loop below indexes the calls by the expected
    // list.
    ASSERT_EQ(calls.size(), 7u);
    const std::vector<std::pair<std::string, engine::JavaArgs>> expected = {
        {"Appirater_EnteredForeground", {JavaValue(false)}},
        {"Appirater_UserDidSignificantEvent", {JavaValue(true)}},
        {"kiipSaveMoment", {JavaValue("level_complete")}},
        {"facebookInvite", {}},
        {"isFacebookLoggedIn", {}},
        {"facebookLogin", {}},
        {"facebookLogout", {}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].id.classPath, kActivityClass);
        EXPECT_EQ(calls[i].id.method, expected[i].first);
        EXPECT_EQ(calls[i].args, expected[i].second) << expected[i].first;
    }
}

// The C++ functions take the message first, while the Java side receives the title first. A null
// message drops the dialog, whereas a null title or event name is passed on as an empty string.
TEST_F(BridgeTest, DialogsPassTheTitleFirstAndNeedAMessage) {
    engine::installDialogAndUrlHandlers();
    engine::ScriptedDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);

    MessageBox(nullptr, "title");
    MessageBoxEx(nullptr, "title", "event_yes", "event_no");
    // Even the lookup is absent, so the null message is caught before the bridge is touched.
    EXPECT_TRUE(JavaBridge::lookups().empty());
    EXPECT_TRUE(dialogs.requests().empty());

    MessageBox("Failed to load level", "Error");
    MessageBox("no title", nullptr);
    MessageBoxEx("Reset all progress?", "Reset", "event_message_reset_yes", "event_message_reset_no");
    MessageBoxEx("Question", nullptr, nullptr, nullptr);

    const auto& calls = JavaBridge::calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].id.classPath, engine::kEngineHelperClass);
    EXPECT_EQ(calls[0].id.method, "showDialog");
    EXPECT_EQ(calls[0].id.signature, kDialogSig);
    EXPECT_EQ(calls[0].args, (engine::JavaArgs{JavaValue("Error"), JavaValue("Failed to load level")}));
    EXPECT_EQ(calls[1].args, (engine::JavaArgs{JavaValue(""), JavaValue("no title")}));
    EXPECT_EQ(calls[2].id.method, "showDialogEx");
    EXPECT_EQ(calls[2].id.signature, kDialogExSig);
    EXPECT_EQ(calls[2].args, (engine::JavaArgs{JavaValue("Reset"), JavaValue("Reset all progress?"),
                                               JavaValue("event_message_reset_yes"),
                                               JavaValue("event_message_reset_no")}));
    EXPECT_EQ(calls[3].args, (engine::JavaArgs{JavaValue(""), JavaValue("Question"), JavaValue(""), JavaValue("")}));
    // The installed handlers also forward each dialog to the scripted backend, in call order, so
    // index 2 is the reset question.
    ASSERT_EQ(dialogs.requests().size(), 4u);
    EXPECT_EQ(dialogs.requests()[2].yesName, "event_message_reset_yes");
}

// A null link is dropped before any lookup. Any other text reaches the opener unchanged, with its
// %20 still encoded.
TEST_F(BridgeTest, LinksGoThroughTheEngineActivity) {
    engine::installDialogAndUrlHandlers();
    openURL(nullptr);
    EXPECT_TRUE(JavaBridge::lookups().empty());
    openURL("mailto:feedback@quillfen.org?subject=Brambleshot%20Feedback");
    ASSERT_EQ(JavaBridge::calls().size(), 1u);
    EXPECT_EQ(JavaBridge::calls()[0].id.classPath, engine::kEngineActivityClass);
    EXPECT_EQ(JavaBridge::calls()[0].id.method, "openURL");
    EXPECT_EQ(engine::UrlOpener::opened(),
              std::vector<std::string>{"mailto:feedback@quillfen.org?subject=Brambleshot%20Feedback"});
}

// ---- native entries around dialogs and input ----

namespace {

class ProbeLayer : public engine::Layer {
public:
    static ProbeLayer* create() { return engine::createWith<ProbeLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void touchesBegan(const std::vector<engine::Touch*>& touches) override {
        for (engine::Touch* t : touches) began.push_back(t->location());
    }
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override {
        cancelled += static_cast<int>(touches.size());
    }
    void keyBackClicked() override { ++backKeys; }

    std::vector<engine::Vec2> began;
    int cancelled = 0;
    int backKeys = 0;
};

// Runs a scene holding the probe layer, with scripted dialogs as the backend. The dialogs are a
// member, so they outlive the test body and are still there when TearDown detaches them.
class EntryTest : public engine::test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::installDialogAndUrlHandlers();
        engine::Dialogs::setBackend(&dialogs);
        engine::NotificationCenter::instance().reset();
        auto* scene = engine::Scene::create();
        probe = ProbeLayer::create();
        scene->addChild(probe);
        headless().director().run(scene);
    }
    void TearDown() override {
        engine::NotificationCenter::instance().reset();
        engine::Dialogs::reset();
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
        HeadlessTest::TearDown();
    }
    engine::ScriptedDialogs dialogs;
    ProbeLayer* probe = nullptr;
};

}  // namespace

// A name with no observer is ignored: two names are posted, but only the observed one arrives,
// with a null object.
TEST_F(EntryTest, NotifyPostsTheNameWithoutAnObject) {
    std::vector<std::pair<std::string, engine::Ref*>> got;
    int observer = 0;
    engine::Ref marker;
    engine::NotificationCenter::instance().addObserver(&observer, "event_message_unlock_yes",
                                                       [&](engine::Ref* o) { got.push_back({"yes", o}); });
    nativeNotifyImpl("event_message_unlock_yes");
    nativeNotifyImpl("event_message_unlock_no");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, nullptr);
    // The observer's callback refers to local variables, so it is removed before they go out of
    // scope. The address of a local int serves as the key.
    engine::NotificationCenter::instance().removeAllObservers(&observer);
}

// Follows a question from opening to answer. While it is open, touches and the back key are
// dropped, and the chosen event is posted by the next frame instead of inside the answer call.
TEST_F(EntryTest, QuestionAnswerArrivesAtTheStartOfALaterFrameAndInputWaits) {
    std::vector<std::string> answers;
    int observer = 0;
    for (const char* name : {"event_message_reset_yes", "event_message_reset_no"})
        engine::NotificationCenter::instance().addObserver(&observer, name,
                                                           [&answers, name](engine::Ref*) { answers.push_back(name); });

    MessageBoxEx("Reset all progress?", "Reset", "event_message_reset_yes", "event_message_reset_no");
    ASSERT_NE(dialogs.openQuestion(), nullptr);
    nativeTouchImpl(engine::TouchPhase::Began, {1}, {10}, {20});
    nativeBackKeyImpl();
    EXPECT_TRUE(probe->began.empty());
    EXPECT_EQ(probe->backKeys, 0);

    ASSERT_TRUE(dialogs.answer(true));
    EXPECT_TRUE(answers.empty());
    nativeFrameImpl(1.0f / 60);
    EXPECT_EQ(answers, std::vector<std::string>{"event_message_reset_yes"});
    // A second frame must not post the same answer again.
    nativeFrameImpl(1.0f / 60);
    EXPECT_EQ(answers.size(), 1u);

    // With the question closed, input flows again; view pixels become window points.
    nativeTouchImpl(engine::TouchPhase::Began, {1}, {10}, {20});
    nativeBackKeyImpl();
    // Exactly one touch shows that the one sent while the question was open was discarded, not
    // queued for later.
    ASSERT_EQ(probe->began.size(), 1u);
    EXPECT_FLOAT_EQ(probe->began[0].x, 10);
    // View y counts down from the top and window y up from the bottom, so 20 in a window 320 high
    // becomes 300. The x value stays 10.
    EXPECT_FLOAT_EQ(probe->began[0].y, 320 - 20);
    EXPECT_EQ(probe->backKeys, 1);
    engine::NotificationCenter::instance().removeAllObservers(&observer);
}

// A finger down when a question comes up is ended by a cancel, which is not new input.
TEST_F(EntryTest, ACancelEndsATouchBegunBeforeTheQuestion) {
    nativeTouchImpl(engine::TouchPhase::Began, {1}, {10}, {20});
    ASSERT_EQ(probe->began.size(), 1u);
    MessageBoxEx("Enable pinch zoom?", "Pinch Zoom", "yes", "no");
    nativeTouchImpl(engine::TouchPhase::Moved, {1}, {30}, {20});
    nativeTouchImpl(engine::TouchPhase::Cancelled, {1}, {30}, {20});
    EXPECT_EQ(probe->cancelled, 1);
    EXPECT_EQ(probe->began.size(), 1u);
}
