// The store's tables: made when missing with their seeds, emptied by the reset; and the
// transactions both run in.
#include <sqlite3.h>

#include "engine/Log.h"
#include "state/MutexLock.h"
#include "state/SQLiteDatabase.h"
#include "state/SQLiteDatabaseTables.h"
#include "state/SQLiteStatement.h"

bool SQLiteDatabase::_InTransaction(const char* begin, bool (SQLiteDatabase::*work)(), int* failure) {
    if (_Exec(begin) && (this->*work)() && _Exec("COMMIT")) return true;
    if (failure) *failure = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    // A failed commit may have ended the transaction itself; a failed begin opened none.
    if (db_ && !sqlite3_get_autocommit(db_)) _Exec("ROLLBACK");
    return false;
}

bool SQLiteDatabase::_TableIsMissing(const std::string& name) {
    SQLiteStatement s(_Prepare("SELECT name FROM sqlite_master WHERE name = ?", "Error while checking tables: '%s'"));
    if (!s) return true;
    if (!s.bindText(1, name)) {
        engine::log("Error while checking tables: '%s'", _ErrorText());
        return true;
    }
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) engine::log("Error while checking tables: '%s'", _ErrorText());
    return rc != SQLITE_ROW;
}

bool SQLiteDatabase::_CheckTables() {
    if (!db_) {
        engine::log("Cannot make the tables: '%s'", _ErrorText());
        return false;
    }
    bool made = true;
    if (_TableIsMissing("var")) {
        made = _Exec(store_tables::kCreateVar) &&
               _Exec("INSERT INTO var(name, value) VALUES('database_version', '1.0.0.0')") &&
               _Exec("INSERT INTO var(name, value) VALUES('shields', '3')");
    }
    if (_TableIsMissing("level")) made = _Exec(store_tables::kCreateLevel) && made;
    return made;
}

bool SQLiteDatabase::_EmptyTables() {
    return _Exec("DELETE FROM level;") && _Exec("DROP TABLE var;") && _CheckTables();
}

void SQLiteDatabase::Reset() {
    MutexLock lock(mutex_);
    if (refuseWrites_) {
        engine::log("Reset refused: another game holds this save; the saved game is unchanged");
        return;
    }
    if (!_InTransaction("BEGIN IMMEDIATE", &SQLiteDatabase::_EmptyTables)) {
        engine::log("Reset failed; the saved game is unchanged");
        return;
    }
    tablesReady_ = true;
    held_.clear();
}
