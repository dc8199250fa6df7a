#pragma once
// A prepared SQLite statement that is finalized on every way out of a query.
#include <sqlite3.h>

#include <string>

class SQLiteStatement {
public:
    explicit SQLiteStatement(sqlite3_stmt* s) : s_(s) {}
    ~SQLiteStatement() { sqlite3_finalize(s_); }
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

    // Binds a copy of `text` to the 1-based parameter.
    bool bindText(int index, const std::string& text) {
        return sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    bool bindInt(int index, int value) { return sqlite3_bind_int(s_, index, value) == SQLITE_OK; }

private:
    sqlite3_stmt* s_;
};
