#include "flows/scoring/options_flow.h"

#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text_file.h"
#include "core/scoring/point_validation.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/score_bracket.h"
#include "flows/shell/keep_display.h"

namespace pelmora::options_dialog {

std::string settingsPath(const AppState& state) {
    return poolFile(state, kSettingsFile);
}

namespace {

// Reads the point texts of the settings file at `path` over `points`: the fields read
// before a failure are kept. A file with fewer than six fields fails kSettingsEndedEarly.
std::error_code readPointsOver(const std::string& path, PointTexts& points) {
    const auto read = readFields(path, points);
    if (!read) {
        return read.error();
    }
    if (*read < static_cast<int>(points.size())) {
        return std::make_error_code(kSettingsEndedEarly);
    }
    return {};
}

}  // namespace

void onActivated(Context& ctx) {
    ctx.state.options.keepScreenSize = storedKeepDisplay(ctx);
    if (const auto error = readPointsOver(settingsPath(ctx.state), ctx.state.options.points)) {
        ctx.prompter.message(kSettingsLoadError + describe(error));
    }
}

Outcome<PointTexts> readPoolPoints(const std::string& path, const PointTexts& fallback) {
    PointTexts points = fallback;
    const std::error_code error = readPointsOver(path, points);
    if (error == std::errc::no_such_file_or_directory) {
        return fallback;
    }
    if (error) {
        return ShownError{kSettingsLoadError + describe(error)};
    }
    return points;
}

void onPointFieldLeft(Context& ctx, int field) {
    PointTexts& points = ctx.state.options.points;
    if (field < 0 || field >= static_cast<int>(points.size())) {
        return;
    }
    points[field] = validatePointText(points[field]);
}

void save(Context& ctx) {
    const std::string path = settingsPath(ctx.state);
    const PointTexts& points = ctx.state.options.points;
    const std::vector<std::string> lines(points.begin(), points.end());
    const std::error_code error = writeFileAtomic(path, encodeLines(lines));
    if (error) {
        ctx.prompter.message(describe(error) + path);
        ctx.windows.show(WindowId::Options);
        return;
    }
    storeKeepDisplay(ctx, ctx.state.options.keepScreenSize);
    ctx.windows.hide(WindowId::Options);
    scoreBracketOnShow(ctx);
}

void cancel(Context& ctx) {
    ctx.windows.hide(WindowId::Options);
}

}  // namespace pelmora::options_dialog
