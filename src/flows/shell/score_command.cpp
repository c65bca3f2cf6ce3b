#include "flows/shell/score_command.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/options_flow.h"
#include "flows/scoring/score_all.h"
#include "flows/scoring/season_run.h"
#include "flows/shell/pool_place.h"
#include "flows/shell/startup.h"

namespace pelmora {

namespace {

// The season name as start-up reads it from the season file: its first field; a file
// without any field leaves the name as it is.
bool readSeasonName(Context& ctx, const std::string& basePath) {
    const std::string path = basePath + kSettingsFile;
    std::string seasonDir = ctx.state.options.seasonDir;
    const auto read = readFields(path, std::span<std::string>(&seasonDir, 1));
    if (!read) {
        ShownError shown = systemFailure(kSeasonFileError + path + ": " + describe(read.error()),
                                         path, read.error());
        shown.problem += " (the season file names the season; --season NAME gives it instead)";
        ctx.prompter.report(shown);
        return false;
    }
    ctx.state.options.seasonDir = seasonDir;
    return true;
}

// The points as the Options dialog loads them from the pool's settings file. A pool
// without a settings file keeps the defaults; a file that ends early or cannot be read
// stops the run, as no page should be scored with half of its points.
bool readPoints(Context& ctx) {
    const auto points = options_dialog::readPoolPoints(options_dialog::settingsPath(ctx.state),
                                                       ctx.state.options.points);
    if (!points) {
        ctx.prompter.report(points.error());
        return false;
    }
    ctx.state.options.points = *points;
    return true;
}

// Why `place` cannot be a pool: it is no folder, or it holds no results bracket.
bool notAPool(Context& ctx, const PoolPlace& place) {
    if (const auto error = directoryError(place.pool)) {
        ctx.prompter.report(systemFailure(kScoreAllLoadError + describe(error), place.pool, error));
        return true;
    }
    std::error_code error;
    if (!std::filesystem::exists(place.pool + kSepStr + kResultsFile, error) && !error) {
        const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
        ctx.prompter.report(
            {kScoreAllRunError + describe(missing), place.pool, std::string(kNotAPool)});
        return true;
    }
    return false;
}

}  // namespace

bool runScoreCommand(Context& ctx, const std::string& poolDir,
                     const std::optional<std::string>& season) {
    AppState& state = ctx.state;
    const PoolPlace place = placeOf(poolDir);
    state.basePath = place.base;
    setCurPath(state, place.pool);
    if (notAPool(ctx, place)) {
        return false;
    }
    if (season) {
        state.options.seasonDir = *season;
    } else if (!readSeasonName(ctx, place.base)) {
        return false;
    }
    if (!readPoints(ctx)) {
        return false;
    }
    // The pool is listed first, as the Score Season window lists it when it opens, so
    // that the run reads the brackets while it lists the pool afresh; a listing that
    // fails here fails there again, and is told there.
    std::vector<std::string> listing;
    if (auto files = listFiles(place.pool)) {
        listing = std::move(*files);
    }
    SeasonReport report = runSeason(
        {.poolDir = place.pool,
         .seasonName = state.options.seasonDir,
         .points = state.options.points,
         .lastListing = std::move(listing)},
        [&](const SeasonMessage& message) { ctx.prompter.report(message.error, message.gravity); });
    if (report.list) {
        state.scoreAll.list = std::move(*report.list);
    }
    return report.pageWritten;
}

}  // namespace pelmora
