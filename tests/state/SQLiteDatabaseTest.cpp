#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "state/SQLiteDatabase.h"
#include "tests/state/LevelStoreCalls.h"
#include "tests/state/StateTestHelpers.h"
#include "tests/state/SyncCountingVfs.h"

using state_test::LogCapture;
using state_test::RawDb;
using state_test::TempDir;

namespace {

// No store is open when a test body begins: reopen() has to be called before store is used. Tests
// that need to open in another way make their own SQLiteDatabase and leave store null.
class StoreTest : public ::testing::Test {
protected:
    // The file name matters beyond this class, as the test of Init() expects the store to choose
    // the same name by itself.
    std::string path() const { return dir.file("brambleshot.db"); }
    // A fresh store object on the same file, as at the next start of the game.
    SQLiteDatabase& reopen() {
        // The old object goes first, so the new one can only know what reached the file. A
        // reference returned by an earlier call dangles from here on.
        store.reset();
        store = std::make_unique<SQLiteDatabase>();
        // ASSERT_TRUE would not compile in a function that returns a value. After a failed open
        // the test is marked as failed but runs on with the closed store.
        EXPECT_TRUE(store->InitWithPath(path()));
        return *store;
    }
    void TearDown() override {
        store.reset();
        // The registry, the record and the dialogs are static, so what one test installs would
        // still be there for the next test in the same process.
        engine::JavaBridge::registry().clear();
        engine::JavaBridge::clearRecord();
        engine::Dialogs::reset();
    }

    // Declared before store, because members are destroyed in reverse order and the folder has to
    // outlive the open database file.
    TempDir dir;
    std::unique_ptr<SQLiteDatabase> store;
};

}  // namespace

TEST_F(StoreTest, FirstRunCreatesBothTablesWithTheirSeeds) {
    SQLiteDatabase& db = reopen();
    RawDb raw(path());
    // SQLite keeps the text that follows the table name as it was written, so the double blanks
    // are part of the comparison.
    EXPECT_EQ(raw.column("SELECT sql FROM sqlite_master WHERE name = 'var'"),
              std::vector<std::string>{
                  "CREATE TABLE var (name VARCHAR PRIMARY KEY  NOT NULL  UNIQUE, value VARCHAR)"});
    EXPECT_EQ(raw.column("SELECT sql FROM sqlite_master WHERE name = 'level'"),
              std::vector<std::string>{
                  "CREATE TABLE level (id INTEGER PRIMARY KEY, time INTEGER, stars INTEGER, score "
                  "INTEGER,enemy_count INTEGER, enemies_killed INTEGER, acorns_collected INTEGER, "
                  "acorns_used INTEGER, acorns_remaining INTEGER)"});
    // Only these two rows are seeded. The sound, zoom and squirrel reads further down have no row
    // and so answer with the default passed in.
    EXPECT_EQ(raw.column("SELECT name || '=' || value FROM var ORDER BY name"),
              (std::vector<std::string>{"database_version=1.0.0.0", "shields=3"}));
    EXPECT_EQ(db.GetVarAsInt("shields", 0), 3);
    EXPECT_TRUE(db.GetVarAsBool("sound_on", true));
    EXPECT_FALSE(db.GetVarAsBool("pinch_zoom", false));
    EXPECT_EQ(db.GetVar("squirrel_name", "squirrel1"), "squirrel1");

    // A later start keeps what is there and seeds nothing again.
    db.SetVarAsInt("shields", 1);
    // The seed value is 3, so reading 1 shows that a second start did not write the seeds over the
    // player's value.
    EXPECT_EQ(reopen().GetVarAsInt("shields", 0), 1);
}

TEST_F(StoreTest, InitFindsTheFileInTheFolderOfTheUserFilesPath) {
    // The reported path names a different file in the folder. Init() has to drop that last part
    // and put its own file name there.
    state_test::reportUserFilesPath(dir.path() + "/userdata.txt");
    SQLiteDatabase db;
    ASSERT_TRUE(db.Init());
    EXPECT_TRUE(db.SetVarAsInt("levels_played", 2));
    EXPECT_TRUE(std::filesystem::exists(path()));
    // Read while db is still open: the write must already be committed, not held back until the
    // store closes.
    EXPECT_EQ(RawDb(path()).column("SELECT value FROM var WHERE name = 'levels_played'"),
              std::vector<std::string>{"2"});
}

