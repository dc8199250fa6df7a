#include <cwchar>

#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/String.h"
#include "state/GameData.h"
#include "tests/state/StateTestHelpers.h"

using state_test::LogCapture;
using state_test::TempDir;

// ---- formatting and splitting ----

TEST(StringFormat, ResultsAroundTheFirstBufferAreWhole) {
    state_test::LocalGameData data;
    // "<" body "|42|z>" is 7 characters longer than the body.
    for (size_t length : {7u, 8u, 98u, 99u, 100u, 101u, 199u, 200u, 201u, 5000u}) {
        // The smallest length, 7, gives an empty body; a smaller one would wrap around in the
        // unsigned subtraction.
        const std::string body(length - 7, 'a');
        const std::string expected = "<" + body + "|42|z>";
        // Several arguments, so a retry that reused a consumed argument list would show.
        EXPECT_EQ(string_format("<%s|%d|%c>", body.c_str(), 42, 'z'), expected) << "length " << length;
        EXPECT_EQ(data.string_format("<%s|%d|%c>", body.c_str(), 42, 'z'), expected) << "length " << length;
    }
    EXPECT_EQ(string_format(""), "");
    EXPECT_EQ(string_format("100%%"), "100%");
}

TEST(StringFormat, FormatTheFormatterCannotEncodeGivesEmptyTextAndALogLine) {
    LogCapture log;
    // In the C locale a character outside ASCII has no multibyte form, so the printf family
    // reports an error instead of a length. That error must end as empty text and not as a buffer
    // size.
    const wchar_t wide[] = {static_cast<wchar_t>(0x4e2d), 0};
    EXPECT_EQ(string_format("%ls", wide), "");
    EXPECT_TRUE(log.contains("string_format: cannot format"));
}

TEST(Split, ItemsAreReadLikeLines) {
    // The rules are those of std::getline: a delimiter ends an item, and nothing is read after the
    // last one. So "a,b," gives two items, "," gives one empty item and "" gives none, while an
    // empty item at the front or in the middle is kept.
    struct Case {
        std::string text;
        char delimiter;
        std::vector<std::string> items;
    } cases[] = {
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b"}},
        {"", ',', {}},
        {"single", ',', {"single"}},
        {",", ',', {""}},
        {",a", ',', {"", "a"}},
        {"bird1.png", '.', {"bird1", "png"}},
        {"birds_destroyed,spiders_destroyed,hives_destroyed", ',',
         {"birds_destroyed", "spiders_destroyed", "hives_destroyed"}},
    };
    state_test::LocalGameData data;
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiter), c.items) << "\"" << c.text << "\"";
        EXPECT_EQ(data.split(c.text, c.delimiter), c.items) << "\"" << c.text << "\"";
    }
    std::vector<std::string> items{"keep"};
    // This overload appends to the caller's vector without clearing it and returns that same
    // vector.
    EXPECT_EQ(&data.split("x,y", ',', items), &items);
    EXPECT_EQ(items, (std::vector<std::string>{"keep", "x", "y"}));
}

// ---- device profile ----

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setDeviceSize opens brambleshot.db in this folder, so a test can place a file there
        // first and let the start find it.
        state_test::reportUserFilesPath(dir.path() + "/");
        engine::FileUtils::instance().setAssetRoot(BRAMBLESHOT_TEST_DATA);
    }
    void TearDown() override {
        engine::FileUtils::instance().resetAssetRoot();
        engine::JavaBridge::registry().clear();
        // setDeviceSize changes the factor on the shared Director, where it would otherwise
        // outlast the test.
        engine::Director::instance().setContentScaleFactor(1);
        engine::AutoreleasePool::instance().drain();
    }
    TempDir dir;
};

TEST_F(GameDataTest, ConstructorDefaults) {
    state_test::LocalGameData data;
    ASSERT_NE(data.Database, nullptr);
    // The database object exists from the start but stays closed until setDeviceSize; the
    // achievements are null until then.
    EXPECT_FALSE(data.Database->IsOpen());
    EXPECT_EQ(data.Scale, 1.0f);
    EXPECT_EQ(data.PtmRatio, 32.0f);
    EXPECT_EQ(data.WidthScale, 1.0f);
    EXPECT_FALSE(data.IsIOS);
    EXPECT_STREQ(data.ResourceFolder->c_str(), "");
    EXPECT_EQ(data.LevelMusic, "");
    EXPECT_EQ(data.Achievements, nullptr);
    EXPECT_EQ(data.LockSprite, nullptr);
    EXPECT_EQ(data.Score, 0);
    EXPECT_EQ(data.getLevelMenuPage(0), 0);
}

