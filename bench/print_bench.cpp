// Printing a batch of 250 brackets: PDF pages per second through the Qt printer, and the
// same batch on a recording printer (loading and drawing without rendering).
//
//   QT_QPA_PLATFORM=offscreen build/dev/bench/print_bench

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>

#include "backends/qt_printer.h"
#include "core/bracket/pool_paths.h"
#include "flows/bracket/bracket_file.h"
#include "flows/print/print_flow.h"
#include "flows/program/current_pool.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

constexpr int kBrackets = 250;

// A pool of 250 filled player brackets and its results bracket, listed in the dialog
// with every player selected.
struct BatchPool {
    // Every slot holds "Team n" with n = s % kFirstRoundSlots, so later-round slots repeat
    // first-round names; for example, slot kFirstRoundSlots holds "Team 0". The same bytes serve
    // all 250 players and the results file, and "P%03d.bkt" gives P000.bkt to P249.bkt, well
    // within the 16-byte buffer.
    BatchPool() {
        BracketSlots slots;
        for (int s = 0; s < kSlotCount; ++s) {
            slots[s] = "Team " + std::to_string(s % kFirstRoundSlots);
        }
        const std::string bytes = bracketFileBytes(slots);
        for (int i = 0; i < kBrackets; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "P%03d.bkt", i);
            test::writeBytes(dir.file(name), bytes);
        }
        test::writeBytes(dir.file("results.bkt"), bytes);
        // Opening the dialog on this pool fills print.list; the large recording surface takes the
        // preview without real rendering.
        setCurPath(t.state, dir.path());
        test::RecordingSurface preview(8000, 6000, false);
        onPrintDialogActivated(t.ctx, preview);
        // Every entry is selected, then the last one, which is results.bkt, is cleared, leaving
        // the 250 player brackets.
        t.state.print.selected.assign(t.state.print.list.size(), true);
        t.state.print.selected.back() = false;  // results
    }

    test::TempDir dir;
    test::TestContext t;
};

void BM_BatchToPdf(benchmark::State& st) {
    BatchPool pool;
    test::TempDir out;
    for (auto _ : st) {
        // A new printer each iteration, with its output folder removed outside the timing, starts
        // every pass from an empty folder.
        QtPrinter printer(out.path() + "/printouts");
        pool.t.ctx.printer = &printer;
        printSelectedBrackets(pool.t.ctx);
        st.PauseTiming();
        std::filesystem::remove_all(out.path() + "/printouts");
        st.ResumeTiming();
    }
    // kIsRate divides by the elapsed time, counting one page per bracket; 4 iterations in 2 s give
    // 4 × 250 / 2 = 500 pages/s.
    st.counters["pages/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kBrackets,
                                                benchmark::Counter::kIsRate);
}
// PDF passes are slow, so at least 3 s is measured to collect several iterations.
BENCHMARK(BM_BatchToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BatchRecorded(benchmark::State& st) {
    BatchPool pool;
    for (auto _ : st) {
        // Records what is loaded and drawn without rendering; DoNotOptimize keeps the recorded
        // documents alive.
        test::RecordingPrinter printer;
        pool.t.ctx.printer = &printer;
        printSelectedBrackets(pool.t.ctx);
        benchmark::DoNotOptimize(printer.documents.data());
    }
    st.counters["pages/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kBrackets,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
    // Created before anything else and kept for the whole run, because Qt drawing and printing
    // need an application object.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
