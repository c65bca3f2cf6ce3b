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
#include "flows/program/error_trap.h"
#include "flows/scoring/options_flow.h"
#include "flows/scoring/score_all.h"
#include "flows/scoring/season_run.h"
#include "flows/shell/startup.h"

namespace pelmora {

namespace {

// The pool directory as an absolute path without a final separator, and the base
// directory above it with one.
struct PoolPlace {
    std::string pool;
    std::string base;
};

PoolPlace placeOf(const std::string& poolDir) {
    std::error_code ignored;
    std::filesystem::path pool = std::filesystem::absolute(poolDir, ignored).lexically_normal();
    if (!pool.has_filename() && pool.has_relative_path()) {
        pool = pool.parent_path();
    }
    std::string base = pool.parent_path().string();
    if (base.empty() || base.back() != kSep) {
        base += kSepStr;
    }
    return {pool.string(), base};
}

// The season name as start-up reads it from the season file: its first field; a file
// without any field leaves the name as it is.
bool readSeasonName(Context& ctx, const std::string& basePath) {
    const std::string path = basePath + kSettingsFile;
    std::string seasonDir = ctx.state.options.seasonDir;
    const auto read = readFields(path, std::span<std::string>(&seasonDir, 1));
    if (!read) {
        ctx.prompter.message(kSeasonFileError + path + ": " + describe(read.error()));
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
        ctx.prompter.message(points.error().text);
        return false;
    }
    ctx.state.options.points = *points;
    return true;
}

}  // namespace

bool runScoreCommand(Context& ctx, const std::string& poolDir,
                     const std::optional<std::string>& season) {
    AppState& state = ctx.state;
    const PoolPlace place = placeOf(poolDir);
    state.basePath = place.base;
    setCurPath(state, place.pool);
    // The report's own check says why a pool cannot be scored: before the season and the
    // points are read when the folder is missing, after them when it cannot be read.
    auto poolFolderFails = [&] {
        const auto error = directoryError(place.pool);
        if (error) {
            ctx.prompter.message(kScoreAllLoadError + describe(error));
        }
        return static_cast<bool>(error);
    };
    std::error_code ignored;
    if (!std::filesystem::is_directory(place.pool, ignored)) {
        (void)poolFolderFails();
        return false;
    }
    if (season) {
        state.options.seasonDir = *season;
    } else if (!readSeasonName(ctx, place.base)) {
        return false;
    }
    if (!readPoints(ctx) || poolFolderFails()) {
        return false;
    }
    // The pool is listed first, as the Score Season window lists it when it opens, so
    // that the run reads the brackets while it lists the pool afresh.
    std::vector<std::string> listing;
    trapErrors(ctx.prompter, kListPoolError, [&] {
        auto files = listFiles(place.pool);
        if (!files) {
            return files.error();
        }
        listing = std::move(*files);
        return std::error_code();
    });
    SeasonReport report =
        runSeason({.poolDir = place.pool,
                   .seasonName = state.options.seasonDir,
                   .points = state.options.points,
                   .lastListing = std::move(listing)},
                  [&](SeasonMessage message) { ctx.prompter.message(message.text); });
    if (report.list) {
        state.scoreAll.list = std::move(*report.list);
    }
    return report.pageWritten;
}

}  // namespace pelmora