TEST_F(StoreTest, TypedValuesAreStoredAsTextAndSurviveARestart) {
    SQLiteDatabase& db = reopen();
    EXPECT_TRUE(db.SetVarAsInt("acorns_collected", -42));
    EXPECT_TRUE(db.SetVarAsFloat("music_volume", 0.5f));
    EXPECT_TRUE(db.SetVarAsBool("music_on", false));
    EXPECT_TRUE(db.SetVarAsBool("kiip_verified", true));

    // From here on db refers to a destroyed object, so only again may be used.
    SQLiteDatabase& again = reopen();
    EXPECT_EQ(again.GetVar("acorns_collected", ""), "-42");
    // The float is written with six decimals, the form that printf gives for %f.
    EXPECT_EQ(again.GetVar("music_volume", ""), "0.500000");
    EXPECT_EQ(again.GetVar("music_on", ""), "false");
    EXPECT_EQ(again.GetVar("kiip_verified", ""), "true");
    // The defaults in these typed reads differ from the stored values, so a lost row could not
    // pass unnoticed: 0 against -42, 1.0 against 0.5, true against false.
    EXPECT_EQ(again.GetVarAsInt("acorns_collected", 0), -42);
    EXPECT_FLOAT_EQ(again.GetVarAsFloat("music_volume", 1.0f), 0.5f);
    EXPECT_FALSE(again.GetVarAsBool("music_on", true));
    EXPECT_TRUE(again.GetVarAsBool("kiip_verified", false));
    // Missing rows answer the default, whatever its type.
    EXPECT_EQ(again.GetVarAsInt("level7_played", 5), 5);
    EXPECT_FLOAT_EQ(again.GetVarAsFloat("scale", 1.25f), 1.25f);
    EXPECT_TRUE(again.GetVarAsBool("sound_on", true));
    // The read of scale above got its default without leaving a row behind.
    EXPECT_FALSE(again.VarExist("scale"));
    EXPECT_TRUE(again.VarExist("music_on"));
}

