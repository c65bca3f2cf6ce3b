// Tables of picks on a generated pool of 10,000 players, against the season run on the
// same pool: the import (read the table, check every pick of every row, write one
// bracket file per row), the check alone, and the export (read every player's bracket,
// write the table).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/bracket/picks_table.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/bracket/picks_transfer.h"
#include "flows/scoring/season_run.h"
#include "random_pool.h"
#include "support/fake_prompter.h"

namespace {

using namespace pelmora;

constexpr int kPlayers = 10'000;

// A pool of kPlayers players with random picks (the last four rounds not played yet), and
// beside it a folder of its own for what the benchmarks write: the table of the pool's
// picks, a pool of the same teams to import into, and fresh pools. Removed at the end.
class GeneratedPool {
public:
    GeneratedPool() : m_pool("pelmora-picks-bench", kPlayers, 112) {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("pelmora-picks-bench-work-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir / "into");
        for (const char* name : {"initial.bkt", "results.bkt"}) {
            std::filesystem::copy_file(m_pool.file(name), file("into", name));
        }
        test::FakePrompter prompter;
        m_table = *exportPicks(prompter, pool());
        (void)writeFileAtomic(csv(), m_table);
    }
    ~GeneratedPool() {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    GeneratedPool(const GeneratedPool&) = delete;
    GeneratedPool& operator=(const GeneratedPool&) = delete;

    // A file of the work folder's folder `dir` ("" for the work folder itself).
    [[nodiscard]] std::string file(const char* dir, const std::string& name) const {
        return (m_dir / dir / name).string();
    }
    [[nodiscard]] std::string pool() const { return m_pool.path(); }
    [[nodiscard]] std::string poolFile(const std::string& name) const { return m_pool.file(name); }
    [[nodiscard]] std::string into() const { return (m_dir / "into").string(); }
    [[nodiscard]] std::string csv() const { return (m_dir / "picks.csv").string(); }
    [[nodiscard]] const std::string& table() const { return m_table; }
    [[nodiscard]] const BracketSlots& initial() const { return m_pool.initial(); }

private:
    bench::RandomPool m_pool;
    std::filesystem::path m_dir;
    std::string m_table;
};

std::string readBytesOf(const std::string& path) {
    std::string bytes;
    (void)readFileBytes(path, bytes);
    return bytes;
}

GeneratedPool& generatedPool() {
    static GeneratedPool pool;
    return pool;
}

// A pool folder with the initial and results brackets alone, for one import.
std::string freshPool(const GeneratedPool& pool, int run) {
    const std::string dir = pool.file("", "fresh-" + std::to_string(run));
    std::filesystem::create_directories(dir);
    for (const char* name : {"initial.bkt", "results.bkt"}) {
        std::filesystem::copy_file(pool.file("into", name), dir + "/" + name);
    }
    return dir;
}

// `pelmora import POOL picks.csv` into a pool without players: every row read, checked and
// written, each bracket whole or not at all.
void BM_ImportPicks(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = freshPool(pool, run++);
        state.ResumeTiming();
        auto table = readPicksFile(dir, pool.csv());
        const ImportSummary summary =
            importPicks(dir, pool.csv(), *table, ExistingPlayer::Keep, false);
        if (summary.written.size() != static_cast<std::size_t>(kPlayers)) {
            state.SkipWithError("not every row was written");
        }
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPicks)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the file system itself takes to make as many files of a bracket's size, each
// opened, written and closed, with no temporary, no rename and no flush: the floor of any
// import.
void BM_PlainFileCreation(benchmark::State& state) {
    GeneratedPool& pool = generatedPool();
    const std::string bytes = readBytesOf(pool.poolFile("Player 0.bkt"));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = freshPool(pool, run++);
        state.ResumeTiming();
        for (int p = 0; p < kPlayers; ++p) {
            const std::string path = dir + "/Player " + std::to_string(p) + ".bkt";
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr ||
                std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
                state.SkipWithError("a file could not be made");
            }
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainFileCreation)->Unit(benchmark::kMillisecond)->UseRealTime();

// `pelmora import INTO picks.csv --replace` where every player has a bracket already.
void BM_ImportPicksReplacing(benchmark::State& state) {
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
BENCHMARK(BM_ImportPicksReplacing)->Unit(benchmark::kMillisecond)->UseRealTime();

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