TEST_F(GameDataTest, WindowSizePicksTheDeviceProfile) {
    // The scale is the smaller of short side / 320 and long side / 480: 640 x 480 gives min(1.5,
    // 1.3333) = 1.3333. ptm is 32 times that, and widthScale is the short side / 320 alone. csf
    // times scale is constant within a folder: 1 for IPhone/, 2.1333 for IPad/ and 4.2667 for
    // IPadHD/, so 800 x 480 gives 2.1333 / 1.5 = 1.4222. Swapping width and height changes none of
    // these.
    struct Row {
        float width, height;
        const char* folder;
        int fonts[3];
        float scale, ptm, widthScale, csf;
        const char* logLine;  // null: the band logs no screen size
    } rows[] = {
        {480, 320, "IPhone/", {1, 3, 4}, 1.0f, 32, 1.0f, 1.0f, "Screen size is 480.000000 X 320.000000 "},
        {320, 480, "IPhone/", {1, 3, 4}, 1.0f, 32, 1.0f, 1.0f, "Screen size is 320.000000 X 480.000000 "},
        {640, 480, "IPhone/", {1, 3, 4}, 1.333333f, 42.66667f, 1.5f, 0.75f, "Screen size is 640.000000 X 480.000000 "},
        {800, 480, "IPad/", {4, 5, 6}, 1.5f, 48, 1.5f, 1.422222f,
         "Screen size is 800.000000 X 480.000000 Scale is 1.500000"},
        {1024, 768, "IPad/", {4, 5, 6}, 2.133333f, 68.26667f, 2.4f, 1.0f,
         "Screen size is 1024.000000 X 768.000000 Scale is 2.133333"},
        {1280, 800, "IPad/", {4, 5, 6}, 2.5f, 80, 2.5f, 0.853333f,
         "Screen size is 1280.000000 X 800.000000 Scale is 2.500000"},
        {1499, 900, "IPad/", {4, 5, 6}, 2.8125f, 90, 2.8125f, 0.758518f,
         "Screen size is 1499.000000 X 900.000000 Scale is 2.812500"},
        {1920, 1080, "IPadHD/", {6, 7, 8}, 3.375f, 108, 3.375f, 1.264198f, nullptr},
        {2048, 1536, "IPadHD/", {6, 7, 8}, 4.266667f, 136.5333f, 4.8f, 1.0f, nullptr},
        {1536, 2048, "IPadHD/", {6, 7, 8}, 4.266667f, 136.5333f, 4.8f, 1.0f, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        state_test::LocalGameData data;
        // No row expects this value, so even the rows with a factor of 1 pass only if
        // setDeviceSize has written it.
        engine::Director::instance().setContentScaleFactor(-1);
        LogCapture log;
        data.setDeviceSize({row.width, row.height});
        EXPECT_STREQ(data.ResourceFolder->c_str(), row.folder);
        EXPECT_EQ(data.FontNumber[eFontSmall], row.fonts[0]);
        EXPECT_EQ(data.FontNumber[eFontMedium], row.fonts[1]);
        EXPECT_EQ(data.FontNumber[eFontLarge], row.fonts[2]);
        EXPECT_NEAR(data.Scale, row.scale, 1e-5);
        EXPECT_NEAR(data.PtmRatio, row.ptm, 1e-4);
        EXPECT_NEAR(data.WidthScale, row.widthScale, 1e-5);
        EXPECT_NEAR(engine::Director::instance().contentScaleFactor(), row.csf, 1e-5);
        EXPECT_FALSE(data.IsIOS);
        EXPECT_TRUE(data.Database->IsOpen());
        if (row.logLine)
            EXPECT_TRUE(log.contains(row.logLine));
        else
            EXPECT_FALSE(log.contains("Screen size"));
    }
}

TEST_F(GameDataTest, PhoneWindowAtTheDesignRatioUsesThePlainShortSide) {
    // 320 / 480 rounds to exactly the float k, so the long side does not limit the fit.
    EXPECT_EQ(320.0f / 480.0f, 0.6666667f);
    state_test::LocalGameData data;
    data.setDeviceSize({480, 320});
    // An exact comparison: a result off by the last bit fails here, while the tolerance of 1e-5 in
    // the table test would let it through.
    EXPECT_EQ(data.Scale, 1.0f);
}

TEST_F(GameDataTest, ResourceAndFontPathsFollowTheBand) {
    state_test::LocalGameData phone;
    phone.setDeviceSize({480, 320});
    // Taken after the setup, so that the difference below counts only the one string that
    // getResourcePath leaves in the pool. The returned pointer stays usable until the pool is
    // drained, which is why path is still whole after a second call.
    const size_t pending = engine::AutoreleasePool::instance().pending();
    const char* path = phone.getResourcePath("ground.png");
    EXPECT_STREQ(path, "IPhone/ground.png");
    EXPECT_EQ(engine::AutoreleasePool::instance().pending(), pending + 1);
    EXPECT_STREQ(phone.getResourcePath("gold glow.png"), "IPhone/gold glow.png");
    EXPECT_STREQ(path, "IPhone/ground.png");
    EXPECT_EQ(phone.GetFontPath(eFontSmall), "Fonts/1.fnt");
    EXPECT_EQ(phone.GetFontPath(eFontLarge), "Fonts/4.fnt");

    state_test::LocalGameData tablet;
    tablet.setDeviceSize({1024, 768});
    EXPECT_EQ(tablet.GetFontPath(eFontMedium), "Fonts/5.fnt");
    // The name is joined on and not used as a format, so percent signs in it come through
    // unchanged.
    EXPECT_STREQ(tablet.getResourcePath("%s%d.png"), "IPad/%s%d.png");
}

TEST_F(GameDataTest, StartMirrorsTheStoredSettings) {
    {
        // The inner block closes this database before the game data opens the same file.
        SQLiteDatabase db;
        ASSERT_TRUE(db.InitWithPath(dir.file("brambleshot.db")));
        db.SetVarAsBool("music_on", false);
        db.SetVarAsFloat("soundfx_volume", 0.25f);
        db.SetVarAsBool("pinch_zoom", true);
        // A stored true is not enough to turn this switch on at the start: the mirror is expected
        // to be false below.
        db.SetVarAsBool("kiip_enabled", true);
    }
    state_test::LocalGameData data;
    // Values other than 0, so that the zeros expected below prove that the start clears them.
    data.EnemyCount = 7;
    data.EnemiesKilled = 3;
    data.MenuGridStartPage = 2;
    data.setDeviceSize({480, 320});
    EXPECT_TRUE(data.SoundOn);
    EXPECT_FALSE(data.MusicOn);
    // Neither this volume nor the sound switch was stored above, so both show the defaults of a
    // start: 1 and on.
    EXPECT_FLOAT_EQ(data.MusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(data.SoundFxVolume, 0.25f);
    EXPECT_TRUE(data.PinchZoom);
    EXPECT_FALSE(data.KiipEnabled);
    EXPECT_EQ(data.EnemyCount, 0);
    EXPECT_EQ(data.EnemiesKilled, 0);
    EXPECT_EQ(data.MenuGridStartPage, 0);
    ASSERT_NE(data.Achievements, nullptr);
    EXPECT_EQ(data.Achievements->count(), 5u);
}

TEST_F(GameDataTest, StartOnADamagedSaveTellsThePlayerAndPlaysOnAFreshOne) {
    const std::string junk(3000, '\x5a');
    state_test::writeWholeFile(dir.file("brambleshot.db"), junk);
    engine::installDialogAndUrlHandlers();
    engine::ScriptedDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);
    LogCapture log;
    state_test::LocalGameData data;
    data.setDeviceSize({480, 320});
    engine::Dialogs::reset();

    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "A new saved game was started");
    EXPECT_NE(dialogs.requests()[0].message.find(dir.file("brambleshot.db.damaged-")), std::string::npos);
    EXPECT_TRUE(data.SoundOn);
    EXPECT_TRUE(data.MusicOn);
    data.put_MusicOn(false);
    EXPECT_EQ(data.Database->GetVar("music_on", ""), "false");
    EXPECT_EQ(data.Database->GetVarAsInt("shields", 0), 3);
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("brambleshot.db.damaged-", 0) != 0) continue;
        ++kept;
        EXPECT_EQ(state_test::readWholeFile(entry.path().string()), junk);
    }
    EXPECT_EQ(kept, 1u);
}

