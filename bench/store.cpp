// The store on a real file: one variable written or read, and the store calls of a level's
// start and of a won level's end, with the syncs (waits for the disk) each of them asks for.
// The grouped variant writes a level end as one transaction in the classic rollback journal,
// the other way of cutting syncs, for comparison.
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

// A level end's writes in one transaction on a connection of its own in the rollback journal.
void BM_LevelEndGroupedRollbackJournal(benchmark::State& state) {
    state_test::SyncCountingVfs vfs;
    engine::test::TempDir dir("brambleshot-bench");
    const std::string path = dir.file("brambleshot.db");
    {
        SQLiteDatabase tables;
        quietInit(tables, path);
    }
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    vfs.resetSyncs();
    int level = 0;
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const char* counter : state_test::kLifetimeCounters) {
            sqlite3_exec(raw, string_format("REPLACE INTO var(name, value) VALUES('%s', '%d')", counter, level).c_str(),
                         nullptr, nullptr, nullptr);
        }
        sqlite3_exec(raw,
                     string_format("REPLACE INTO level(id, time, stars, score, enemy_count, enemies_killed) "
                                   "VALUES(%d, 40, 0, 500, 4, 4)",
                                   1 + level % 60)
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "REPLACE INTO var(name, value) VALUES('got_gold', '1'); COMMIT", nullptr, nullptr, nullptr);
        ++level;
    }
    reportSyncs(state, vfs);
    sqlite3_close(raw);
}

}  // namespace

void storeOptions(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SetVarAsInt)->Apply(storeOptions);
BENCHMARK(BM_GetVarAsInt)->Apply(storeOptions);
BENCHMARK_CAPTURE(BM_Level, start, state_test::levelStartCalls)->Apply(storeOptions);
BENCHMARK_CAPTURE(BM_Level, end, state_test::levelEndCalls)->Apply(storeOptions);
BENCHMARK(BM_LevelEndGroupedRollbackJournal)->Apply(storeOptions);

BENCHMARK_MAIN();
