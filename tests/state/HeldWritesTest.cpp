// Writes that fail after start-up are told once and kept: a full disk, another program holding
// the write lock past the wait, a file made unwritable. Each time the level's result shows as
// won while it is held, the stored rows stay as they were, and everything held is stored by the
// next write that succeeds or when the store closes.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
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

enum class Failure { NoSpace, WriteLockHeld, FileUnwritable };
enum class Recovery { NextWrite, AtClose };

struct HeldCase {
    const char* name;
    Failure failure;
    Recovery recovery;
    // With "{path}" and "{folder}" filled in.
    const char* message;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

const char* const kNoSpace =
    "Progress could not be saved: there is no space left on the disk that holds the folder {folder}. What you "
    "earn is kept while the game runs and saved once there is room.";
const char* const kInUse =
    "Progress could not be saved: another program is using the save file {path}. What you earn is kept while "
    "the game runs and saved once the file is free.";
const char* const kUnwritable =
    "Progress could not be saved: the save file {path} cannot be written. What you earn is kept while the game "
    "runs and saved if the file can be written again.";

const HeldCase kCases[] = {
    {"NoSpaceThenTheNextWrite", Failure::NoSpace, Recovery::NextWrite, kNoSpace},
    {"NoSpaceUntilClosing", Failure::NoSpace, Recovery::AtClose, kNoSpace},
    {"WriteLockHeldThenTheNextWrite", Failure::WriteLockHeld, Recovery::NextWrite, kInUse},
    {"WriteLockHeldUntilClosing", Failure::WriteLockHeld, Recovery::AtClose, kInUse},
    {"FileUnwritableThenTheNextWrite", Failure::FileUnwritable, Recovery::NextWrite, kUnwritable},
    {"FileUnwritableUntilClosing", Failure::FileUnwritable, Recovery::AtClose, kUnwritable},
};

std::string fill(std::string text, const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    for (const auto& [key, value] : std::map<std::string, std::string>{{"{path}", path}, {"{folder}", folder + "/"}}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

class FailedWrites : public ::testing::TestWithParam<HeldCase> {
protected:
    void SetUp() override { fs::create_directory(folder()); }
    std::string folder() const { return dir.file("save"); }
    std::string path() const { return folder() + "/brambleshot.db"; }

    TempDir dir;
    DialogsFixture ui;
};

}  // namespace

TEST_P(FailedWrites, AreToldOnceShownAsStoredAndWrittenLater) {
    const HeldCase& c = GetParam();
    std::unique_ptr<state_test::FullDisk> disk;
    if (c.failure == Failure::NoSpace) {
        disk = std::make_unique<state_test::FullDisk>(folder());
        std::printf("no space: %s\n", disk->kind());
    }
    LogCapture log;
    auto db = std::make_unique<SQLiteDatabase>();
    ASSERT_TRUE(db->InitWithPath(path()));
    ASSERT_TRUE(db->SetLevelData(3, 25, 0, 700, 4, 4));
    ASSERT_TRUE(db->SetVarAsInt("shields", 7));

    // The failure starts.
    std::unique_ptr<RawDb> other;
    if (c.failure == Failure::NoSpace) disk->fill();
    if (c.failure == Failure::WriteLockHeld) {
        other = std::make_unique<RawDb>(path());
        ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(other->exec("REPLACE INTO var VALUES('other program', 'busy')"));
    }
    if (c.failure == Failure::FileUnwritable) {
        if (!state_test::setImmutable(path(), true) || !state_test::setImmutable(path() + "-wal", true)) {
            state_test::setImmutable(path(), false);
            GTEST_SKIP() << "this file system or user cannot make a file unwritable";
        }
    }

    levelEnd(*db);
    ASSERT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_EQ(ui.dialogs.requests()[0].title, "Progress not saved");
    EXPECT_EQ(ui.dialogs.requests()[0].message, fill(c.message, path()));
    EXPECT_FALSE(ui.dialogs.requests()[0].twoButtons);
    // The held win shows as won; a second failing write says nothing more.
    EXPECT_EQ(db->GetLevelStatus(1), "gold");
    EXPECT_EQ(db->GetLevelTime(1), 17);
    EXPECT_EQ(db->GetLastLevelAttempted(1, 2), 1);
    EXPECT_EQ(db->GetLastLevelCompleted(1, 2), 1);
    EXPECT_EQ(db->GetGoldCount(1, 30), 2);
    EXPECT_EQ(db->GetVarAsInt("keys_collected", 0), 1);
    EXPECT_EQ(db->GetVarAsInt("got_gold", 0), 1);
    EXPECT_TRUE(db->VarExist("keys_collected"));
    EXPECT_FALSE(db->SetVarAsInt("shields", 6));
    EXPECT_EQ(db->GetVarAsInt("shields", 0), 6);
    EXPECT_EQ(db->HeldCount(), 4u);
    EXPECT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_TRUE(log.contains("Progress not saved ("));

    // Nothing stored was touched.
    if (other) {
        EXPECT_EQ(other->column("SELECT value FROM var WHERE name = 'shields'"), std::vector<std::string>{"7"});
        EXPECT_TRUE(other->column("SELECT id FROM level WHERE id = 1").empty());
    } else {
        EXPECT_EQ(levelRow(path(), 3), std::vector<std::string>{"25,700,4,4"});
        EXPECT_EQ(var(path(), "shields"), std::vector<std::string>{"7"});
        EXPECT_TRUE(levelRow(path(), 1).empty());
    }

    // The failure ends; what is held is stored by the next write, or when the store closes.
    if (disk) disk->free();
    if (other) {
        ASSERT_TRUE(other->exec("ROLLBACK"));
    }
    other.reset();
    if (c.failure == Failure::FileUnwritable) {
        state_test::setImmutable(path(), false);
        state_test::setImmutable(path() + "-wal", false);
    }
    if (c.recovery == Recovery::NextWrite) {
        EXPECT_TRUE(db->SetVarAsBool("music_on", false));
        EXPECT_EQ(db->HeldCount(), 0u);
        EXPECT_EQ(levelRow(path(), 1), std::vector<std::string>{"17,50,2,2"});
    }
    db->Close();
    EXPECT_EQ(ui.dialogs.requests().size(), 1u);
    EXPECT_EQ(levelRow(path(), 1), std::vector<std::string>{"17,50,2,2"});
    EXPECT_EQ(levelRow(path(), 3), std::vector<std::string>{"25,700,4,4"});
    EXPECT_EQ(var(path(), "keys_collected"), std::vector<std::string>{"1"});
    EXPECT_EQ(var(path(), "got_gold"), std::vector<std::string>{"1"});
    EXPECT_EQ(var(path(), "shields"), std::vector<std::string>{"6"});
    EXPECT_EQ(var(path(), "music_on"),
              c.recovery == Recovery::NextWrite ? std::vector<std::string>{"false"} : std::vector<std::string>{});
    EXPECT_TRUE(var(path(), "other program").empty());
}

INSTANTIATE_TEST_SUITE_P(AfterStartUp, FailedWrites, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// A lock another program lets go of within the wait costs a moment, not a box.
TEST(HeldWritesWait, AShortLockIsWaitedFor) {
    TempDir dir;
    DialogsFixture ui;
    LogCapture log;
    SQLiteDatabase db;
    ASSERT_TRUE(db.InitWithPath(dir.file("brambleshot.db")));
    RawDb other(dir.file("brambleshot.db"));
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    levelEnd(db);
    letGo.join();
    EXPECT_EQ(db.HeldCount(), 0u);
    EXPECT_TRUE(ui.dialogs.requests().empty());
    EXPECT_FALSE(log.contains("locked"));
    EXPECT_EQ(levelRow(dir.file("brambleshot.db"), 1), std::vector<std::string>{"17,50,2,2"});
}

// Held results merge as stored ones do: the latest time, the best of each count.
TEST(HeldResults, MergeAsTheStoreDoes) {
    HeldWrites held;
    held.setLevel(5, {80, 0, 900, 6, 3});
    held.setLevel(5, {45, 0, 400, 4, 5});
    const HeldWrites::Level* row = held.level(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->time, 45);
    EXPECT_EQ(row->score, 900);
    EXPECT_EQ(row->enemyCount, 6);
    EXPECT_EQ(row->enemiesKilled, 5);
    held.setLevel(7, {-1, 0, 0, 0, 0});
    EXPECT_EQ(held.lastLevel(1, 10, false), 7);
    EXPECT_EQ(held.lastLevel(1, 10, true), 5);
    EXPECT_EQ(held.lastLevel(6, 6, false), -1);

    held.addToVar("keys_collected", 2);
    held.addToVar("keys_collected", 1);
    const std::string stored = "4";
    EXPECT_EQ(HeldWrites::applied(*held.var("keys_collected"), &stored), "7");
    EXPECT_EQ(HeldWrites::applied(*held.var("keys_collected"), nullptr), "3");
    held.setVar("keys_collected", "10");
    held.addToVar("keys_collected", 1);
    EXPECT_EQ(HeldWrites::applied(*held.var("keys_collected"), &stored), "11");
    held.setVar("squirrel_name", "squirrel2");
    EXPECT_EQ(HeldWrites::applied(*held.var("squirrel_name"), &stored), "squirrel2");
}