TEST_F(GameDataTest, SwitchesAreWrittenThroughAndSurviveAReset) {
    state_test::LocalGameData data;
    data.setDeviceSize({480, 320});
    data.put_MusicOn(false);
    data.put_SoundOn(false);
    EXPECT_FALSE(data.get_MusicOn());
    EXPECT_FALSE(data.get_SoundOn());
    // Switches are stored as text. The empty default differs from "false", so a missing variable
    // would fail here.
    EXPECT_EQ(data.Database->GetVar("music_on", ""), "false");
    EXPECT_EQ(data.Database->GetVar("sound_on", ""), "false");

    data.Database->SetLevelData(1, 10, 0, 50, 1, 1);
    // Removes both the settings and the level records; level 1 goes back from a time of 10 to -1,
    // the value for no record.
    data.resetDatabase();
    EXPECT_FALSE(data.Database->VarExist("music_on"));
    EXPECT_EQ(data.Database->GetLevelTime(1), -1);
    // The mirrors keep their values until the next start.
    EXPECT_FALSE(data.MusicOn);
    EXPECT_FALSE(data.SoundOn);
}

TEST_F(GameDataTest, LevelMenuPageMemory) {
    state_test::LocalGameData data;
    data.setLevelMenuPage(0, 1);
    data.setLevelMenuPage(6, 3);
    data.setLevelMenuPage(9, 2);
    EXPECT_EQ(data.getLevelMenuPage(0), 1);
    EXPECT_EQ(data.getLevelMenuPage(6), 3);
    EXPECT_EQ(data.getLevelMenuPage(9), 2);
    LogCapture log;
    // The valid indexes are 0 to 9. A write outside them is logged and dropped, and a read outside
    // them gives page 0, the same answer as for a menu that was never opened.
    data.setLevelMenuPage(10, 5);
    data.setLevelMenuPage(-1, 5);
    EXPECT_EQ(data.getLevelMenuPage(10), 0);
    EXPECT_EQ(data.getLevelMenuPage(-1), 0);
    EXPECT_TRUE(log.contains("setLevelMenuPage: index 10 out of range"));
}
