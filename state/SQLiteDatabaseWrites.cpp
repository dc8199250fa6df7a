// Writing what the store holds: every write is held first and then stored, with everything
// held before it, in one transaction; a write the disk refuses stays held, readers see it,
// and the player is told once. Write groups gather several writes into one transaction.
#include <sqlite3.h>

#include "engine/Log.h"
#include "platform/MessageBox.h"
#include "state/MutexLock.h"
#include "state/SQLiteDatabase.h"
#include "state/SQLiteStatement.h"
#include "state/SaveMessages.h"
#include "state/StringFormat.h"

void SQLiteDatabase::BeginWriteGroup() {
    MutexLock lock(mutex_);
    ++groupDepth_;
}

bool SQLiteDatabase::EndWriteGroup() {
    MutexLock lock(mutex_);
    if (groupDepth_ > 0) --groupDepth_;
    return _WriteHeldUnlessGrouped();
}

bool SQLiteDatabase::WriteHeld() {
    MutexLock lock(mutex_);
    return _WriteHeld(true);
}

size_t SQLiteDatabase::HeldCount() {
    MutexLock lock(mutex_);
    return held_.size();
}

bool SQLiteDatabase::_WriteHeldUnlessGrouped() { return groupDepth_ > 0 || _WriteHeld(true); }

bool SQLiteDatabase::_WriteHeld(bool tellPlayer) {
    if (held_.empty()) return true;
    // Told at start-up; this run never writes.
    if (refuseWrites_) return false;
    int rc = SQLITE_CANTOPEN;
    if (db_) {
        if (_InTransaction("BEGIN IMMEDIATE", &SQLiteDatabase::_StoreHeld, &rc)) {
            tablesReady_ = true;
            held_.clear();
            lastWriteError_ = 0;
            return true;
        }
    } else {
        if (!held_.vars().empty()) engine::log("Error in SetVar: '%s'", _ErrorText());
        if (!held_.levels().empty()) engine::log("Error while replacing data. '%s'", _ErrorText());
    }
    if (rc != lastWriteError_)
        engine::log("Progress not saved (%s); values held until a write succeeds: %zu", sqlite3_errstr(rc),
                    held_.size());
    lastWriteError_ = rc;
    if (tellPlayer) _TellCannotSave(save_messages::kNotSavedTitle, save_messages::writeFailedText(path_, rc));
    return false;
}

// A store opened on a full disk makes its tables with the first write that succeeds.
bool SQLiteDatabase::_StoreHeld() { return (tablesReady_ || _CheckTables()) && _WriteHeldRows(); }

bool SQLiteDatabase::_WriteHeldRows() {
    for (const auto& [name, held] : held_.vars())
        if (!_WriteVar(name, held)) return false;
    for (const auto& [id, held] : held_.levels())
        if (!_WriteLevel(id, held)) return false;
    return true;
}

bool SQLiteDatabase::_WriteVar(const std::string& name, const HeldWrites::Var& held) {
    std::string stored;
    bool failed = false;
    // An amount is added to the value stored now; when that cannot be read, nothing is written.
    const bool found = !held.replaced && _ReadVar(name, stored, failed);
    if (failed) return false;
    SQLiteStatement s(_Prepare("REPLACE INTO var(name, value) VALUES(?, ?)", "Error in SetVar: '%s'"));
    if (!s) return false;
    if (!s.bindText(1, name) || !s.bindText(2, HeldWrites::applied(held, found ? &stored : nullptr)) ||
        sqlite3_step(s.get()) != SQLITE_DONE) {
        engine::log("Error in SetVar: '%s'", _ErrorText());
        return false;
    }
    return true;
}

bool SQLiteDatabase::_WriteLevel(int id, const HeldWrites::Level& held) {
    HeldWrites::Level row = held;
    {
        // Without the stored best values a write could replace a better result, so a failed
        // read writes nothing.
        SQLiteStatement read(
            _Prepare(string_format("SELECT score, enemy_count, enemies_killed FROM level WHERE id = %d", id),
                     "Error while selecting data. '%s'"));
        if (!read) return false;
        const int rc = sqlite3_step(read.get());
        if (rc == SQLITE_ROW) {
            HeldWrites::Level stored;
            stored.score = sqlite3_column_int(read.get(), 0);
            stored.enemyCount = sqlite3_column_int(read.get(), 1);
            stored.enemiesKilled = sqlite3_column_int(read.get(), 2);
            row = HeldWrites::merged(stored, held);
        } else if (rc != SQLITE_DONE) {
            engine::log("Error while selecting data. '%s'", _ErrorText());
            return false;
        }
    }
    SQLiteStatement write(_Prepare("REPLACE INTO level(id, time, stars, score, enemy_count, "
                                   "enemies_killed) VALUES(?, ?, ?, ?, ?, ?)",
                                   "Error while replacing data. '%s'"));
    if (!write) return false;
    const int values[] = {id, row.time, row.stars, row.score, row.enemyCount, row.enemiesKilled};
    bool bound = true;
    for (int i = 0; i < 6 && bound; ++i) bound = write.bindInt(i + 1, values[i]);
    if (!bound || sqlite3_step(write.get()) != SQLITE_DONE) {
        engine::log("Error while replacing data. '%s'", _ErrorText());
        return false;
    }
    return true;
}

void SQLiteDatabase::_TellCannotSave(const std::string& title, const std::string& message) {
    if (toldCannotSave_) return;
    toldCannotSave_ = true;
    MessageBox(message.c_str(), title.c_str());
}
