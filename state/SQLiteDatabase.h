#pragma once
// The persistent store: named text values in table `var` and one result row per level in
// table `level`, in the SQLite file "brambleshot.db" of the app's private folder.
//
// A write that the disk refuses (no space, a file that cannot be written, another program
// holding it past the wait) is held in memory: readers see it as stored, the player is told
// once per start of the game, and it is written with the next write that succeeds and when
// the store closes. Nothing stored is ever lost to a failed write.
#include <pthread.h>

#include <string>

#include "state/HeldWrites.h"

struct sqlite3;
struct sqlite3_stmt;

class SQLiteDatabase {
public:
    SQLiteDatabase();
    // Closes (see Close).
    virtual ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Opens the file in the folder the Java side reports and creates missing tables. A file
    // that is not a store the game can read and write is kept aside under a new name and a
    // fresh store takes its place; that, and a file or folder that cannot be written, is
    // told in a message box. True when progress is saved now; a store opened on a full
    // disk or on a file another program holds still reads it and saves once it can.
    bool Init();
    // The same on an explicit file path (tests and tools).
    bool InitWithPath(const std::string& path);
    bool IsOpen() const { return db_ != nullptr; }

    // Before Init: another game holds this save (the desktop host's folder lock). Init then
    // opens the file for reading only, checks and moves nothing, and tells the player that
    // this game will not save. Writes are held for this run's readers and never stored.
    void RefuseWrites();

    // Writes what is held, then closes the connection; a later Init opens it again. What
    // cannot be written even now is logged and lost with the process.
    void Close();
    // Writes what is held; true when nothing is held any more.
    bool WriteHeld();
    // How many variables and level rows are held, unsaved.
    size_t HeldCount();

    // Writes made while a group is open are stored together in one transaction when its last
    // group closes, or held together. Inside a group a write answers true: it is taken.
    void BeginWriteGroup();
    // True when every held write is stored.
    bool EndWriteGroup();
    class WriteGroup {
    public:
        explicit WriteGroup(SQLiteDatabase& db) : db_(db) { db_.BeginWriteGroup(); }
        ~WriteGroup() { db_.EndWriteGroup(); }
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

    private:
        SQLiteDatabase& db_;
    };

    // ---- variables (every value is text) ----
    bool VarExist(const std::string& name);
    // True only when the value was written (or, inside a write group, taken).
    bool SetVar(const std::string& name, const std::string& value);
    std::string GetVar(const std::string& name, const std::string& defaultValue);

    bool SetVarAsInt(const std::string& name, int value);
    bool SetVarAsFloat(const std::string& name, float value);
    bool SetVarAsBool(const std::string& name, bool value);
    // Adds `amount` to the integer stored at the moment of writing (0 when there is none),
    // so that counts another run stored meanwhile are kept. True as SetVar.
    bool AddToVarAsInt(const std::string& name, int amount);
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
    // Keeps the best score and counts already stored; true only when the row was written
    // (or, inside a write group, taken).
    bool SetLevelData(int id, int time, int stars, int score, int enemyCount, int enemiesKilled);
    // -1 when the level has no row.
    int GetLevelTime(int id);

    // Empties `level` and rebuilds `var` with only its seeds, all or nothing; what was held
    // is dropped with it.
    void Reset();

private:
    // ---- opening (SQLiteDatabaseOpen.cpp); the callers hold the mutex ----
    // Opens `path` and judges, without changing them, whether its contents can be read and
    // written: SQLITE_OK, or the result that says why not; `damaged` when no later attempt
    // could use them. The connection stays open unless the open itself failed. `exclusive`
    // keeps the journal's index in memory, for a disk without room for it.
    int _OpenAndCheck(const std::string& path, bool& damaged, bool exclusive);
    // The same, falling back to an exclusive connection when the disk has no room left.
    int _OpenForReadingAndWriting(const std::string& path, bool& damaged);
    // Opens the file for reading only (a store whose writes are refused).
    bool _OpenForReadingOnly(const std::string& path);
    // True when the store writes through a write-ahead journal.
    bool _UseWriteAheadJournal();
    // Writes what is held (what cannot be written is logged and dropped), then disconnects.
    void _Close();
    void _Disconnect();

    // ---- tables (SQLiteDatabaseTables.cpp) ----
    // Runs `work` in one transaction opened with `begin`: all of it is stored, or nothing.
    // On failure `failure`, when given, gets SQLite's extended result saying why.
    bool _InTransaction(const char* begin, bool (SQLiteDatabase::*work)(), int* failure = nullptr);
    // Creates what is missing; false when a table or a seed could not be written.
    bool _CheckTables();
    bool _EmptyTables();
    bool _TableIsMissing(const std::string& name);

    // ---- writing (SQLiteDatabaseWrites.cpp) ----
    // Stores everything held in one transaction unless a write group is open; on failure
    // keeps it held and tells the player (once). True when nothing is held any more.
    bool _WriteHeldUnlessGrouped();
    bool _WriteHeld(bool tellPlayer);
    // The tables, when a store opened on a full disk has none yet, then every held row.
    bool _StoreHeld();
    bool _WriteHeldRows();
    bool _WriteVar(const std::string& name, const HeldWrites::Var& held);
    bool _WriteLevel(int id, const HeldWrites::Level& held);
    // The one box about progress that cannot be saved, unless one was shown already.
    void _TellCannotSave(const std::string& title, const std::string& message);

    // ---- statements (SQLiteDatabase.cpp) ----
    // Runs one statement that returns nothing; failures go to the log.
    bool _Exec(const char* sql);
    // Prepares `sql`; on failure logs `errorFormat` with SQLite's message and returns null.
    sqlite3_stmt* _Prepare(const std::string& sql, const char* errorFormat);
    const char* _ErrorText() const;
    // The stored value, or false when there is none or it is not text; `failed` when the
    // store could not be read.
    bool _ReadVar(const std::string& name, std::string& value, bool& failed);
    // The first column of the first row as an int, or the default.
    int _QueryInt(const std::string& sql, int defaultValue);
    // The level's enemy count and kills; false when it has no row or cannot be read.
    bool _ReadLevelCounts(int id, int& enemyCount, int& enemiesKilled);
    // The same with a held result applied.
    bool _LevelCounts(int id, int& enemyCount, int& enemiesKilled);

    sqlite3* db_ = nullptr;
    std::string path_;
    pthread_mutex_t mutex_;
    HeldWrites held_;
    int groupDepth_ = 0;
    bool refuseWrites_ = false;
    // Set once the tables are known to exist; a store opened on a full disk makes them with
    // its first write that succeeds.
    bool tablesReady_ = false;
    // A box about progress that cannot be saved was shown: no second one in this run.
    bool toldCannotSave_ = false;
    // The result of the last write that failed, for the log and the box.
    int lastWriteError_ = 0;
};
