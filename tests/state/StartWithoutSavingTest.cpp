// Starts where the game reads the save but cannot, or may not, write it: a full disk, whose
// save still shows and is written once there is room; and a store told that another game
// holds the save, which reads what that game stores and writes nothing.
#include <sqlite3.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "state/SQLiteDatabase.h"
#include "tests/state/FullDisk.h"
#include "tests/state/StateTestHelpers.h"
#include "tests/state/StoreWriteHelpers.h"

using state_test::DialogsFixture;
using state_test::levelEnd;
using state_test::levelRow;
using state_test::LogCapture;
using state_test::RawDb;
using state_test::TempDir;
using state_test::var;
namespace fs = std::filesystem;

namespace {

struct StartCase {
    const char* name;
    bool withSave;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class FullAtStart : public ::testing::TestWithParam<StartCase> {};

}  // namespace

TEST_P(FullAtStart, ReadsTheSaveTellsWhyAndWritesOnceThereIsRoom) {
    TempDir dir;
    const std::string folder = dir.file("save"), path = folder + "/brambleshot.db";
    fs::create_directory(folder);
    state_test::FullDisk disk(folder);
    std::printf("no space: %s\n", disk.kind());
    if (GetParam().withSave) {
        LogCapture quiet;
        SQLiteDatabase first;
        ASSERT_TRUE(first.InitWithPath(path));
        first.SetLevelData(3, 25, 0, 700, 4, 4);
        first.SetVarAsInt("shields", 7);
    }
    disk.fill();

    DialogsFixture ui;
    LogCapture log;
    auto db = std::make_unique<SQLiteDatabase>();
    EXPECT_FALSE(db->InitWithPath(path));
    ASSERT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_EQ(ui.dialogs.requests()[0].title, "Progress not saved");
    EXPECT_EQ(ui.dialogs.requests()[0].message,
              "Progress cannot be saved for now: there is no space left on the disk that holds the folder " +
                  folder + "/. What you earn is kept while the game runs and saved once there is room.");
    // The stored progress shows: the medal, the unlocked levels, the shields.
    if (GetParam().withSave) {
        EXPECT_EQ(db->GetLevelStatus(3), "gold");
        EXPECT_EQ(db->GetLastLevelCompleted(1, 30), 3);
        EXPECT_EQ(db->GetVarAsInt("shields", 0), 7);
    }
    levelEnd(*db);
    EXPECT_EQ(db->GetLevelStatus(1), "gold");
    EXPECT_EQ(ui.dialogs.requests().size(), 1u);

    disk.free();
    EXPECT_TRUE(db->SetVarAsInt("level1_played", 1));
    EXPECT_EQ(db->HeldCount(), 0u);
    db.reset();
    EXPECT_EQ(levelRow(path, 1), std::vector<std::string>{"17,50,2,2"});
    EXPECT_EQ(var(path, "got_gold"), std::vector<std::string>{"1"});
    EXPECT_EQ(var(path, "shields"), std::vector<std::string>{GetParam().withSave ? "7" : "3"});
    if (GetParam().withSave) {
        EXPECT_EQ(levelRow(path, 3), std::vector<std::string>{"25,700,4,4"});
    }
    EXPECT_EQ(ui.dialogs.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Saves, FullAtStart,
                         ::testing::Values(StartCase{"GoodSave", true}, StartCase{"NoSaveYet", false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(RefusedWrites, ReadWhatTheOtherGameStoresAndNeverWrite) {
    TempDir dir;
    const std::string path = dir.file("brambleshot.db");
    LogCapture log;
    SQLiteDatabase saving;
    ASSERT_TRUE(saving.InitWithPath(path));
    saving.SetLevelData(3, 25, 0, 700, 4, 4);

    DialogsFixture ui;
    SQLiteDatabase second;
    second.RefuseWrites();
    EXPECT_FALSE(second.InitWithPath(path));
    ASSERT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_EQ(ui.dialogs.requests()[0].title, "Saved game in use");
    EXPECT_EQ(ui.dialogs.requests()[0].message,
              "Another game is using the saved game in " + dir.path() +
                  "/. This game will not save progress; to save, close the other game and start this one again.");
    EXPECT_EQ(second.GetLevelStatus(3), "gold");

    // Its own wins show in its own menus, and nothing of them reaches the file.
    EXPECT_FALSE(second.SetLevelData(1, 17, 0, 50, 2, 2));
    EXPECT_FALSE(second.AddToVarAsInt("keys_collected", 1));
    second.Reset();
    EXPECT_EQ(second.GetLevelStatus(1), "gold");
    EXPECT_EQ(second.GetVarAsInt("keys_collected", 0), 1);
    saving.SetVarAsInt("got_gold", 2);
    EXPECT_EQ(second.GetVarAsInt("got_gold", 0), 2);
    second.Close();
    EXPECT_TRUE(levelRow(path, 1).empty());
    EXPECT_TRUE(var(path, "keys_collected").empty());
    EXPECT_EQ(levelRow(path, 3), std::vector<std::string>{"25,700,4,4"});
    EXPECT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_FALSE(log.contains("locked"));
}

// The other game keeps the file to itself (as on a full disk): every read would wait, so this
// one lets go of the file and plays on the defaults and what it holds.
TEST(RefusedWrites, LetGoOfAFileTheOtherGameKeepsToItself) {
    TempDir dir;
    const std::string path = dir.file("brambleshot.db");
    LogCapture log;
    {
        SQLiteDatabase first;
        ASSERT_TRUE(first.InitWithPath(path));
        first.SetVarAsInt("shields", 7);
    }
    RawDb other(path);
    ASSERT_TRUE(other.exec("PRAGMA locking_mode=EXCLUSIVE"));
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE; REPLACE INTO var VALUES('other game', 'here'); COMMIT"));

    DialogsFixture ui;
    SQLiteDatabase second;
    second.RefuseWrites();
    EXPECT_FALSE(second.InitWithPath(path));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(log.contains("The other game keeps the saved game to itself"));
    ASSERT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_EQ(ui.dialogs.requests()[0].title, "Saved game in use");
    EXPECT_EQ(second.GetVarAsInt("shields", 0), 0);
    EXPECT_FALSE(second.SetLevelData(1, 17, 0, 50, 2, 2));
    EXPECT_EQ(second.GetLevelStatus(1), "gold");
}

// A damaged save another game has open is that game's to keep aside.
TEST(RefusedWrites, MoveNothingAside) {
    TempDir dir;
    const std::string junk(4096, '\x5a');
    state_test::writeWholeFile(dir.file("brambleshot.db"), junk);
    DialogsFixture ui;
    LogCapture log;
    SQLiteDatabase second;
    second.RefuseWrites();
    EXPECT_FALSE(second.InitWithPath(dir.file("brambleshot.db")));
    EXPECT_EQ(second.GetVarAsInt("shields", 0), 0);
    second.Close();
    EXPECT_EQ(state_test::readWholeFile(dir.file("brambleshot.db")), junk);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.is_regular_file()) ++files;
    }
    EXPECT_EQ(files, 1u);
}

