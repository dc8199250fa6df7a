/*
 * Stores and reads named text values and per-level results over the connection db_. _Prepare
 * compiles the SQL, and the SQLiteStatement that takes the handle finalizes it when it goes out of
 * scope. The typed variable methods convert to and from text and go through SetVar and GetVar,
 * which do the locking. The private helpers here take no lock, so a method holding mutex_ may call
 * them, but not another method that locks. A failed read gives a default or a fixed fallback, not
 * an error.
 */
#include "state/SQLiteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/String.h"
#include "state/SQLiteStatement.h"
#include "state/StringFormat.h"

namespace {

// Holds the store's mutex for one query.
class Lock {
public:
    explicit Lock(pthread_mutex_t& m) : m_(m) { pthread_mutex_lock(&m_); }
    ~Lock() { pthread_mutex_unlock(&m_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pthread_mutex_t& m_;
};

// A stored number must start with one; otherwise the reader's default is the safer answer.
bool startsWithInt(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    (void)std::strtol(begin, &end, 10);
    return end != begin;
}

// strtod also reads "inf" and "nan", and turns "1e999" into infinity; the finite test turns these
// away, so the caller falls back to its default.
bool startsWithFiniteFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end != begin && std::isfinite(v);
}

// The share of enemies destroyed, in single precision as the medals compare it.
float shareOf(int enemyCount, int enemiesKilled) {
    // Callers rule out an enemyCount below 1 first, so nothing divides by zero. Three kills of
    // five give exactly the float 0.6f; in double precision the same share is slightly below 0.6f
    // and would miss silver.
    return static_cast<float>(enemiesKilled) / static_cast<float>(enemyCount);
}

}  // namespace

// With default attributes a thread must not lock this mutex twice. _CheckTables calls SetVar, so
// it has to run with the mutex free.
SQLiteDatabase::SQLiteDatabase() { pthread_mutex_init(&mutex_, nullptr); }

SQLiteDatabase::~SQLiteDatabase() {
    _Close();
    pthread_mutex_destroy(&mutex_);
}

const char* SQLiteDatabase::_ErrorText() const {
    return db_ ? sqlite3_errmsg(db_) : "database is not open";
}

sqlite3_stmt* SQLiteDatabase::_Prepare(const std::string& sql, const char* errorFormat) {
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        // On failure s is null and finalizing null does nothing, so the connection's error text is
        // still there to log. A null errorFormat keeps the failure silent, as in _QueryInt.
        sqlite3_finalize(s);
        if (errorFormat) engine::log(errorFormat, _ErrorText());
        return nullptr;
    }
    return s;
}

bool SQLiteDatabase::_Exec(const char* sql) {
    if (!db_) return false;
    char* error = nullptr;
    const bool done = sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!done) engine::log("Error in statement '%s': '%s'", sql, error ? error : _ErrorText());
    sqlite3_free(error);
    return done;
}

// ---- variables ----

bool SQLiteDatabase::VarExist(const std::string& name) {
    Lock lock(mutex_);
    // Declared after the lock, the statement is destroyed before it, so it is finalized while the
    // mutex is still held. The name is bound, not pasted into the SQL, so a quote in it is plain
    // data.
    SQLiteStatement s(_Prepare("SELECT name FROM var WHERE name = ?", "Error in VarExist: '%s'"));
    if (!s || !s.bindText(1, name)) return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) engine::log("Error in VarExist: '%s'", _ErrorText());
    return rc == SQLITE_ROW;
}

bool SQLiteDatabase::SetVar(const std::string& name, const std::string& value) {
    Lock lock(mutex_);
    SQLiteStatement s(_Prepare("REPLACE INTO var(name, value) VALUES(?, ?)", "Error in SetVar: '%s'"));
    if (!s) return false;
    if (!s.bindText(1, name) || !s.bindText(2, value) ||
        sqlite3_step(s.get()) != SQLITE_DONE) {
        engine::log("Error in SetVar: '%s'", _ErrorText());
        return false;
    }
    return true;
}

