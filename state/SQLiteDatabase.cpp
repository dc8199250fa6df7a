// The store's statements and its variables. Opening is in SQLiteDatabaseOpen.cpp, the
// tables in SQLiteDatabaseTables.cpp, the level rows in SQLiteDatabaseLevels.cpp and the
// writing of what is held in SQLiteDatabaseWrites.cpp.
#include "state/SQLiteDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/String.h"
#include "state/MutexLock.h"
#include "state/SQLiteStatement.h"
#include "state/StringFormat.h"

namespace {

// strtod also reads "inf" and "nan", and turns "1e999" into infinity; the finite test turns these
// away, so the caller falls back to its default.
bool startsWithFiniteFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end != begin && std::isfinite(v);
}

}  // namespace

// With default attributes a thread must not lock this mutex twice. _CheckTables calls SetVar, so
// it has to run with the mutex free.
SQLiteDatabase::SQLiteDatabase() { pthread_mutex_init(&mutex_, nullptr); }

SQLiteDatabase::~SQLiteDatabase() {
    Close();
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
    if (!db_) {
        engine::log("Error in statement '%s': '%s'", sql, _ErrorText());
        return false;
    }
    char* error = nullptr;
    const bool done = sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!done) engine::log("Error in statement '%s': '%s'", sql, error ? error : _ErrorText());
    sqlite3_free(error);
    return done;
}

// ---- variables ----

bool SQLiteDatabase::VarExist(const std::string& name) {
    MutexLock lock(mutex_);
    if (held_.var(name)) return true;
    SQLiteStatement s(_Prepare("SELECT name FROM var WHERE name = ?", "Error in VarExist: '%s'"));
    if (!s) return false;
    if (!s.bindText(1, name)) {
        engine::log("Error in VarExist: '%s'", _ErrorText());
        return false;
    }
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) engine::log("Error in VarExist: '%s'", _ErrorText());
    return rc == SQLITE_ROW;
}

bool SQLiteDatabase::SetVar(const std::string& name, const std::string& value) {
    MutexLock lock(mutex_);
    held_.setVar(name, value);
    return _WriteHeldUnlessGrouped();
}

bool SQLiteDatabase::AddToVarAsInt(const std::string& name, int amount) {
    MutexLock lock(mutex_);
    held_.addToVar(name, amount);
    return _WriteHeldUnlessGrouped();
}

bool SQLiteDatabase::_ReadVar(const std::string& name, std::string& value, bool& failed) {
    failed = true;
    SQLiteStatement s(_Prepare("SELECT value FROM var WHERE name = ?", "Error in GetVar: '%s'"));
    if (!s) return false;
    if (!s.bindText(1, name)) {
        engine::log("Error in GetVar: '%s'", _ErrorText());
        return false;
    }
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        engine::log("Error in GetVar: '%s'", _ErrorText());
        return false;
    }
    failed = false;
    if (rc == SQLITE_DONE) return false;
    const int type = sqlite3_column_type(s.get(), 0);
    if (type == SQLITE_NULL) return false;
    if (type == SQLITE_BLOB) {
        engine::log("Value of '%s' is not text; using its default", name.c_str());
        return false;
    }
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    if (!text) return false;
    value.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
    return true;
}

std::string SQLiteDatabase::GetVar(const std::string& name, const std::string& defaultValue) {
    MutexLock lock(mutex_);
    std::string stored;
    bool failed = false;
    const bool found = _ReadVar(name, stored, failed);
    if (const HeldWrites::Var* held = held_.var(name)) return HeldWrites::applied(*held, found ? &stored : nullptr);
    return found ? stored : defaultValue;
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
    // A stored number must start with one; otherwise the reader's default is the safer answer.
    if (!startsWithInt(text)) {
        engine::log("Value of '%s' is not a number: '%s'; using %d", name.c_str(), text.c_str(), defaultValue);
        return defaultValue;
    }
    return storedIntOr(text, defaultValue);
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
