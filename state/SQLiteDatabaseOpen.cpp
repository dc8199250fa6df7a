// Opening the store: an existing save is checked before it is used, one the game cannot use
// is kept aside under a new name in favour of a fresh store, and the player is told when
// progress cannot be saved. Also the tables, and the reset.
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "platform/MessageBox.h"
#include "state/PlatformHelpers.h"
#include "state/SQLiteDatabase.h"
#include "state/SQLiteStatement.h"
#include "state/StringFormat.h"

namespace {

namespace fs = std::filesystem;

const char* const kCreateVar =
    "CREATE TABLE var (name VARCHAR PRIMARY KEY  NOT NULL  UNIQUE, value VARCHAR);";
const char* const kCreateLevel =
    "CREATE TABLE level (id INTEGER PRIMARY KEY, time INTEGER, stars INTEGER, score INTEGER,"
    "enemy_count INTEGER, enemies_killed INTEGER, acorns_collected INTEGER, acorns_used INTEGER, "
    "acorns_remaining INTEGER);";

const char* const kDatabaseFile = "brambleshot.db";
// SQLite keeps these beside the file while it works on it; they belong with it.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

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
    for (const auto& [name, create] : {std::pair{"var", kCreateVar}, std::pair{"level", kCreateLevel}}) {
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

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool nameTaken(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

// Renames the file and its companions to "<path>.damaged-<UTC time>", never over another
// file. The kept name, or "" when nothing could be moved; then everything is as it was.
std::string keepAside(const std::string& path) {
    const std::string stamped = path + ".damaged-" + utcStamp();
    std::string kept = stamped;
    for (int n = 2; nameTaken(kept); ++n) kept = stamped + "-" + std::to_string(n);

    std::vector<std::pair<std::string, std::string>> moved;
    std::error_code ec;
    fs::rename(path, kept, ec);
    if (!ec) {
        moved.emplace_back(path, kept);
        for (const char* suffix : kCompanionSuffixes) {
            if (!fs::exists(path + suffix, ec)) continue;
            fs::rename(path + suffix, kept + suffix, ec);
            if (ec) break;
            moved.emplace_back(path + suffix, kept + suffix);
        }
    }
    if (!ec) return kept;
    engine::log("Cannot move %s aside: %s", path.c_str(), ec.message().c_str());
    // A journal left beside a fresh file would be read into it, so all or nothing moves.
    for (const auto& [from, to] : moved) fs::rename(to, from, ec);
    return "";
}

// The message box's text when progress cannot be saved, by what stands in the way.
std::string cannotSaveText(const std::string& path, int rc, sqlite3* db) {
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    const std::string folderText = folder.string() + "/";
    if (!fs::is_directory(folder, ec))
        return string_format("Progress will not be saved: the folder %s cannot be made.", folderText.c_str());
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return string_format("Progress will not be saved: the save file %s is in use by another program.",
                                 path.c_str());
        case SQLITE_FULL:
            return string_format("Progress will not be saved: there is no room left for the save file %s.",
                                 path.c_str());
        default:
            break;
    }
    const bool fileReadOnly = (db && sqlite3_db_readonly(db, "main") == 1) ||
                              (fs::exists(file, ec) && access(path.c_str(), W_OK) != 0);
    if (fileReadOnly)
        return string_format("Progress will not be saved: the save file %s cannot be written.", path.c_str());
    return string_format("Progress will not be saved: the folder %s cannot be written.", folderText.c_str());
}

void tellPlayer(int rc, const std::string& text) {
    MessageBox(text.c_str(), string_format("Unable to open database: %d", rc & 0xff).c_str());
}

}  // namespace

bool SQLiteDatabase::Init() { return InitWithPath(OSHelper::getDatabasePath() + kDatabaseFile); }

bool SQLiteDatabase::InitWithPath(const std::string& path) {
    _Close();
    engine::log("Database path: %s", path.c_str());
    bool damaged = false;
    int rc = _OpenAndCheck(path, damaged);
    if (damaged) {
        _Close();
        const std::string kept = keepAside(path);
        if (kept.empty()) {
            tellPlayer(rc, string_format("The saved game %s could not be read and cannot be moved aside. Progress "
                                         "will not be saved.",
                                         path.c_str()));
            return false;
        }
        engine::log("The saved game could not be read (%d); it is kept as %s", rc, kept.c_str());
        bool again = false;
        const int fresh = _OpenAndCheck(path, again);
        if (fresh == SQLITE_OK) {
            tellPlayer(rc, string_format("The saved game could not be read, so a new one has been started. The "
                                         "old file is kept as %s.",
                                         kept.c_str()));
        }
        rc = fresh;
    }
    if (rc != SQLITE_OK) {
        engine::log("Unable to open database!");
        tellPlayer(rc, cannotSaveText(path, rc, db_));
        return false;
    }
    const bool writeAhead = _UseWriteAheadJournal();
    const bool ready = _InTransaction("BEGIN", &SQLiteDatabase::_CheckTables);
    // What the last session left in the journal goes into the file now, while the game loads.
    if (writeAhead) _Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return ready;
}

int SQLiteDatabase::_OpenAndCheck(const std::string& path, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite hands back a handle even when it fails; it must still be closed.
        sqlite3_close(db);
        return opened;
    }
    db_ = db;
    // A file found damaged must leave as it came: nothing is copied into it on closing.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int rc = quickCheck(db_);
    if (rc == SQLITE_OK) {
        rc = run(db_, "BEGIN");
        if (rc == SQLITE_OK) rc = probeTables(db_);
        run(db_, "ROLLBACK");
    }
    damaged = meansDamage(rc);
    if (!damaged) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return rc;
}

