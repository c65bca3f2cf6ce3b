/*
 * Drives the season score window. On activation it checks the current pool folder, relists it when
 * it differs from the last one, and runs the season scoring; progress messages replace the shown
 * list as they arrive. Afterwards, the report's listing, final list and page path are copied into
 * the window state. The listing is kept, so the next run can pass it on as the last listing.
 */
#include "flows/scoring/score_all.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <exception>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "core/scoring/score_rule.h"
#include "flows/program/current_pool.h"
#include "flows/program/error_trap.h"
#include "flows/program/file_input_error.h"

namespace pelmora {

namespace season_report {

void onActivated(Context& ctx) {
    const std::string dir = getcurPath(ctx.state);
    // An unreadable folder stops activation here, before any window state changes.
    if (const auto error = directoryError(dir)) {
        ctx.prompter.message(kScoreAllLoadError + describe(error));
        return;
    }
    // Relisting only on a folder change keeps view.files from the previous run, which runSeason
    // receives as lastListing.
    if (ctx.state.scoreAll.dirPath != dir) {
        ctx.state.scoreAll.dirPath = dir;
        onPoolChanged(ctx);
    }
    ctx.state.scoreAll.webVisible = false;
    scoreSeason(ctx);
}

void onPoolChanged(Context& ctx) {
    trapErrors(ctx.prompter, kListPoolError, [&] {
        ScoreAllState& view = ctx.state.scoreAll;
        auto files = listFiles(view.dirPath);
        // On failure the listing is emptied, so the previous folder's files are not carried over;
        // trapErrors shows the error.
        view.files = files ? std::move(*files) : std::vector<std::string>();
        return files ? std::error_code() : files.error();
    });
}

void scoreSeason(Context& ctx) {
    scoreAll(ctx, kScoreAllThreads);
}

void scoreAll(Context& ctx, int threads) {
    AppState& state = ctx.state;
    ScoreAllState& view = state.scoreAll;
    SeasonReport report = runSeason({.poolDir = view.dirPath,
                                     .seasonName = state.options.seasonDir,
                                     .points = state.options.points,
                                     .lastListing = view.files,
                                     .threads = threads},
                                    [&](SeasonMessage message) {
                                        // A message carrying a list replaces the shown one, so
                                        // each message appears over the list as it stood at that
                                        // point.
                                        if (message.listSoFar) {
                                            view.list = std::move(*message.listSoFar);
                                        }
                                        ctx.prompter.report(message.error, message.gravity);
                                    });
    // Only the parts the run produced replace the view; a run that stopped early leaves the others
    // as they were.
    if (report.files) {
        view.files = std::move(*report.files);
    }
    if (report.list) {
        view.list = std::move(*report.list);
    }
    if (report.pageWritten) {
        // pageWrites grows on every written page, even when the page path is unchanged.
        ++view.pageWrites;
        view.pagePath = poolFile(state, kSeasonReportPage);
        view.webVisible = true;
    }
}

void close(Context& ctx) {
    ctx.windows.hide(WindowId::ScoreAll);
}

}  // namespace season_report

}  // namespace pelmora
