#include "flows/scoring/options_flow.h"

#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text_file.h"
#include "core/scoring/point_validation.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/score_click.h"

namespace pelmora::options_dialog {

std::string settingsPath(const AppState& state) {
    return poolFile(state, kSettingsFile);
}

void onActivated(Context& ctx) {
    PointTexts& points = ctx.state.options.points;
    const auto read = readFields(settingsPath(ctx.state), points);
    std::error_code error = read ? std::error_code() : read.error();
    if (!error && *read < static_cast<int>(points.size())) {
        error = std::make_error_code(kSettingsEndedEarly);
    }
    if (error) {
        ctx.prompter.message("Error loading settings.  " + describe(error));
    }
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
    ctx.windows.hide(WindowId::Options);
    scoreBracketOnShow(ctx);
}

void cancel(Context& ctx) {
    ctx.windows.hide(WindowId::Options);
}

}  // namespace pelmora::options_dialog
