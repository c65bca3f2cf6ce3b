// The standings of generated pools: BM_Standings/<players>/<undecided games>, the last
// <undecided> games of the results open (7: eight teams left, 15: sixteen left, the Sweet
// 16), the rest played out consistently; every player has a consistent random bracket.
// BM_Standings counts whole points; BM_StandingsFractional the same pools with points of
// a half, which the engine adds slot by slot and rounds after each addition.
// The figures include who to root for in every game of two known teams and what each
// player needs, counted in the same walk (or draw) as the chances.
// maxRssMiB is the process's peak resident memory after the run (the 1,000-player pools
// run first, so that their figures show the memory does not grow with the outcomes).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "core/scoring/standings.h"

namespace {

using namespace pelmora;

// The first undecided slot when the last `undecided` games (in slot order) are open.
int openFrom(int undecided) {
    return kSlotCount - undecided;
}

struct Pool {
    BracketSlots results;
    std::vector<StandingsPlayer> players;
};

Pool generatedPool(int players, int undecided) {
    std::mt19937 random(static_cast<unsigned>(players * 100 + undecided));
    Pool pool;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        pool.results[s] = "State University " + std::to_string(s);
    }
    // Brackets lean to the lower slot of each game, as players lean to the favourite.
    auto playOut = [&random](BracketSlots& b) {
        for (int s = 0; s < kSlotCount - 1; s += 2) {
            b[parentSlot(s)] = b[s + (random() % 10 < 6 ? 0 : 1)];
        }
    };
    playOut(pool.results);
    for (int s = openFrom(undecided); s < kSlotCount; ++s) {
        pool.results[s].clear();
    }
    pool.players.resize(players);
    for (int p = 0; p < players; ++p) {
        StandingsPlayer& player = pool.players[p];
        player.name = "Player " + std::to_string(p);
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            player.picks[s] = pool.results[s];
        }
        playOut(player.picks);
    }
    return pool;
}

double maxRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void runStandings(benchmark::State& state, const PointValues& points) {
    const Pool pool =
        generatedPool(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::uint64_t outcomes = 0;
    for (auto _ : state) {
        const Standings standings = computeStandings(pool.results, pool.players, points);
        if (standings.error) {
            state.SkipWithError("the standings failed");
            break;
        }
        outcomes = standings.outcomes;
        benchmark::DoNotOptimize(standings.rows.data());
    }
    state.counters["outcomes"] = static_cast<double>(outcomes);
    state.counters["maxRssMiB"] = maxRssMiB();
}

void BM_Standings(benchmark::State& state) {
    runStandings(state, PointValues{2, 5, 10, 15, 20, 30});
}

void BM_StandingsFractional(benchmark::State& state) {
    runStandings(state, PointValues{1.5, 2.5, 5.5, 7.5, 10.5, 15.5});
}

void poolSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"players", "undecided"})
        ->Args({1000, 7})
        ->Args({1000, 15})
        ->Args({1000, 24})
        // Beyond 2^24 outcomes: 1,000,000 drawn.
        ->Args({1000, 31})
        ->Args({10000, 7})
        ->Args({10000, 15})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

BENCHMARK(BM_Standings)->Apply(poolSizes);
BENCHMARK(BM_StandingsFractional)->Apply(poolSizes);

}  // namespace

BENCHMARK_MAIN();
