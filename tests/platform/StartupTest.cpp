// The process life cycle: first renderer init, the launch steps, a re-created GL context,
// background and foreground. The delegate is created once per process, so one test walks
// the whole life cycle.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/String.h"
#include "engine/View.h"
#include "platform/NativeEntries.h"
#include "state/AppDelegate.h"
#include "state/GameData.h"
#include "tests/state/StateTestHelpers.h"
#include "tests/support/Headless.h"

namespace {
// A plain counter at namespace scope, because the hook function takes no arguments and has nowhere
// else to leave its result.
int g_restores = 0;
void countRestore() { ++g_restores; }

// Remembers the frame time of its per-frame update.
class FrameProbe : public engine::Node {
public:
    static FrameProbe* create() { return engine::createWith<FrameProbe>(); }
    void update(float dt) override { lastDt = dt; }
    // Starts at a value that none of the frames below passes in, so the first comparison with 1/60
    // fails if update has not run.
    float lastDt = -1;
};
}  // namespace

TEST(Startup, LaunchOnceThenRestoreBackgroundAndForeground) {
    engine::test::Headless headless;
    // The loading screen moves on after 2 s of wall time, and the held write below waits out
    // the store's 2 s busy wait: a fixed clock keeps the first screen running throughout.
    engine::FakeClock clock;
    engine::Clock::setBackend(&clock);
    state_test::TempDir dir;
    state_test::reportUserFilesPath(dir.path() + "/");
    engine::JavaBridge::registry().setHandler(kActivityClass, "Appirater_EnteredForeground", "(Z)V",
                                              [](const engine::JavaArgs&) { return engine::JavaValue(); });
    state_test::TempDir assets;
    std::filesystem::copy_file(std::string(BRAMBLESHOT_SOURCE_DIR) + "/tests/state/data/Achievements.plist",
                               assets.file("Achievements.plist"));
    std::filesystem::create_directory(assets.file("Audio"));
    state_test::writeWholeFile(assets.file("Audio/Comedic Juggernaut.mp3"), "ID3");
    engine::FileUtils::instance().setAssetRoot(assets.path());
    engine::AudioEngine::instance().reset();
    engine::NotificationCenter::instance().setRecording(true);
    engine::NotificationCenter::instance().clearPosted();
    engine::Director& director = engine::Director::instance();
    director.setShowStats(true);
    director.setFrameInterval(1.0 / 30);
    setContextRestoreHook(countRestore);

    // Before the library entry the game data already exists with its defaults.
    EXPECT_EQ(nativeOnLoadImpl(), 0x00010004);
    EXPECT_FALSE(GameData.Database->IsOpen());
    EXPECT_EQ(GameData.Scale, 1.0f);

    // A surface of no size does not start the game.
    nativeInitImpl(0, 0);
    EXPECT_FALSE(nativeHasLaunched());
    EXPECT_EQ(engine::Application::shared(), nullptr);

    engine::JavaBridge::clearRecord();
    nativeInitImpl(1024, 768);
    ASSERT_TRUE(nativeHasLaunched());
    auto* delegate = dynamic_cast<AppDelegate*>(engine::Application::shared());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(director.view(), &engine::View::shared());
    EXPECT_EQ(director.windowSize().width, 1024);
    EXPECT_EQ(director.windowSize().height, 768);
    // The profile came from the attached view's size, and the store opened in the folder.
    EXPECT_NEAR(GameData.Scale, 2.133333f, 1e-5);
    EXPECT_STREQ(GameData.ResourceFolder->c_str(), "IPad/");
    EXPECT_NEAR(director.contentScaleFactor(), 1.0f, 1e-5);
    EXPECT_TRUE(GameData.Database->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.file("brambleshot.db")));
    EXPECT_EQ(GameData.Database->GetVarAsInt("shields", 0), 3);
    EXPECT_TRUE(GameData.SoundOn);
    EXPECT_GT(GameData.Achievements->count(), 0u);
    ASSERT_FALSE(engine::JavaBridge::lookups().empty());
    EXPECT_EQ(engine::JavaBridge::lookups()[0].id.method, "getUserFilesDir");
    EXPECT_FALSE(director.showStats());
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60);
    engine::Scene* first = director.runningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(GameData.IsIOS);
    EXPECT_EQ(g_restores, 0);
    EXPECT_TRUE(engine::NotificationCenter::instance().posted().empty());

    // The GL context was re-created: only the drawing state comes back.
    nativeInitImpl(800, 480);
    EXPECT_EQ(engine::Application::shared(), delegate);
    EXPECT_EQ(director.windowSize().width, 1024);
    EXPECT_NEAR(GameData.Scale, 2.133333f, 1e-5);
    EXPECT_EQ(director.runningScene(), first);
    EXPECT_EQ(g_restores, 1);
    EXPECT_EQ(engine::NotificationCenter::instance().posted(),
              std::vector<std::string>{"event_come_to_foreground"});

    // Frames run; then the activity pauses.
    FrameProbe* probe = FrameProbe::create();
    first->addChild(probe);
    probe->scheduleFrameUpdate();
    const float& lastDt = probe->lastDt;
    nativeFrameImpl(1.0f / 60);
    nativeFrameImpl(1.0f / 60);
    EXPECT_FLOAT_EQ(lastDt, 1.0f / 60);
    engine::AudioEngine::instance().playMusic("Audio/Comedic Juggernaut.mp3");
    // A write another program kept from the file is held, and tried again on the way to
    // the background, where a phone may end the game without a word.
    {
        state_test::LogCapture quiet;
        state_test::RawDb other(dir.file("brambleshot.db"));
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        EXPECT_FALSE(GameData.Database->SetVarAsInt("got_gold", 4));
        ASSERT_TRUE(other.exec("ROLLBACK"));
    }
    engine::JavaBridge::clearRecord();
    nativePauseImpl();
    EXPECT_EQ(state_test::RawDb(dir.file("brambleshot.db")).column("SELECT value FROM var WHERE name = 'got_gold'"),
              std::vector<std::string>{"4"});
    EXPECT_FALSE(director.isLoopRunning());
    auto* recorder = engine::AudioEngine::instance().recorder();
    ASSERT_NE(recorder, nullptr);
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().back().op, "pauseMusic");
    ASSERT_EQ(engine::JavaBridge::calls().size(), 1u);
    EXPECT_EQ(engine::JavaBridge::calls()[0].id.method, "Appirater_EnteredForeground");
    EXPECT_EQ(engine::JavaBridge::calls()[0].args, engine::JavaArgs{engine::JavaValue(false)});
    const long frames = director.frameCount();
    nativeFrameImpl(1.0f / 60);
    EXPECT_EQ(director.frameCount(), frames);

    // Back in the foreground the first frame does not span the pause.
    nativeResumeImpl();
    EXPECT_TRUE(director.isLoopRunning());
    EXPECT_EQ(recorder->calls().back().op, "resumeMusic");
    nativeFrameImpl(42.0f);
    EXPECT_FLOAT_EQ(lastDt, 0.0f);
    nativeFrameImpl(1.0f / 60);
    EXPECT_FLOAT_EQ(lastDt, 1.0f / 60);
    EXPECT_EQ(director.runningScene(), first);
    EXPECT_NEAR(GameData.Scale, 2.133333f, 1e-5);

    setContextRestoreHook(nullptr);
    engine::Clock::setBackend(nullptr);
    engine::NotificationCenter::instance().setRecording(false);
    engine::FileUtils::instance().resetAssetRoot();
    engine::JavaBridge::registry().clear();
}
