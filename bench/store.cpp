// The store on a real file: one variable written or read, and the store calls of a level's
// start and of a won level's end, with the syncs (waits for the disk) each of them asks for.
// For comparison, the same on the classic rollback journal: a variable written the way the
// store did before, and a level end grouped into one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "engine/Log.h"
#include "state/SQLiteDatabase.h"
#include "state/StringFormat.h"
#include "tests/state/LevelStoreCalls.h"
#include "tests/state/SyncCountingVfs.h"
#include "tests/support/TempDir.h"

namespace {

void quietInit(SQLiteDatabase& db, const std::string& path) {
    engine::setLogSink([](const std::string&) {});
    db.InitWithPath(path);
    engine::setLogSink(nullptr);
}

class StoreFile {
public:
    StoreFile() : dir_("brambleshot-bench") { quietInit(db_, dir_.file("brambleshot.db")); }
    SQLiteDatabase& db() { return db_; }

private:
    engine::test::TempDir dir_;
    SQLiteDatabase db_;
};

void reportSyncs(benchmark::State& state, const state_test::SyncCountingVfs& vfs) {
    state.counters["syncs"] =
        benchmark::Counter(static_cast<double>(vfs.syncs()), benchmark::Counter::kAvgIterations);
}

void BM_SetVarAsInt(benchmark::State& state) {
    state_test::SyncCountingVfs vfs;
    StoreFile file;
    vfs.resetSyncs();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(file.db().SetVarAsInt("acorns_collected", ++i));
    reportSyncs(state, vfs);
}

void BM_GetVarAsInt(benchmark::State& state) {
    StoreFile file;
    file.db().SetVarAsInt("acorns_collected", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(file.db().GetVarAsInt("acorns_collected", 0));
}

// The store calls of `play` (a level start or end) over and over, cycling through the levels.
void BM_Level(benchmark::State& state, void (*play)(SQLiteDatabase&, int)) {
    state_test::SyncCountingVfs vfs;
    StoreFile file;
    vfs.resetSyncs();
    int level = 0;
    for (auto _ : state) play(file.db(), 1 + level++ % 60);
    reportSyncs(state, vfs);
}

// The store's tables on a connection of its own in the classic rollback journal with full
// syncs: how the store wrote before it used the write-ahead journal.
class ClassicJournalFile {
public:
    ClassicJournalFile() : dir_("brambleshot-bench") {
        const std::string path = dir_.file("brambleshot.db");
        {
            SQLiteDatabase tables;
            quietInit(tables, path);
        }
        sqlite3_open(path.c_str(), &db_);
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    }
    ~ClassicJournalFile() { sqlite3_close(db_); }
    ClassicJournalFile(const ClassicJournalFile&) = delete;
    ClassicJournalFile& operator=(const ClassicJournalFile&) = delete;
    void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    void setVar(const char* name, int value) {
        exec(string_format("REPLACE INTO var(name, value) VALUES('%s', '%d')", name, value));
    }

private:
    engine::test::TempDir dir_;
    sqlite3* db_ = nullptr;
};

// One variable written in a transaction of its own, as every store write was.
void BM_SetVarClassicJournal(benchmark::State& state) {
    state_test::SyncCountingVfs vfs;
    ClassicJournalFile file;
    vfs.resetSyncs();
    int i = 0;
    for (auto _ : state) file.setVar("acorns_collected", ++i);
    reportSyncs(state, vfs);
}

// The other way of cutting syncs: a level end's writes grouped into one transaction.
void BM_LevelEndGroupedClassicJournal(benchmark::State& state) {
    state_test::SyncCountingVfs vfs;
    ClassicJournalFile file;
    vfs.resetSyncs();
    int level = 0;
    for (auto _ : state) {
        file.exec("BEGIN IMMEDIATE");
        for (const char* counter : state_test::kLifetimeCounters) file.setVar(counter, level);
        file.exec(string_format("REPLACE INTO level(id, time, stars, score, enemy_count, enemies_killed) "
                                "VALUES(%d, 40, 0, 500, 4, 4)",
                                1 + level % 60));
        file.setVar("got_gold", level);
        file.exec("COMMIT");
        ++level;
    }
    reportSyncs(state, vfs);
}

}  // namespace

void storeOptions(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SetVarAsInt)->Apply(storeOptions);
BENCHMARK(BM_GetVarAsInt)->Apply(storeOptions);
BENCHMARK_CAPTURE(BM_Level, start, state_test::levelStartCalls)->Apply(storeOptions);
BENCHMARK_CAPTURE(BM_Level, end, state_test::levelEndCalls)->Apply(storeOptions);
BENCHMARK(BM_SetVarClassicJournal)->Apply(storeOptions);
BENCHMARK(BM_LevelEndGroupedClassicJournal)->Apply(storeOptions);

BENCHMARK_MAIN();
