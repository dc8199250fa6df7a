// The desktop's answers to the activity's static methods, its dialogs and its screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Dialogs.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/UrlOpener.h"
#include "host/DesktopServices.h"
#include "host/Screenshot.h"
#include "platform/MessageBox.h"
#include "state/PlatformHelpers.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) an environment variable for the scope.
class EnvVar {
public:
    // The old value is copied into a string before the variable changes, because a later setenv or
    // unsetenv may invalidate the pointer getenv returned.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // An empty old_ means the variable did not exist, so it is removed again; a variable that
    // existed with an empty value is put back as empty.
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Not copied: the name must outlive the guard, as the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DesktopUserDir, ChosenThenEnvironmentThenXdgThenHome) {
    struct Case {
        std::string chosen;
        std::optional<std::string> own, xdg, home;
        std::string expected;
    };
    // Each row drops or spoils the source that won before it. An empty string counts as unset, a
    // relative XDG path is passed over for HOME, and the result ends in exactly one slash whether
    // or not the input had one.
    const Case cases[] = {
        {"/opt/saves", "/env/dir", "/xdg", "/home/u", "/opt/saves/"},
        {"", "/env/dir/", "/xdg", "/home/u", "/env/dir/"},
        {"", std::nullopt, "/xdg", "/home/u", "/xdg/brambleshot/"},
        {"", std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/brambleshot/"},
        {"", "", "", "/home/u", "/home/u/.local/share/brambleshot/"},
        {"", std::nullopt, std::nullopt, "/home/u/", "/home/u/.local/share/brambleshot/"},
    };
    for (const Case& c : cases) {
        // The guards live for one pass of the loop, so each row starts from the real environment
        // and not from what the row before it set.
        EnvVar own("BRAMBLESHOT_USER_DIR", c.own), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(userFilesDir(c.chosen), c.expected);
    }
}

class DesktopServicesTest : public ::testing::Test {
protected:
    // The folder is two levels below a name that holds the process id, so parallel runs do not
    // collide. Nothing is created here: ensureDirectory has to make the parents as well. The
    // bridge's registry and record are static and would otherwise carry over from an earlier test.
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("brambleshot-host-" + std::to_string(getpid())) / "a" / "b").string() + "/";
        engine::JavaBridge::registry().clear();
        engine::JavaBridge::clearRecord();
        setLogSink([this](const std::string& l) { lines_.push_back(l); });
    }
    // The sink captures this fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override {
        setLogSink(nullptr);
        engine::JavaBridge::registry().clear();
        engine::Dialogs::reset();
        std::error_code ignored;
        // With an error_code argument a failed removal is reported there instead of thrown, so
        // cleaning up cannot fail a test that passed.
        fs::remove_all(fs::temp_directory_path() / ("brambleshot-host-" + std::to_string(getpid())), ignored);
    }
    // The engine:: qualifier is needed: inside the class the plain name means this member, which
    // would then call itself.
    static void setLogSink(engine::LogSink sink) { engine::setLogSink(std::move(sink)); }
    // Matches any part of any line collected since SetUp, so callers can look for a fragment
    // without knowing the whole format.
    bool logged(const std::string& text) const {
        for (const auto& l : lines_) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string dir_;
    std::vector<std::string> lines_;
};

TEST_F(DesktopServicesTest, TheSavedGameFolderIsMadeAndTheStoreFindsIt) {
    ASSERT_TRUE(ensureDirectory(dir_));
    EXPECT_TRUE(fs::is_directory(dir_));
    installDesktopHandlers(dir_);
    // The store keeps the folder part of the path, so the whole folder comes back.
    EXPECT_EQ(OSHelper::getDatabasePath(), dir_);
}

TEST_F(DesktopServicesTest, AFolderThatCannotBeMadeIsLogged) {
    const std::string file = (fs::temp_directory_path() / ("brambleshot-host-" + std::to_string(getpid()))).string();
    fs::create_directories(fs::path(file).parent_path());
    // A plain file stands where the parent folder would have to be, so creation fails even for a
    // user who may write everywhere.
    std::ofstream(file + "-plain") << "x";
    EXPECT_FALSE(ensureDirectory(file + "-plain/saves/"));
    EXPECT_TRUE(logged("cannot make the folder"));
    fs::remove(file + "-plain");
}