TEST_F(StoreTest, BooleansReadFalseOnlyForEmptyZeroAndFalse) {
    struct Case {
        const char* stored;
        bool expected;
    } cases[] = {{"", false},    {"0", false},   {"false", false}, {"1", true},
                 {"yes", true},  {"true", true}, {"FALSE", true},  {"00", true}};
    SQLiteDatabase& db = reopen();
    for (const Case& c : cases) {
        db.SetVar("flag", c.stored);
        // The default is the opposite of the expected answer, so a read that falls back to it
        // fails. For "0" the call passes true and must get false. "FALSE" and "00" count as true
        // because the match is exact.
        EXPECT_EQ(db.GetVarAsBool("flag", !c.expected), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(StoreTest, NamesAndValuesWithQuotesPercentSignsAndNonAsciiRoundTrip) {
    // Quotes would end an SQL literal if names or values were pasted into the statement, and
    // percent signs would be eaten if the text served as a printf format.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"it's", "don't \"quote\" me"},
        {"100% %d %s %n", "%s%s%s%n 50%"},
        {"Eichhörnchen 🐿️ 松鼠", "Ünïcødé — ✓"},
        {"x'); DROP TABLE var; --", "'); DELETE FROM level; --"},
        {"tab\tand\nnewline", ""},
    };
    SQLiteDatabase& db = reopen();
    // Gives the DELETE hidden in one of the values something to destroy; the gold status checked
    // at the end shows that this row survived.
    db.SetLevelData(3, 10, 0, 500, 4, 4);
    for (const auto& [name, value] : rows) EXPECT_TRUE(db.SetVar(name, value)) << name;

    SQLiteDatabase& again = reopen();
    for (const auto& [name, value] : rows) {
        EXPECT_TRUE(again.VarExist(name)) << name;
        EXPECT_EQ(again.GetVar(name, "default"), value) << name;
    }
    EXPECT_EQ(again.GetVarAsInt("shields", 0), 3);
    EXPECT_EQ(again.GetLevelStatus(3), "gold");
}

TEST_F(StoreTest, NullValueReadsAsTheDefaultButExists) {
    reopen();
    // Added by a second connection while the store is open, so the store has to look in the file
    // rather than in a copy made at start-up.
    RawDb(path()).exec("INSERT INTO var(name, value) VALUES('scale', NULL)");
    // VarExist asks for the row and not for a value, so true does not mean that GetVar will return
    // something other than the default.
    EXPECT_TRUE(store->VarExist("scale"));
    EXPECT_FLOAT_EQ(store->GetVarAsFloat("scale", 1.0f), 1.0f);
    EXPECT_EQ(store->GetVar("scale", "x"), "x");
}

TEST_F(StoreTest, LevelResultsKeepTheBestOfEachCountButTakeTheNewTime) {
    SQLiteDatabase& db = reopen();
    EXPECT_TRUE(db.SetLevelData(5, 80, 0, 900, 6, 3));
    // Each column is settled separately: score stays max(900, 400) = 900, enemy_count max(6, 4) =
    // 6, kills rise to max(3, 5) = 5, while time becomes 45. The stored row, 5 of 6, is a result
    // that no single play had.
    EXPECT_TRUE(db.SetLevelData(5, 45, 0, 400, 4, 5));
    RawDb raw(path());
    // In SQL, joining text with NULL gives NULL, so without ifnull the unset acorns_used would
    // blank the whole line.
    EXPECT_EQ(raw.column("SELECT time || ',' || stars || ',' || score || ',' || enemy_count || ',' || "
                         "enemies_killed || ',' || ifnull(acorns_used, 'NULL') FROM level WHERE id = 5"),
              std::vector<std::string>{"45,0,900,6,5,NULL"});
    EXPECT_EQ(reopen().GetLevelTime(5), 45);
    EXPECT_EQ(store->GetLevelTime(6), -1);
}

TEST_F(StoreTest, MedalsFollowTheShareOfEnemiesDestroyed) {
    // Gold needs every enemy, silver starts at 0.6 and bronze at 0.3, bounds included. 3 of 5 and
    // 15 of 25 both sit exactly on 0.6, and 3 of 10 on 0.3, where rounding in the division could
    // tip the medal.
    struct Case {
        int id, count, killed;
        const char* medal;
        float percent;
    } cases[] = {
        {1, 5, 5, "gold", 1.0f},    {2, 5, 3, "silver", 0.6f},  {3, 5, 1, "normal", 0.2f},
        {4, 10, 3, "bronze", 0.3f}, {5, 10, 2, "normal", 0.2f}, {6, 0, 0, "normal", 0.0f},
        {7, 3, 2, "silver", 2.0f / 3}, {8, 25, 15, "silver", 0.6f},
    };
    SQLiteDatabase& db = reopen();
    for (const Case& c : cases) db.SetLevelData(c.id, 10, 0, 100, c.count, c.killed);
    for (const Case& c : cases) {
        EXPECT_EQ(db.GetLevelStatus(c.id), c.medal) << "level " << c.id;
        EXPECT_FLOAT_EQ(db.GetLevelPercent(c.id), c.percent) << "level " << c.id;
    }
    // A level without a row answers like one without enemies.
    EXPECT_EQ(db.GetLevelStatus(99), "normal");
    EXPECT_FLOAT_EQ(db.GetLevelPercent(99), 0.0f);
    // Level 6 has equal counts but no enemies: not a gold finish.
    EXPECT_EQ(db.GetGoldCount(1, 8), 1);
    // Starting at 2 leaves out level 1, the only gold one; the range 1 to 1 then shows that both
    // ends count.
    EXPECT_EQ(db.GetGoldCount(2, 8), 0);
    EXPECT_EQ(db.GetGoldCount(1, 1), 1);
}

TEST_F(StoreTest, LastLevelQueriesUseInclusiveRanges) {
    SQLiteDatabase& db = reopen();
    EXPECT_EQ(db.GetLastLevelAttempted(1, 30), -1);
    EXPECT_EQ(db.GetLastLevelCompleted(1, 30), -1);
    db.SetLevelData(1, 20, 0, 0, 0, 0);
    db.SetLevelData(30, 20, 0, 0, 0, 0);
    db.SetLevelData(31, 20, 0, 0, 0, 0);
    // A time of -1 marks a level that was tried but not finished, so 12 counts as attempted and
    // not as completed.
    db.SetLevelData(12, -1, 0, 0, 0, 0);
    EXPECT_EQ(db.GetLastLevelAttempted(1, 30), 30);
    EXPECT_EQ(db.GetLastLevelAttempted(2, 29), 12);
    EXPECT_EQ(db.GetLastLevelCompleted(2, 29), -1);
    // Level 12 is the highest one in this range but has no finishing time, so the answer falls
    // back to 1.
    EXPECT_EQ(db.GetLastLevelCompleted(1, 29), 1);
    EXPECT_EQ(db.GetLastLevelAttempted(31, 60), 31);
}

TEST_F(StoreTest, ResetLeavesOnlyTheSeeds) {
    SQLiteDatabase& db = reopen();
    db.SetVarAsInt("shields", 9);
    db.SetVarAsBool("music_on", false);
    db.SetVar("squirrel_name", "squirrel3");
    db.SetLevelData(1, 20, 0, 300, 2, 2);
    db.Reset();
    // Asked of the same object without a restart, so the reset has to take effect at once.
    EXPECT_EQ(db.GetVarAsInt("shields", 0), 3);
    EXPECT_TRUE(db.GetVarAsBool("music_on", true));
    EXPECT_EQ(db.GetLastLevelAttempted(0, 100), -1);

    reopen();
    // The defaults read above cannot tell a deleted row from one set back to its default; the list
    // of names can.
    EXPECT_EQ(RawDb(path()).column("SELECT name FROM var ORDER BY name"),
              (std::vector<std::string>{"database_version", "shields"}));
    EXPECT_EQ(store->GetLevelTime(1), -1);
}

TEST_F(StoreTest, ResetThatCannotFinishChangesNothing) {
    SQLiteDatabase& db = reopen();
    db.SetLevelData(1, 20, 0, 300, 2, 2);
    // A var that is a view stops the reset half way, after the level rows are gone.
    {
        RawDb raw(path());
        ASSERT_TRUE(raw.exec("DROP TABLE var"));
        // SQLite refuses to change rows through a plain view. The value is 9 and not the seed 3,
        // so the last check would notice if seeding had happened.
        ASSERT_TRUE(raw.exec("CREATE VIEW var AS SELECT 'shields' AS name, '9' AS value"));
    }
    LogCapture log;
    db.Reset();
    EXPECT_TRUE(log.contains("Reset failed; the saved game is unchanged"));
    // The deleted level row is back, which needs the whole reset to run as one transaction that is
    // rolled back on failure.
    EXPECT_EQ(db.GetLevelTime(1), 20);
    EXPECT_EQ(db.GetVarAsInt("shields", 0), 9);
}

TEST_F(StoreTest, ConcurrentWritersAllLand) {
    SQLiteDatabase& db = reopen();
    std::atomic<int> failures{0};
    // Each thread writes names of its own, a0 to a99 and b0 to b99, so every read must return
    // exactly what that thread just wrote. The default -1 equals no i, so a missing row counts as
    // a failure.
    auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < 100; ++i)
            if (!db.SetVarAsInt(prefix + std::to_string(i), i) || db.GetVarAsInt(prefix + std::to_string(i), -1) != i)
                ++failures;
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(db.GetVarAsInt("b99", 0), 99);
}

// ---- broken files and folders ----

TEST_F(StoreTest, FolderThatCannotBeWrittenShowsTheMessageBoxAndGivesDefaults) {
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0555);
    // Root writes anywhere; /proc/self is a folder nobody can create files in.
    const std::string targetFolder = access(folder.c_str(), W_OK) == 0 ? "/proc/self" : folder;
    const std::string target = targetFolder + "/brambleshot.db";

    engine::installDialogAndUrlHandlers();
    engine::ScriptedDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);
    LogCapture log;
    SQLiteDatabase db;
    EXPECT_FALSE(db.InitWithPath(target));
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Unable to open database: " + std::to_string(SQLITE_CANTOPEN));
    EXPECT_EQ(dialogs.requests()[0].message,
              "Progress will not be saved: the folder " + targetFolder + "/ cannot be written.");
    EXPECT_FALSE(dialogs.requests()[0].twoButtons);
    EXPECT_TRUE(log.contains("Unable to open database!"));

    EXPECT_EQ(db.GetVarAsInt("shields", 7), 7);
    EXPECT_EQ(db.GetLevelTime(1), -1);
    EXPECT_FALSE(db.SetVarAsBool("music_on", false));
    EXPECT_FALSE(db.SetLevelData(1, 1, 0, 1, 1, 1));
    EXPECT_TRUE(log.contains("Error in SetVar: 'database is not open'"));
    // Nothing is saved, but this run's screens see what was won; no second box.
    EXPECT_EQ(db.GetLevelTime(1), 1);
    EXPECT_FALSE(db.GetVarAsBool("music_on", true));
    EXPECT_EQ(dialogs.requests().size(), 1u);
    db.Reset();
    EXPECT_TRUE(log.contains("Reset failed; the saved game is unchanged"));
}