std::string SQLiteDatabase::GetVar(const std::string& name, const std::string& defaultValue) {
    Lock lock(mutex_);
    SQLiteStatement s(_Prepare("SELECT value FROM var WHERE name = ?", "Error in GetVar: '%s'"));
    if (!s || !s.bindText(1, name)) return defaultValue;
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW) {
        engine::log("Error in GetVar: '%s'", _ErrorText());
        return defaultValue;
    }
    // The type is asked for before the text, because reading a column as text may convert it and
    // leave the type undefined.
    const int type = sqlite3_column_type(s.get(), 0);
    if (type == SQLITE_NULL) return defaultValue;
    if (type == SQLITE_BLOB) {
        engine::log("Value of '%s' is not text; using its default", name.c_str());
        return defaultValue;
    }
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    if (!text) return defaultValue;
    // The byte count is taken after the text so that it measures the UTF-8 form. The copy must be
    // made here, since the pointer dies with the statement.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
}

bool SQLiteDatabase::SetVarAsInt(const std::string& name, int value) {
    return SetVar(name, string_format("%d", value));
}

bool SQLiteDatabase::SetVarAsFloat(const std::string& name, float value) {
    return SetVar(name, string_format("%f", static_cast<double>(value)));
}

bool SQLiteDatabase::SetVarAsBool(const std::string& name, bool value) {
    return SetVar(name, value ? "true" : "false");
}

int SQLiteDatabase::GetVarAsInt(const std::string& name, int defaultValue) {
    const std::string text = GetVar(name, string_format("%d", defaultValue));
    if (!startsWithInt(text)) {
        engine::log("Value of '%s' is not a number: '%s'; using %d", name.c_str(), text.c_str(),
                    defaultValue);
        return defaultValue;
    }
    engine::String value;
    value.init(text);
    return value.intValue();
}

float SQLiteDatabase::GetVarAsFloat(const std::string& name, float defaultValue) {
    const std::string text = GetVar(name, string_format("%f", static_cast<double>(defaultValue)));
    if (!startsWithFiniteFloat(text)) {
        engine::log("Value of '%s' is not a number: '%s'; using %f", name.c_str(), text.c_str(),
                    static_cast<double>(defaultValue));
        return defaultValue;
    }
    engine::String value;
    value.init(text);
    return value.floatValue();
}

bool SQLiteDatabase::GetVarAsBool(const std::string& name, bool defaultValue) {
    engine::String value;
    value.init(GetVar(name, defaultValue ? "true" : "false"));
    return value.boolValue();
}

// ---- levels ----

int SQLiteDatabase::_QueryInt(const std::string& sql, int defaultValue) {
    SQLiteStatement s(_Prepare(sql, nullptr));
    // No row, a failed prepare and a failed step end in the default alike, but a NULL column reads
    // as 0.
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return defaultValue;
    return sqlite3_column_int(s.get(), 0);
}

int SQLiteDatabase::GetLastLevelAttempted(int firstId, int lastId) {
    Lock lock(mutex_);
    // The highest id with a row, whatever its result. With rows 4 (time 50) and 5 (time -1) this
    // gives 5, while GetLastLevelCompleted gives 4.
    return _QueryInt(string_format("SELECT id FROM level WHERE id >= %d AND id <= %d ORDER BY id DESC "
                                   "LIMIT 0, 1",
                                   firstId, lastId),
                     -1);
}

int SQLiteDatabase::GetLastLevelCompleted(int firstId, int lastId) {
    Lock lock(mutex_);
    return _QueryInt(string_format("SELECT id FROM level WHERE time != -1 AND id >= %d AND id <= %d "
                                   "ORDER BY id DESC LIMIT 0, 1",
                                   firstId, lastId),
                     -1);
}

