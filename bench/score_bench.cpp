// The cost of scoring the bracket on show: the rule alone, reading results.bkt alone, and
// the whole "Score this Bracket" command with its file read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/pool_paths.h"
#include "core/scoring/score_rule.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/app_state.h"
#include "flows/program/context.h"
#include "flows/program/current_pool.h"
#include "flows/program/prompter.h"
#include "flows/program/window_manager.h"
#include "flows/scoring/score_bracket.h"
#include "support/fake_prompter.h"
#include "support/fake_windows.h"

namespace {

using namespace pelmora;

// A pool directory with a results bracket, removed at the end of the benchmark.
class Pool {
public:
    // The random number in the folder name keeps the folder apart from other runs in the shared
    // temporary directory.
    Pool() {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("pelmora-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
        // Every slot, later rounds included, gets a distinct name, so no later-round name is one
        // of the first-round teams.
        for (int s = 0; s < kSlotCount; ++s) {
            results[s] = "Team number " + std::to_string(s);
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any benchmark reads it.
        std::ofstream(m_path / "results.bkt", std::ios::binary) << bracketFileBytes(results);
    }
    ~Pool() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    [[nodiscard]] std::string path() const { return m_path.string(); }

    // Public so that picksFor can derive picks from the results.
    BracketSlots results;

private:
    std::filesystem::path m_path;
};

// Picks with every third pick wrong, so all three verdicts' paths are taken.
BracketSlots picksFor(const BracketSlots& results) {
    BracketSlots picks = results;
    // First-round slots are the teams themselves and stay equal; from kFirstRoundSlots on, slots
    // kFirstRoundSlots, +3, +6 and so on get a name the results never hold.
    for (int s = kFirstRoundSlots; s < kSlotCount; s += 3) {
        picks[s] = "someone else";
    }
    return picks;
}

void BM_scoreBracket(benchmark::State& st) {
    Pool pool;
    const BracketSlots picks = picksFor(pool.results);
    PointValues points{};
    // Built once outside the loop, so the loop times only the rule.
    points = pointValuesOrNaN(kDefaultPoints);
    for (auto _ : st) {
        ScoreResult r = scoreBracket(picks, pool.results, points);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_scoreBracket);

void BM_readResultsFile(benchmark::State& st) {
    Pool pool;
    AppState state;
    setCurPath(state, pool.path());
    // The path is resolved once; the fresh results array inside the loop keeps each read starting
    // from empty slots.
    const std::string path = poolFile(state, "results.bkt");
    for (auto _ : st) {
        BracketSlots results;
        auto read = readFields(path, results);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_readResultsFile);

void BM_ScoreBracketOnShow(benchmark::State& st) {
    Pool pool;
    AppState state;
    test::FakePrompter prompter;
    test::FakeWindows windows;
    Context ctx(state, prompter, windows);
    setCurPath(state, pool.path());
    // The picks become the bracket on show, so each iteration times the whole command, including
    // its read of results.bkt and the text it writes to scoreText.
    state.slots = picksFor(pool.results);
    for (auto _ : st) {
        scoreBracketOnShow(ctx);
        benchmark::DoNotOptimize(state.scoreText);
    }
}
BENCHMARK(BM_ScoreBracketOnShow);

}  // namespace
