// The season score run (list the pool, read and score every player's bracket, write
// Score.htm) against just reading the same bracket files' bytes on one thread, on
// generated pools, with the parts of the run measured alone: the fields read, the
// listing and the page write. The run reads and scores on two threads; BM_ScoreAllRun
// OnOneThread is the same run on one. The run's figure holds its one fsync;
// BM_WritePage shows what that costs by itself.
#include <benchmark/benchmark.h>

#include <algorithm>

// The program's headers first: AppState has a member named like Qt's "slots" macro.
#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/field_reader.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/context.h"
#include "flows/scoring/score_all.h"
#include "random_pool.h"
#include "support/test_context.h"
#include "windows/scoring/score_all_window.h"

#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pelmora;

// A pool directory of `players` bracket files with random picks, removed at the end; every
// benchmark of the pool starts alike, with its files on disk and in the page cache.
class GeneratedPool : public bench::RandomPool {
public:
    explicit GeneratedPool(int players) : RandomPool("pelmora-bench", players) {
        std::string bytes;
        for (const auto& file : this->players()) {
            if (readFileBytes(file, bytes)) {
                throw std::runtime_error("cannot read " + file);
            }
        }
    }
};

const GeneratedPool& pool(int players) {
    static std::map<int, std::unique_ptr<GeneratedPool>> pools;
    auto& p = pools[players];
    if (!p) {
        p = std::make_unique<GeneratedPool>(players);
    }
    return *p;
}

// A program's state with the generated pool as its current pool, scored once.
struct ScoredPool : test::TestContext {
    explicit ScoredPool(const GeneratedPool& generated) {
        state.curPath = generated.path();
        season_report::onActivated(ctx);
    }
};

// Whether a run scored every player of the pool without a message.
bool scoredEveryPlayer(const ScoredPool& run, const GeneratedPool& generated) {
    return run.prompter.shown.empty() &&
           run.state.scoreAll.list.size() == generated.players().size();
}