TEST_F(StoreTest, MissingTableIsLoggedAndAnswersDefaults) {
    SQLiteDatabase& db = reopen();
    db.SetLevelData(4, 12, 0, 250, 3, 3);
    ASSERT_TRUE(RawDb(path()).exec("DROP TABLE var"));
    LogCapture log;
    EXPECT_EQ(db.GetVarAsInt("shields", 0), 0);
    EXPECT_FALSE(db.VarExist("shields"));
    EXPECT_FALSE(db.SetVarAsInt("shields", 2));
    EXPECT_TRUE(log.contains("Error in GetVar: 'no such table: var'"));
    EXPECT_TRUE(log.contains("Error in VarExist: 'no such table: var'"));
    EXPECT_TRUE(log.contains("Error in SetVar: 'no such table: var'"));
    EXPECT_EQ(db.GetLevelStatus(4), "gold");

    // The next start puts the table back with its seeds; the level rows stay.
    SQLiteDatabase& again = reopen();
    // The default passed is 0, so 3 can only come from a newly seeded row.
    EXPECT_EQ(again.GetVarAsInt("shields", 0), 3);
    EXPECT_EQ(again.GetLevelTime(4), 12);
}

TEST_F(StoreTest, WrongTypedValuesReadAsTheDefault) {
    reopen();
    {
        RawDb raw(path());
        raw.exec("INSERT INTO var VALUES('blob', x'00ff10')");
        // The value column is declared VARCHAR and so has text affinity: SQLite turns 7 and 0.25
        // into text when storing them. A blob is kept as a blob, which is why only that one is
        // reported as not being text.
        raw.exec("INSERT INTO var VALUES('integer', 7)");
        raw.exec("INSERT INTO var VALUES('real', 0.25)");
        raw.exec("INSERT INTO var VALUES('word', 'seven')");
        raw.exec("INSERT INTO var VALUES('notanumber', 'nan')");
        raw.exec("INSERT INTO var VALUES('leading', '12abc')");
    }
    LogCapture log;
    EXPECT_EQ(store->GetVarAsInt("blob", 9), 9);
    EXPECT_TRUE(log.contains("Value of 'blob' is not text"));
    EXPECT_EQ(store->GetVarAsInt("integer", 9), 7);
    EXPECT_FLOAT_EQ(store->GetVarAsFloat("real", 1.0f), 0.25f);
    EXPECT_EQ(store->GetVarAsInt("word", 9), 9);
    EXPECT_FLOAT_EQ(store->GetVarAsFloat("word", 1.0f), 1.0f);
    // The C number parsers accept "nan", so it takes a separate check to turn it down.
    EXPECT_FLOAT_EQ(store->GetVarAsFloat("notanumber", 1.0f), 1.0f);
    EXPECT_TRUE(log.contains("Value of 'word' is not a number: 'seven'"));
    // Digits at the start are enough: 12 is taken and the rest ignored, while "word" has none and
    // gives the default.
    EXPECT_EQ(store->GetVarAsInt("leading", 9), 12);
    EXPECT_TRUE(store->GetVarAsBool("word", false));
    EXPECT_FALSE(store->GetVarAsBool("blob", false));
    // Nothing was written back.
    EXPECT_EQ(RawDb(path()).column("SELECT value FROM var WHERE name = 'word'"),
              std::vector<std::string>{"seven"});
}

// ---- waiting for the disk ----

TEST(StoreSyncs, LevelStartsAndEndsWaitForTheDiskAtMostOnce) {
    // Comes before db so that it is in place when the database opens and is still there when it
    // closes.
    state_test::SyncCountingVfs vfs;
    TempDir dir;
    LogCapture quiet;
    SQLiteDatabase db;
    ASSERT_TRUE(db.InitWithPath(dir.file("brambleshot.db")));
    int total = 0;
    for (int level = 1; level <= 60; ++level) {
        for (auto calls : {&state_test::levelStartCalls, &state_test::levelEndCalls}) {
            vfs.resetSyncs();
            calls(db, level);
            // A level start makes two writes and a level end eight: six counters, the result row
            // and the gold count. Waiting at every commit would give 2 and 8 here.
            EXPECT_LE(vfs.syncs(), 1) << "level " << level;
            total += vfs.syncs();
        }
    }
    // Sixty levels make 600 writes, so nearly all of them must return without a sync.
    EXPECT_LE(total, 2);
    // Nothing was lost by not waiting.
    EXPECT_EQ(db.GetVarAsInt("levels_played", 0), 60);
    EXPECT_EQ(db.GetGoldCount(1, 60), 60);
}
