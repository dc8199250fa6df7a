#pragma once
// The persistent store: named text values in table `var` and one result row per level in
// table `level`, in the SQLite file "brambleshot.db" of the app's private folder.
#include <pthread.h>

#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteDatabase {
public:
    SQLiteDatabase();
    virtual ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Opens the file in the folder the Java side reports and creates missing tables. A file
    // that is not a store the game can read and write is kept aside under a new name and a
    // fresh store takes its place; that, and a file or folder that cannot be written, is
    // told in a message box. True when progress will be saved.
    bool Init();
    // The same on an explicit file path (tests and tools).
    bool InitWithPath(const std::string& path);
    bool IsOpen() const { return db_ != nullptr; }

    // ---- variables (every value is text) ----
    bool VarExist(const std::string& name);
    // True only when the value was written.
    bool SetVar(const std::string& name, const std::string& value);
    std::string GetVar(const std::string& name, const std::string& defaultValue);

    bool SetVarAsInt(const std::string& name, int value);
    bool SetVarAsFloat(const std::string& name, float value);
    bool SetVarAsBool(const std::string& name, bool value);
    int GetVarAsInt(const std::string& name, int defaultValue);
    float GetVarAsFloat(const std::string& name, float defaultValue);
    bool GetVarAsBool(const std::string& name, bool defaultValue);

    // ---- levels (ids inclusive) ----
    int GetLastLevelAttempted(int firstId, int lastId);
    int GetLastLevelCompleted(int firstId, int lastId);
    int GetGoldCount(int firstId, int lastId);
    // "gold", "silver", "bronze" or "normal".
    std::string GetLevelStatus(int id);
    float GetLevelPercent(int id);
    // Keeps the best score and counts already stored; true only when the row was written.
    bool SetLevelData(int id, int time, int stars, int score, int enemyCount, int enemiesKilled);
    // -1 when the level has no row.
    int GetLevelTime(int id);

    // Empties `level` and rebuilds `var` with only its seeds, all or nothing.
    void Reset();

private:
    // Opens `path` and judges, without changing them, whether its contents can be read and
    // written: SQLITE_OK, or the result that says why not; `damaged` when no later attempt
    // could use them. The connection stays open unless the open itself failed.
    int _OpenAndCheck(const std::string& path, bool& damaged);
    // True when the store writes through a write-ahead journal.
    bool _UseWriteAheadJournal();
    void _Close();
    // Runs `work` in one transaction opened with `begin`: all of it is stored, or nothing.
    bool _InTransaction(const char* begin, bool (SQLiteDatabase::*work)());
    // Creates what is missing; false when a table or a seed could not be written.
    bool _CheckTables();
    bool _EmptyTables();
    bool _TableIsMissing(const std::string& name);
    // Runs one statement that returns nothing; failures go to the log.
    bool _Exec(const char* sql);
    // Prepares `sql`; on failure logs `errorFormat` with SQLite's message and returns null.
    sqlite3_stmt* _Prepare(const std::string& sql, const char* errorFormat);
    const char* _ErrorText() const;
    // The first column of the first row as an int, or the default.
    int _QueryInt(const std::string& sql, int defaultValue);
    // The level's enemy count and kills; false when it has no row or cannot be read.
    bool _ReadLevelCounts(int id, int& enemyCount, int& enemiesKilled);

    sqlite3* db_ = nullptr;
    pthread_mutex_t mutex_;
};
