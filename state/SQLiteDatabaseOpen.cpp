// Opening the store: an existing save is checked before it is used, one the game cannot use
// is kept aside under a new name in favour of a fresh store, and the player is told when
// progress cannot be saved. A full disk still lets the save be read; a store whose writes
// are refused opens the file for reading only.
#include <sqlite3.h>

#include <string>
#include <utility>

#include "engine/Log.h"
#include "platform/MessageBox.h"
#include "state/MutexLock.h"
#include "state/PlatformHelpers.h"
#include "state/SQLiteDatabase.h"
#include "state/SQLiteDatabaseTables.h"
#include "state/SQLiteStatement.h"
#include "state/SaveKeptAside.h"
#include "state/SaveMessages.h"
#include "state/StringFormat.h"

namespace {

// A lock held by another reader or writer is waited for this long before a write fails.
constexpr int kBusyWaitMs = 2000;

const char* const kDatabaseFile = "brambleshot.db";

// The check writes these rows inside a transaction it always rolls back.
const char* const kProbeStatements[] = {
    "REPLACE INTO var(name, value) VALUES('store check', 'a')",
    "REPLACE INTO var(name, value) VALUES('store check', 'b')",
    "REPLACE INTO level(id, time, stars, score, enemy_count, enemies_killed) VALUES(-1, 1, 2, 3, 4, 5)",
    "REPLACE INTO level(id, time, stars, score, enemy_count, enemies_killed) VALUES(-1, 6, 7, 8, 9, 10)",
};
// What reading them back must give: one row each, holding the second values.
const struct {
    const char* sql;
    const char* expected;
} kProbeReads[] = {
    {"SELECT count(*) || ',' || ifnull(max(value), '') FROM var WHERE name = 'store check'", "1,b"},
    {"SELECT count(*) || ',' || ifnull(max(time), '') || ',' || ifnull(max(stars), '') || ',' || "
     "ifnull(max(score), '') || ',' || ifnull(max(enemy_count), '') || ',' || ifnull(max(enemies_killed), '') "
     "FROM level WHERE id = -1",
     "1,6,7,8,9,10"},
};

// Results that say the file holds something other than a store the game can use, as opposed
// to the file or its folder refusing to be written, or being busy, right now.
bool meansDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

int run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The first column of the first row as text.
int readText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SQLiteStatement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_MISMATCH : rc;
    const unsigned char* t = sqlite3_column_text(s.get(), 0);
    text = t ? reinterpret_cast<const char*>(t) : "";
    return SQLITE_OK;
}

// Whether the save's schema can be read at all: SQLITE_OK, or why not.
int readSchema(sqlite3* db) {
    std::string tables;
    return readText(db, "SELECT count(*) FROM sqlite_master", tables);
}

int tableExists(sqlite3* db, const char* name, bool& exists) {
    std::string count;
    const int rc = readText(
        db, string_format("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%s'", name).c_str(),
        count);
    exists = count != "0";
    return rc;
}

