// What the start-up check of the asset root adds before the first scene: every listed file
// read in full and its CRC-32 compared. The root is $BRAMBLESHOT_ASSETS, else the build
// tree's generated assets/ (this program lives in bench/, one folder below it).
// The cold run first asks the kernel to drop the root's files from the page cache, as after
// a reboot; it shows the disk, not our code, and varies with the machine's load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/AssetRootCheck.h"

namespace {

namespace fs = std::filesystem;

const std::string& root() {
    static const std::string path = host::assetRootFor("");
    return path;
}

void dropFromPageCache(const std::string& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void BM_CheckGeneratedRoot(benchmark::State& state) {
    if (!host::AssetRootCheck::of(root()).whole()) {
        state.SkipWithError(("not a whole asset root: " + root()).c_str());
        return;
    }
    const auto readers = static_cast<unsigned>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(host::AssetRootCheck::of(root(), readers).whole());
}

void BM_CheckGeneratedRootColdCache(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        dropFromPageCache(root());
        state.ResumeTiming();
        benchmark::DoNotOptimize(host::AssetRootCheck::of(root(), static_cast<unsigned>(state.range(0))).whole());
    }
}

}  // namespace

// Argument: reader threads; 0 is what the program uses (one per core, at most four).
BENCHMARK(BM_CheckGeneratedRoot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckGeneratedRootColdCache)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
