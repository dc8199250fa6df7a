/*
 * Gives the side-screen tests a known game state and ways to see what a screen leaves behind.
 * SetUp writes the pictures and the achievements plist below the assets root and loads the plist
 * into GameData. Tests then drive a screen, answer its questions through the scripted dialogs and
 * check the stored values with a second database object. GameData outlives a test, so the values
 * SetUp replaces are kept in saved_ and TearDown puts them back.
 */
#pragma once
// Shared set-up of the side-screen tests: the front end's assets plus the pictures, sheets
// and achievements the side screens use, scripted dialogs, and the settings mirrored in the
// game data put back afterwards.
#include <string>
#include <vector>

#include "engine/Dialogs.h"
#include "engine/Dictionary.h"
#include "engine/Plist.h"
#include "engine/UrlOpener.h"
#include "tests/frontend/FrontendTestSupport.h"

namespace screens_test {

// The three entries differ in shape: one counter; two counters joined by a comma, without format
// texts; and no Fields but an InitialFormat. The text has to begin right after the parenthesis,
// because an XML declaration is valid only at the very start.
inline const char* kAchievementsPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Bird Basher</key><dict>
    <key>Fields</key><string>birds_destroyed</string>
    <key>Bronze</key><integer>10</integer><key>Silver</key><integer>50</integer><key>Gold</key><integer>100</integer>
    <key>ID</key><integer>1</integer>
    <key>Format</key><string>Destroy %d more for %s</string>
    <key>GoalFormat</key><string>Destroyed %d birds</string>
  </dict>
  <key>Winter Planner</key><dict>
    <key>Fields</key><string>acorns_collected,acorns_bonus</string>
    <key>Bronze</key><integer>100</integer><key>Silver</key><integer>500</integer><key>Gold</key><integer>1000</integer>
    <key>ID</key><integer>3</integer>
  </dict>
  <key>Damaging Defense</key><dict>
    <key>Bronze</key><integer>5</integer><key>Silver</key><integer>20</integer><key>Gold</key><integer>60</integer>
    <key>ID</key><integer>7</integer>
    <key>Format</key><string>%d more golds for %s</string>
    <key>GoalFormat</key><string>%d gold levels</string>
    <key>InitialFormat</key><string>Win %d levels with gold</string>
  </dict>
</dict></plist>
)";

class ScreensTest : public frontend_test::FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // The braces fill Saved by position, so this list must follow the order of its fields. It
        // has to run before the overrides below, or TearDown would restore the test's own values.
        saved_ = {GameData.SoundOn, GameData.SoundFxVolume, GameData.KiipEnabled, GameData.Achievements};
        GameData.SoundOn = true;
        GameData.SoundFxVolume = 1;
        engine::Dialogs::setBackend(&dialogs);
        writeScreenAssets();
        assets.write("Achievements.plist", kAchievementsPlist);
        GameData.Achievements = engine::dictionaryFromPlistOwned(assets.root() + "/Achievements.plist");
        ASSERT_NE(GameData.Achievements, nullptr);
    }

    void TearDown() override {
        // Scenes go first, while the dictionary they may read still exists. Then the reference
        // taken in SetUp is released; the null check matters because GoogleTest runs TearDown even
        // after a failed ASSERT in SetUp.
        engine::Director::instance().reset();
        if (GameData.Achievements) GameData.Achievements->release();
        GameData.Achievements = saved_.achievements;
        GameData.SoundOn = saved_.soundOn;
        GameData.SoundFxVolume = saved_.soundVolume;
        GameData.KiipEnabled = saved_.kiip;
        FrontendTest::TearDown();
    }

    void writeScreenAssets() {
        struct Picture {
            const char* name;
            uint32_t w, h;
        };
        static const Picture pictures[] = {
            {"slider.png", 200, 10},     {"eOrbCenter.png", 16, 16},   {"music_on.png", 36, 36},
            {"music_off.png", 36, 36},   {"sound_on.png", 36, 36},     {"sound_off.png", 36, 36},
            {"unlock.png", 36, 36},      {"nextArrow.png", 36, 36},    {"nextArrowDisabled.png", 36, 36},
            {"backArrowDisabled.png", 36, 36}, {"hand.png", 30, 30},   {"weapon_button1.png", 40, 40},
            {"Awards/Bronze.png", 94, 94}, {"Awards/Silver.png", 94, 94}, {"Awards/Gold.png", 94, 94},
            {"Awards/BirdBasher.png", 60, 60}, {"Awards/WinterPlanner.png", 60, 60},
            {"Awards/DamagingDefenseBronze.png", 60, 60}, {"Awards/DamagingDefenseSilver.png", 60, 60},
            // A low sign, so that neighbouring achievement rows do not overlap.
            {"rewardSign.png", 400, 100},
        };
        for (const Picture& p : pictures) assets.writePng(p.name, p.w, p.h);
        // One sheet with a single 44 x 40 frame per squirrel: k = 3 gives squirrel3.plist with the
        // frame sqrl3_1.png, the name by which the settings test recognises the choice.
        for (int k = 2; k <= 4; ++k)
            assets.writeSheet(string_format("squirrel%d.plist", k), string_format("squirrel%d.png", k), 46, 40,
                              {engine::test::AssetTree::Frame(string_format("sqrl%d_1.png", k), engine::Rect(0, 0, 44, 40))});
    }

    // Answers the open question and lets the answer arrive as the platform delivers it.
    void answer(bool yes) {
        // A failed ASSERT leaves only this helper: nothing is posted then, and the calling test
        // goes on.
        ASSERT_TRUE(dialogs.answer(yes));
        engine::Dialogs::postPendingAnswers();
    }

    // A second store on the same file, as the next start of the game would read it.
    template <typename F>
    auto readBack(F&& read) {
        // What is read here comes from the file, not from the memory of GameData.Database. The
        // object dies on return, so read must not hand back a pointer into it.
        SQLiteDatabase fresh;
        EXPECT_TRUE(fresh.InitWithPath(assets.root() + "/brambleshot.db"));
        return read(fresh);
    }

    std::vector<std::string> opened() const { return engine::UrlOpener::opened(); }

    engine::ScriptedDialogs dialogs;

private:
    struct Saved {
        bool soundOn;
        float soundVolume;
        bool kiip;
        engine::Dictionary* achievements;
    } saved_{};
};

}  // namespace screens_test