int quickCheck(sqlite3* db) {
    std::string verdict;
    const int rc = readText(db, "PRAGMA quick_check", verdict);
    if (rc != SQLITE_OK) return rc;
    if (verdict != "ok") {
        engine::log("The saved game fails its check: %s", verdict.c_str());
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

// Inside an open transaction: the missing tables made, the game's kinds of rows written and
// read back.
int probeTables(sqlite3* db) {
    for (const auto& [name, create] : {std::pair{"var", store_tables::kCreateVar},
                                       std::pair{"level", store_tables::kCreateLevel}}) {
        bool exists = false;
        int rc = tableExists(db, name, exists);
        if (rc == SQLITE_OK && !exists) rc = run(db, create);
        if (rc != SQLITE_OK) return rc;
    }
    for (const char* sql : kProbeStatements) {
        if (const int rc = run(db, sql); rc != SQLITE_OK) return rc;
    }
    for (const auto& read : kProbeReads) {
        std::string row;
        if (const int rc = readText(db, read.sql, row); rc != SQLITE_OK) return rc;
        if (row != read.expected) {
            engine::log("The saved game's tables do not hold what the game writes (%s)", row.c_str());
            return SQLITE_MISMATCH;
        }
    }
    return SQLITE_OK;
}

// A box of the store's opening; its title says what happened.
void tellPlayer(const std::string& title, const std::string& text) { MessageBox(text.c_str(), title.c_str()); }

// Results that may come from a disk with no room for SQLite's journal or its index.
bool mayBeAFullDisk(int rc) { return (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL; }

}  // namespace


void SQLiteDatabase::RefuseWrites() {
    MutexLock lock(mutex_);
    refuseWrites_ = true;
}

bool SQLiteDatabase::Init() { return InitWithPath(OSHelper::getDatabasePath() + kDatabaseFile); }

bool SQLiteDatabase::InitWithPath(const std::string& path) {
    MutexLock lock(mutex_);
    _Close();
    path_ = path;
    engine::log("Database path: %s", path.c_str());
    if (refuseWrites_) return _OpenForReadingOnly(path);
    bool damaged = false;
    int rc = _OpenForReadingAndWriting(path, damaged);
    if (damaged) {
        _Disconnect();
        const std::string kept = keepAside(path);
        if (kept.empty()) {
            _TellCannotSave(save_messages::openFailedTitle(rc),
                            string_format("The saved game %s could not be read and cannot be moved aside. "
                                          "Progress will not be saved.",
                                          path.c_str()));
            return false;
        }
        engine::log("The saved game could not be read (%d); it is kept as %s", rc, kept.c_str());
        bool again = false;
        const int fresh = _OpenForReadingAndWriting(path, again);
        if (fresh == SQLITE_OK) {
            tellPlayer(save_messages::kRecoveredTitle,
                       string_format("The saved game could not be read, so a new one has been started. The "
                                     "old file is kept as %s.",
                                     kept.c_str()));
        }
        rc = fresh;
    }
    if (rc != SQLITE_OK) {
        engine::log("Unable to open database!");
        const bool readOnly = db_ && sqlite3_db_readonly(db_, "main") == 1;
        // A save that is read, only not written, is not a store that cannot be opened.
        const bool read = db_ && readSchema(db_) == SQLITE_OK;
        _TellCannotSave(read ? save_messages::kNotSavedTitle : save_messages::openFailedTitle(rc),
                        save_messages::startUpText(path, rc, readOnly));
        return false;
    }
    const bool writeAhead = _UseWriteAheadJournal();
    tablesReady_ = _InTransaction("BEGIN", &SQLiteDatabase::_CheckTables);
    // What the last session left in the journal goes into the file now, while the game loads.
    if (writeAhead) _Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return tablesReady_;
}

int SQLiteDatabase::_OpenForReadingAndWriting(const std::string& path, bool& damaged) {
    const int rc = _OpenAndCheck(path, damaged, false);
    if (damaged || !mayBeAFullDisk(rc)) return rc;
    // Without room for the journal's index, a connection that keeps it in memory can still
    // read the save; writes wait for room.
    _Disconnect();
    const int again = _OpenAndCheck(path, damaged, true);
    const bool noRoom = rc == SQLITE_IOERR_SHMSIZE || (rc & 0xff) == SQLITE_FULL ||
                        save_messages::noSpaceLeft(save_messages::folderOf(path));
    if (again != SQLITE_OK || !noRoom) return again;
    engine::log("No space is left for the saved game; it is read, and written once there is room");
    return SQLITE_FULL;
}

int SQLiteDatabase::_OpenAndCheck(const std::string& path, bool& damaged, bool exclusive) {
    damaged = false;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite hands back a handle even when it fails; it must still be closed.
        sqlite3_close(db);
        return opened;
    }
    db_ = db;
    // Results say exactly what failed: a full disk may show only as an index that cannot grow.
    if (sqlite3_extended_result_codes(db_, 1) != SQLITE_OK) engine::log("Results of the saved game are not exact");
    if (sqlite3_busy_timeout(db_, kBusyWaitMs) != SQLITE_OK) engine::log("No wait for a busy save: '%s'", _ErrorText());
    if (exclusive && !_Exec("PRAGMA locking_mode=EXCLUSIVE")) return sqlite3_errcode(db_);
    // A file found damaged must leave as it came: nothing is copied into it on closing.
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
        engine::log("The saved game may be changed on closing: '%s'", _ErrorText());
    int rc = quickCheck(db_);
    if (rc == SQLITE_OK) {
        rc = run(db_, "BEGIN");
        if (rc == SQLITE_OK) rc = probeTables(db_);
        if (!sqlite3_get_autocommit(db_) && run(db_, "ROLLBACK") != SQLITE_OK)
            engine::log("The check of the saved game could not be undone: '%s'", _ErrorText());
    }
    damaged = meansDamage(rc);
    if (!damaged && sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr) != SQLITE_OK)
        engine::log("The journal will not be copied into the saved game on closing: '%s'", _ErrorText());
    return rc;
}

bool SQLiteDatabase::_OpenForReadingOnly(const std::string& path) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        engine::log("The saved game cannot be read: '%s'", db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_close(db);
    } else {
        db_ = db;
        if (sqlite3_busy_timeout(db_, kBusyWaitMs) != SQLITE_OK)
            engine::log("No wait for a busy save: '%s'", _ErrorText());
        // The other game may hold the file for itself (it does on a full disk); then every
        // read would wait, so this game plays on the defaults instead.
        if ((readSchema(db_) & 0xff) == SQLITE_BUSY) {
            engine::log("The other game keeps the saved game to itself; this one plays on the defaults");
            _Disconnect();
        }
    }
    _TellCannotSave(save_messages::kInUseTitle, save_messages::inUseText(path));
    return false;
}

bool SQLiteDatabase::_UseWriteAheadJournal() {
    // Commits then wait for the disk only when the journal is copied back into the file; each
    // one still survives the process being killed at any moment after it.
    std::string mode;
    if (readText(db_, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK || mode != "wal") {
        engine::log("Saving without a write-ahead journal (%s); every write waits for the disk",
                    mode.empty() ? _ErrorText() : mode.c_str());
        return false;
    }
    _Exec("PRAGMA synchronous=NORMAL");
    // The copying back is left to start-up (see InitWithPath): a session of a few hundred
    // levels fills this much journal without a wait at any level's start or end.
    _Exec("PRAGMA wal_autocheckpoint=4000");
    _Exec("PRAGMA journal_size_limit=1048576");
    return true;
}

void SQLiteDatabase::Close() {
    MutexLock lock(mutex_);
    _Close();
}

void SQLiteDatabase::_Close() {
    if (!held_.empty()) {
        if (refuseWrites_)
            engine::log("Values not saved, as another game holds this save: %zu", held_.size());
        else if (!_WriteHeld(false))
            engine::log("Values that could not be saved before closing, now lost: %zu", held_.size());
        held_.clear();
    }
    _Disconnect();
}

void SQLiteDatabase::_Disconnect() {
    if (db_ && sqlite3_close(db_) != SQLITE_OK) engine::log("The saved game did not close cleanly: '%s'", _ErrorText());
    db_ = nullptr;
    tablesReady_ = false;
}