int SQLiteDatabase::GetGoldCount(int firstId, int lastId) {
    Lock lock(mutex_);
    // A level without enemies is not gold, in line with GetLevelStatus. COUNT(*) yields a row even
    // when nothing matches, so the default stands for a failed query.
    return _QueryInt(string_format("SELECT COUNT(*) FROM level WHERE (id >= %d AND id <= %d) AND "
                                   "enemy_count = enemies_killed AND enemy_count != 0",
                                   firstId, lastId),
                     0);
}

bool SQLiteDatabase::_ReadLevelCounts(int id, int& enemyCount, int& enemiesKilled) {
    SQLiteStatement s(_Prepare(string_format("SELECT id, enemy_count, enemies_killed FROM level WHERE "
                                       "id = %d ORDER BY id DESC LIMIT 0, 1",
                                       id),
                         "Error while selecting data. '%s'"));
    if (!s) return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) engine::log("Error while selecting data. '%s'", _ErrorText());
        return false;
    }
    enemyCount = sqlite3_column_int(s.get(), 1);
    enemiesKilled = sqlite3_column_int(s.get(), 2);
    return true;
}

std::string SQLiteDatabase::GetLevelStatus(int id) {
    Lock lock(mutex_);
    int count = 0, killed = 0;
    if (!_ReadLevelCounts(id, count, killed) || count < 1) return "normal";
    if (count == killed) return "gold";
    // Of 10 enemies, 10 kills give gold, 6 silver, 3 bronze and 2 normal.
    const float share = shareOf(count, killed);
    if (share >= 0.6f) return "silver";
    if (share >= 0.3f) return "bronze";
    return "normal";
}

float SQLiteDatabase::GetLevelPercent(int id) {
    Lock lock(mutex_);
    int count = 0, killed = 0;
    if (!_ReadLevelCounts(id, count, killed) || count < 1) return 0;
    return shareOf(count, killed);
}

bool SQLiteDatabase::SetLevelData(int id, int time, int stars, int score, int enemyCount,
                                  int enemiesKilled) {
    // One lock covers the read and the write, so another SetLevelData on this store cannot slip in
    // between and have its better result overwritten.
    Lock lock(mutex_);
    {
        // Without the stored best values a write could replace a better result, so a
        // failed read writes nothing.
        SQLiteStatement read(_Prepare(
            string_format("SELECT score, enemy_count, enemies_killed FROM level WHERE id = %d", id),
            "Error while selecting data. '%s'"));
        if (!read) return false;
        const int rc = sqlite3_step(read.get());
        if (rc == SQLITE_ROW) {
            // The maxima are independent: 900 points with 8 of 10 kills stored and a new run of
            // 700 points with 9 of 10 give 900 points and 9 of 10. Time and stars are not
            // compared; the new run's values replace the old ones.
            score = std::max(score, sqlite3_column_int(read.get(), 0));
            enemyCount = std::max(enemyCount, sqlite3_column_int(read.get(), 1));
            enemiesKilled = std::max(enemiesKilled, sqlite3_column_int(read.get(), 2));
        } else if (rc != SQLITE_DONE) {
            engine::log("Error while selecting data. '%s'", _ErrorText());
            return false;
        }
    }
    // REPLACE writes a whole new row, so a column not named here ends up NULL; the old score and
    // counts survive because they were merged above.
    SQLiteStatement write(_Prepare("REPLACE INTO level(id, time, stars, score, enemy_count, "
                             "enemies_killed) VALUES(?, ?, ?, ?, ?, ?)",
                             "Error while replacing data. '%s'"));
    if (!write) return false;
    const int values[] = {id, time, stars, score, enemyCount, enemiesKilled};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(write.get(), i + 1, values[i]);
    if (sqlite3_step(write.get()) != SQLITE_DONE) {
        engine::log("Error while replacing data. '%s'", _ErrorText());
        return false;
    }
    return true;
}

int SQLiteDatabase::GetLevelTime(int id) {
    // id is an integer column, so SQLite converts the quoted number before comparing. A stored
    // time of -1 gives the same answer as a missing row.
    return _QueryInt(string_format("SELECT time FROM level WHERE id = '%d'", id), -1);
}
