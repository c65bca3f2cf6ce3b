// Tables of picks on a generated pool of 10,000 players, against the season run on the
// same pool: the import (read the table, check every pick of every row, write one
// bracket file per row), the check alone, and the export (read every player's bracket,
// write the table).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/bracket/picks_table.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/bracket/picks_transfer.h"
#include "flows/scoring/season_run.h"
#include "support/fake_prompter.h"

namespace {

using namespace pelmora;

constexpr int kPlayers = 10'000;

// A pool folder of kPlayers players with random picks, removed at the end, and its
// table of picks.
class GeneratedPool {
public:
    GeneratedPool() {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("pelmora-picks-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir / "pool");
        std::filesystem::create_directories(m_dir / "into");
        std::mt19937 random(kPlayers);
        BracketSlots initial{};
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            initial[s] = "State University " + std::to_string(s);
        }
        const auto playOut = [&random](BracketSlots& b) {
            for (int s = 0; s < kSlotCount - 1; s += 2) {
                b[parentSlot(s)] = b[s + static_cast<int>(random() & 1)];
            }
        };
        BracketSlots results = initial;
        playOut(results);
        for (int s = 112; s < kSlotCount; ++s) {
            results[s].clear();
        }
        for (const char* dir : {"pool", "into"}) {
            (void)writeFileAtomic(file(dir, "initial.bkt"), bracketFileBytes(initial));
            (void)writeFileAtomic(file(dir, "results.bkt"), bracketFileBytes(results));
        }
        for (int p = 0; p < kPlayers; ++p) {
            BracketSlots picks = initial;
            playOut(picks);
            (void)writeFileAtomic(file("pool", "Player " + std::to_string(p) + ".bkt"),
                                  bracketFileBytes(picks));
        }
        test::FakePrompter prompter;
        m_table = *exportPicks(prompter, pool());
        (void)writeFileAtomic(csv(), m_table);
        m_initial = initial;
    }
    ~GeneratedPool() {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    GeneratedPool(const GeneratedPool&) = delete;
    GeneratedPool& operator=(const GeneratedPool&) = delete;

    [[nodiscard]] std::string file(const char* dir, const std::string& name) const {
        return (m_dir / dir / name).string();
    }
    [[nodiscard]] std::string pool() const { return (m_dir / "pool").string(); }
    [[nodiscard]] std::string into() const { return (m_dir / "into").string(); }
    [[nodiscard]] std::string csv() const { return (m_dir / "picks.csv").string(); }
    [[nodiscard]] const std::string& table() const { return m_table; }
    [[nodiscard]] const BracketSlots& initial() const { return m_initial; }

private:
    std::filesystem::path m_dir;
    std::string m_table;
    BracketSlots m_initial{};
};

GeneratedPool& generatedPool() {
    static GeneratedPool pool;
    return pool;
}

// `pelmora import INTO picks.csv --replace`: every row read, checked and written.
void BM_ImportPicks(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    for (auto _ : state) {
        auto table = readPicksFile(pool.into(), pool.csv());
        const ImportSummary summary =
            importPicks(pool.into(), pool.csv(), *table, ExistingPlayer::Replace, false);
        if (summary.written.size() != static_cast<std::size_t>(kPlayers)) {
            state.SkipWithError("not every row was written");
        }
    }
}
BENCHMARK(BM_ImportPicks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check alone: the table read and every pick of every row checked, nothing written.
void BM_CheckPicks(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    for (auto _ : state) {
        const PicksTable table = readPicksTable(pool.table(), pool.initial());
        benchmark::DoNotOptimize(table.rows.data());
    }
}
BENCHMARK(BM_CheckPicks)->Unit(benchmark::kMillisecond)->UseRealTime();

// `pelmora export POOL`: every player's bracket read and the table made.
void BM_ExportPicks(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    test::FakePrompter prompter;
    for (auto _ : state) {
        auto table = exportPicks(prompter, pool.pool());
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_ExportPicks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The season run on the same pool: list, read and score every player, write Score.htm.
void BM_SeasonRun(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    for (auto _ : state) {
        const SeasonReport report = runSeason({.poolDir = pool.pool(),
                                               .seasonName = "Bench",
                                               .points = kDefaultPoints,
                                               .lastListing = {},
                                               .threads = kScoreAllThreads},
                                              [](const SeasonMessage&) {});
        if (!report.pageWritten) {
            state.SkipWithError("the season run failed");
        }
    }
}
BENCHMARK(BM_SeasonRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