// A run repeated, as when Score Season is opened again on the same pool.
void BM_ScoreAllRun(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    ScoredPool run(generated);
    for (auto _ : st) {
        season_report::onActivated(run.ctx);
        benchmark::DoNotOptimize(run.state.scoreAll.list.data());
    }
    if (!scoredEveryPlayer(run, generated)) {
        st.SkipWithError("the run did not score every player");
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// The same run with every file read and scored on the calling thread.
void BM_ScoreAllRunOnOneThread(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    ScoredPool run(generated);
    for (auto _ : st) {
        season_report::scoreAll(run.ctx, 1);
        benchmark::DoNotOptimize(run.state.scoreAll.list.data());
    }
    if (!scoredEveryPlayer(run, generated)) {
        st.SkipWithError("the run did not score every player");
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_ReadPlayerFiles(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    std::string bytes;
    for (auto _ : st) {
        std::size_t total = 0;
        for (const auto& file : generated.players()) {
            if (readFileBytes(file, bytes)) {
                st.SkipWithError("read failed");
            }
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// The bare read shared by two threads, each taking every other file: what two cores
// give at best for the reads alone, the floor of the run on two threads.
void BM_ReadPlayerFilesOnTwoThreads(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    const auto& files = generated.players();
    auto readHalf = [&files](std::size_t first) {
        std::string bytes;
        bool failed = false;
        for (std::size_t i = first; i < files.size(); i += 2) {
            failed = readFileBytes(files[i], bytes) || failed;
        }
        return failed;
    };
    for (auto _ : st) {
        bool otherFailed = false;
        std::thread other([&] { otherFailed = readHalf(1); });
        const bool failed = readHalf(0);
        other.join();
        if (failed || otherFailed) {
            st.SkipWithError("read failed");
        }
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// The same files read by the field-reading rule into a bracket each, as the run reads
// them: the bare read plus the reader's own cost.
void BM_ReadPlayerFields(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    BracketSlots picks;
    std::string bytes;
    for (auto _ : st) {
        for (const auto& file : generated.players()) {
            if (const auto read = readFields(file, picks, bytes); !read || *read != kSlotCount) {
                st.SkipWithError("read failed");
            }
        }
        benchmark::DoNotOptimize(picks.data());
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

// The bytes of one player file, held in memory.
std::string onePlayerFile(benchmark::State& st) {
    std::string bytes;
    if (readFileBytes(pool(100).players().front(), bytes)) {
        st.SkipWithError("read failed");
    }
    return bytes;
}

// The field-reading rule alone, on the bytes of one player file held in memory: the
// reader's own cost, without the system's ...
void BM_FieldsOfOneFile(benchmark::State& st) {
    const std::string bytes = onePlayerFile(st);
    BracketSlots storage;
    BracketViews views;
    for (auto _ : st) {
        FieldReader reader(bytes);
        for (std::size_t i = 0; i < views.size() && !reader.atEnd(); ++i) {
            views[i] = reader.nextView(storage[i]);
        }
        benchmark::DoNotOptimize(views.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The same bytes taken as plain lines, as the run first tries to read a player file.
void BM_PlainFieldsOfOneFile(benchmark::State& st) {
    const std::string bytes = onePlayerFile(st);
    BracketViews views;
    for (auto _ : st) {
        if (plainFieldViews(bytes, views) != kSlotCount) {
            st.SkipWithError("not plain lines");
        }
        benchmark::DoNotOptimize(views.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The parts of the run that are not reading bracket files: listing the pool directory
// (names read and sorted) ...
void BM_ListPool(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        const auto names = listFiles(generated.path());
        if (!names) {
            st.SkipWithError("listing failed");
            break;
        }
        benchmark::DoNotOptimize(names->data());
    }
}

// ... and writing the page once, made durable (fsync) before it is renamed into place.
// The page is the one a run of the pool writes; its wall time is mostly the disk's.
void BM_WritePage(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    const ScoredPool run(generated);
    const std::string page = generated.path() + "/Score.htm";
    std::string bytes;
    if (readFileBytes(page, bytes)) {
        st.SkipWithError("no page");
    }
    for (auto _ : st) {
        if (writeFileAtomic(page, bytes)) {
            st.SkipWithError("write failed");
        }
    }
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The Score Season window showing a new run: the list refilled and the page loaded,
// laid out and painted. Run it with QT_QPA_PLATFORM=offscreen, or on a display.
void BM_WindowShowsRun(benchmark::State& st) {
    const GeneratedPool& generated = pool(static_cast<int>(st.range(0)));
    static int argc = 1;
    static char name[] = "score_all_bench";
    static char* argv[] = {name, nullptr};
    // Made once and never destroyed: a QApplication torn down among the statics at exit
    // crashes, and the generated pools would stay behind.
    static const QApplication* const app = new QApplication(argc, argv);
    (void)app;
    ScoredPool scored(generated);
    AppState& state = scored.state;
    ScoreAllWindow window(scored.ctx);
    window.show();
    QApplication::processEvents();
    const std::vector<std::string> runs[2] = {state.scoreAll.list, [&] {
                                                  auto other = state.scoreAll.list;
                                                  other.front() += " ";
                                                  return other;
                                              }()};
    int run = 0;
    for (auto _ : st) {
        // A new run: another list and a page written again.
        state.scoreAll.list = runs[run ^= 1];
        ++state.scoreAll.pageWrites;
        window.refreshFromState();
        window.repaint();
        QApplication::processEvents();
    }
    auto* list = window.findChild<QListWidget*>("totalsList");
    auto* browser = window.findChild<QTextBrowser*>("reportView");
    if (list == nullptr || browser == nullptr ||
        list->count() != static_cast<int>(generated.players().size()) || !browser->isVisible()) {
        st.SkipWithError("the window does not show the run");
    }
}

// The season list's sort on its own: lines of accented names, case folded for every
// Windows-1252 letter, against a plain byte sort of the same lines as the yardstick.
std::vector<std::string> scoreLines(int count) {
    const char* firsts[] = {"\xC3\x89va",
                            "\xC3\xA0"
                            "dam",
                            "Zo\xC3\xAB",
                            "\xC5\xA0imon",
                            "bob",
                            "Ann"};
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back("  " + std::to_string(i * 7919 % 300) + "  " + firsts[i % 6] +
                        std::to_string(i));
    }
    return lines;
}

void BM_SortListFolded(benchmark::State& state) {
    const auto lines = scoreLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = lines;
        pelmora::sortIgnoringCase(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_SortListBytes(benchmark::State& state) {
    const auto lines = scoreLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = lines;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK(BM_SortListFolded)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortListBytes)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreAllRun)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreAllRunOnOneThread)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlayerFiles)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlayerFilesOnTwoThreads)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlayerFields)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsOfOneFile);
BENCHMARK(BM_PlainFieldsOfOneFile);
BENCHMARK(BM_ListPool)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowShowsRun)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
