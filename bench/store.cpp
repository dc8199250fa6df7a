// The store's variable round trip on a real file: what every settings change and every
// counter read at a level's start and end costs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Log.h"
#include "state/SQLiteDatabase.h"
#include "tests/support/TempDir.h"

namespace {

class StoreFile {
public:
    StoreFile() : dir_("brambleshot-bench") {
        engine::setLogSink([](const std::string&) {});
        db_.InitWithPath(dir_.file("brambleshot.db"));
        engine::setLogSink(nullptr);
    }
    SQLiteDatabase& db() { return db_; }

private:
    engine::test::TempDir dir_;
    SQLiteDatabase db_;
};

void BM_SetVarAsInt(benchmark::State& state) {
    StoreFile file;
    int i = 0;
    for (auto _ : state) {
        for (int n = 0; n < 1000; ++n) benchmark::DoNotOptimize(file.db().SetVarAsInt("acorns_collected", ++i));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_GetVarAsInt(benchmark::State& state) {
    StoreFile file;
    file.db().SetVarAsInt("acorns_collected", 1234);
    for (auto _ : state) {
        for (int n = 0; n < 1000; ++n) benchmark::DoNotOptimize(file.db().GetVarAsInt("acorns_collected", 0));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

// Each iteration is 1000 calls; the time per call is the reported time / 1000.
BENCHMARK(BM_SetVarAsInt)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetVarAsInt)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
