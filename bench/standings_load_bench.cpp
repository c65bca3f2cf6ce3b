// Loading a pool of player files for the standings against the season run that
// `pelmora score` makes of the same pool (list the pool, read and score every bracket on
// two threads, write Score.htm), on a generated pool of BM_*/<players> files.
// peakMiB is the peak resident size of a fresh process of this program that loads (or
// runs) the pool once and does nothing else; bytesPerPlayer is that per player file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/season_run.h"
#include "flows/scoring/standings_flow.h"
#include "random_pool.h"
#include "support/fake_prompter.h"

namespace {

using namespace pelmora;

// A pool folder of `players` bracket files with random picks, the last two rounds not
// played yet, removed at the end.
class GeneratedPool : public bench::RandomPool {
public:
    explicit GeneratedPool(int players) : RandomPool("pelmora-load-bench", players, 124) {}
};

const GeneratedPool& pool(int players) {
    static std::map<int, std::unique_ptr<GeneratedPool>> pools;
    auto& p = pools[players];
    if (!p) {
        p = std::make_unique<GeneratedPool>(players);
    }
    return *p;
}

// A fresh process of this program that loads the pool `path` once, for the standings or
// as the season run, and exits with 0 when that went well.
constexpr char kOnceOption[] = "--once";

// The peak resident size of a fresh process that does `what` ("standings" or "season") once
// on the pool, in MiB: -1 when it fails.
double peakMiBOf(const char* what, const GeneratedPool& generated) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string path = generated.path();
        ::execl("/proc/self/exe", "standings_load_bench", kOnceOption, what, path.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void reportMemory(benchmark::State& state, const char* what, const GeneratedPool& generated) {
    const double peak = peakMiBOf(what, generated);
    if (peak < 0) {
        state.SkipWithError("the process that loads once failed");
        return;
    }
    state.counters["peakMiB"] = peak;
    state.counters["bytesPerPlayer"] =
        peak * 1024 * 1024 / static_cast<int>(generated.players().size());
}

bool loadForStandings(const std::string& path, int players) {
    test::FakePrompter prompter;
    const auto load = loadStandingsPool(prompter, path);
    return load && static_cast<int>(load->picks.players.size()) == players &&
           prompter.shown.empty();
}

bool runSeasonAsTheCommandLine(const std::string& path, int players) {
    std::vector<std::string> listing;
    if (auto files = listFiles(path)) {
        listing = std::move(*files);
    }
    SeasonRequest request;
    request.poolDir = path;
    request.seasonName = "Bench";
    request.lastListing = std::move(listing);
    bool told = false;
    const SeasonReport report = runSeason(request, [&told](const SeasonMessage&) { told = true; });
    return !told && report.pageWritten && static_cast<int>(report.list->size()) == players;
}

void BM_LoadForStandings(benchmark::State& state) {
    const GeneratedPool& generated = pool(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!loadForStandings(generated.path(), static_cast<int>(generated.players().size()))) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    reportMemory(state, "standings", generated);
}

void BM_SeasonRun(benchmark::State& state) {
    const GeneratedPool& generated = pool(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!runSeasonAsTheCommandLine(generated.path(),
                                       static_cast<int>(generated.players().size()))) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    reportMemory(state, "season", generated);
}

BENCHMARK(BM_LoadForStandings)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeasonRun)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kOnceOption) {
        const std::string what = argv[2];
        const std::string path = argv[3];
        const auto players = static_cast<int>(playerBracketNames(*listFiles(path)).size());
        const bool done = what == "standings" ? loadForStandings(path, players)
                                              : runSeasonAsTheCommandLine(path, players);
        return done ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