bool SQLiteDatabase::_UseWriteAheadJournal() {
    // Commits then wait for the disk only when the journal is copied back into the file; each
    // one still survives the process being killed at any moment after it.
    std::string mode;
    readText(db_, "PRAGMA journal_mode=WAL", mode);
    if (mode != "wal") {
        engine::log("Saving without a write-ahead journal (%s); every write waits for the disk", mode.c_str());
        return false;
    }
    _Exec("PRAGMA synchronous=NORMAL");
    // The copying back is left to start-up (see InitWithPath): a session of a few hundred
    // levels fills this much journal without a wait at any level's start or end.
    _Exec("PRAGMA wal_autocheckpoint=4000");
    _Exec("PRAGMA journal_size_limit=1048576");
    return true;
}

void SQLiteDatabase::_Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SQLiteDatabase::_InTransaction(const char* begin, bool (SQLiteDatabase::*work)()) {
    if (!_Exec(begin)) return false;
    if ((this->*work)() && _Exec("COMMIT")) return true;
    _Exec("ROLLBACK");
    return false;
}

bool SQLiteDatabase::_TableIsMissing(const std::string& name) {
    SQLiteStatement s(_Prepare("SELECT name FROM sqlite_master WHERE name = ?", "Error while checking tables: '%s'"));
    if (!s || !s.bindText(1, name)) return true;
    return sqlite3_step(s.get()) != SQLITE_ROW;
}

bool SQLiteDatabase::_CheckTables() {
    if (!db_) return false;
    bool made = true;
    if (_TableIsMissing("var"))
        made = _Exec(kCreateVar) && SetVar("database_version", "1.0.0.0") && SetVarAsInt("shields", 3);
    if (_TableIsMissing("level")) made = _Exec(kCreateLevel) && made;
    return made;
}

bool SQLiteDatabase::_EmptyTables() {
    return _Exec("DELETE FROM level;") && _Exec("DROP TABLE var;") && _CheckTables();
}

void SQLiteDatabase::Reset() {
    if (!_InTransaction("BEGIN IMMEDIATE", &SQLiteDatabase::_EmptyTables))
        engine::log("Reset failed; the saved game is unchanged");
}