TEST_F(DesktopServicesTest, EveryActivityMethodHasAHandler) {
    installDesktopHandlers(dir_);
    AppiraterHelper::AppEnteredForeground(false);
    AppiraterHelper::UserDidSignificantEvent(true);
    KiipHelper::saveMoment("moment_7");
    FacebookHelper::InviteFriends();
    FacebookHelper::Login();
    FacebookHelper::Logout();
    EXPECT_FALSE(FacebookHelper::IsLoggedIn());
    // The record holds a lookup for each of the seven helper calls above, found or not. Its size
    // is checked too, since a call that never reached the bridge would leave nothing for this loop
    // to fail on.
    for (const engine::JavaLookup& l : engine::JavaBridge::lookups()) {
        EXPECT_TRUE(l.found) << l.id.method;
    }
    EXPECT_EQ(engine::JavaBridge::lookups().size(), 7u);
    for (const char* text : {"Appirater_EnteredForeground(false)", "Appirater_UserDidSignificantEvent(true)",
                             "moment_7", "facebookInvite", "facebookLogin", "facebookLogout"}) {
        EXPECT_TRUE(logged(text)) << text;
    }
    // The dialog and link methods of the engine's Java classes are there too.
    EXPECT_TRUE(engine::JavaBridge::findStatic(engine::kEngineHelperClass, "showDialogEx",
                                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"));
    EXPECT_TRUE(engine::JavaBridge::findStatic(engine::kEngineActivityClass, "openURL", "(Ljava/lang/String;)V"));
}

TEST_F(DesktopServicesTest, HeadlessQuestionsAreLoggedAndAnsweredByTheScriptAtTheNextFrame) {
    installDesktopHandlers(dir_);
    ScriptDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);
    MessageBoxEx("Open all levels?\nNow?", "Settings", "open_yes", "open_no");
    EXPECT_EQ(lines_, std::vector<std::string>{"dialog: Settings: Open all levels? Now?"});
    EXPECT_TRUE(engine::Dialogs::questionOpen());
    ASSERT_TRUE(dialogs.answer(false));
    std::vector<std::string> delivered;
    engine::Dialogs::deliverQueuedAnswers([&](const std::string& n) { delivered.push_back(n); });
    EXPECT_EQ(delivered, std::vector<std::string>{"open_no"});
    EXPECT_FALSE(dialogs.answer(true)) << "no question left";
}

// A link whose opener cannot start, or ends with a failure, shows its address in a box the
// player can copy from; one that opens shows nothing. Mail links show the bare address.
class LinkBoxTest : public DesktopServicesTest {
protected:
    // The opener's settings are static and outlast the test, so each is put back here before the
    // base class clears the dialogs and the log sink.
    void TearDown() override {
        engine::UrlOpener::setSystemOpenerEnabled(false);
        engine::UrlOpener::setOpenerProgram("xdg-open");
        engine::UrlOpener::setFailureHandler(nullptr);
        engine::UrlOpener::clearOpened();
        DesktopServicesTest::TearDown();
    }
    // The opener's end is learnt by polling, as the frame loop does; bounded, not timed.
    static void waitForOpeners() {
        // At most 1000 waits of 10 ms, about ten seconds in all, so a child that hangs fails the
        // caller's check instead of blocking the run. The second look at running() saves a sleep
        // once the last child has been reaped.
        for (int i = 0; i < 1000 && engine::UrlOpener::running() > 0; ++i) {
            engine::UrlOpener::reapChildren();
            if (engine::UrlOpener::running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(LinkBoxTest, ALinkThatCannotBeOpenedShowsItsAddressInAOneButtonBox) {
    struct Case {
        const char* opener;
        const char* url;
        const char* shown;  // nullptr: no box
        const char* hidden;
    };
    // The rows cover an opener that cannot be started, one that starts and exits with failure
    // (false), and one that succeeds (true). The mail row also checks that the query part stays
    // out of the box.
    const Case cases[] = {
        {"/nonexistent/brambleshot-opener", "https://example.com/credits", "https://example.com/credits", nullptr},
        {"false", "https://example.com/music", "https://example.com/music", nullptr},
        {"false", "mailto:feedback@example.com?subject=Brambleshot Feedback", "feedback@example.com", "subject"},
        {"true", "https://example.com/opens", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.url);
        installDesktopHandlers(dir_);
        // A new backend for each row starts with no requests, so the count below belongs to this
        // link alone.
        ScriptDialogs dialogs;
        engine::Dialogs::setBackend(&dialogs);
        engine::UrlOpener::setOpenerProgram(c.opener);
        engine::UrlOpener::setSystemOpenerEnabled(true);
        engine::openURLThroughBridge(c.url);
        waitForOpeners();
        // Without this the row that expects no box could pass merely because its opener had not
        // finished yet.
        ASSERT_EQ(engine::UrlOpener::running(), 0u);
        if (!c.shown) {
            EXPECT_TRUE(dialogs.requests().empty());
        } else {
            ASSERT_EQ(dialogs.requests().size(), 1u);
            const engine::DialogRequest& box = dialogs.requests()[0];
            EXPECT_FALSE(box.twoButtons);
            EXPECT_EQ(box.title, linkBoxTitle());
            EXPECT_NE(box.message.find(c.shown), std::string::npos) << box.message;
            if (c.hidden) {
                EXPECT_EQ(box.message.find(c.hidden), std::string::npos) << box.message;
            }
        }
        // Unhooked before the end of the pass destroys the backend.
        engine::Dialogs::setBackend(nullptr);
    }
}

TEST_F(LinkBoxTest, TheInviteButtonAnswersWithABox) {
    installDesktopHandlers(dir_);
    ScriptDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);
    FacebookHelper::InviteFriends();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_FALSE(dialogs.requests()[0].twoButtons);
    engine::Dialogs::setBackend(nullptr);
}

TEST_F(LinkBoxTest, UnderCiNoOpenerIsStarted) {
    {
        // The inner scope puts CI back before the second guard saves it, so both settings are
        // tried and the real value returns at the end.
        EnvVar ci("CI", "1");
        EXPECT_FALSE(linksMayOpen());
    }
    EnvVar ci("CI", std::nullopt);
    EXPECT_TRUE(linksMayOpen());
}

TEST(HostScreenshot, WritesAnOpaquePngThatReadsBack) {
    const std::string path = (fs::temp_directory_path() / ("shot-" + std::to_string(getpid()) + ".png")).string();
    // Six pixels, three to a row, with alphas 255, 10, 255, 128, 255 and 255. The translucent ones
    // show whether the writer forces alpha to 255.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 10, 0, 0, 255, 0, 9, 8, 7, 128,
                                 1, 2, 3, 255, 4, 5, 6, 255};
    ASSERT_TRUE(writePng(path, 3, 2, rgba));
    auto bytes = engine::FileUtils::readFile(path);
    ASSERT_TRUE(bytes);
    engine::Image image;
    ASSERT_TRUE(image.decodePng(bytes->data(), bytes->size()));
    ASSERT_EQ(image.width(), 3u);
    ASSERT_EQ(image.height(), 2u);
    // Steps one pixel of four bytes at a time. The second pixel, written as (0, 255, 0, 10), has
    // to come back as (0, 255, 0, 255).
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(image.pixels()[i], rgba[i]);
        EXPECT_EQ(image.pixels()[i + 1], rgba[i + 1]);
        EXPECT_EQ(image.pixels()[i + 2], rgba[i + 2]);
        EXPECT_EQ(image.pixels()[i + 3], 255);
    }
    fs::remove(path);

    std::string error;
    EXPECT_FALSE(writePng("/nonexistent-folder/x.png", 3, 2, rgba, &error));
    EXPECT_FALSE(error.empty());
    // A 4 by 2 picture needs 32 bytes and the buffer holds 24, so the call has to refuse it.
    EXPECT_FALSE(writePng(path, 4, 2, rgba, &error)) << "size and pixels disagree";
}

}  // namespace
}  // namespace host
