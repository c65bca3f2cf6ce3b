/*
 * Handles the Options dialog's point settings. On activation it loads the pool settings file over
 * the point texts; each field is validated as it loses focus; on save the texts are written back
 * and the bracket on show is rescored. readPoolPoints and pointsProblem serve runs without the
 * dialog: a missing file gives the fallback points, and a refused point set gets a plain-words
 * explanation.
 */
#include "flows/scoring/options_flow.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/pick_rounds.h"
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
    // readFields reports a short file as a count, not an error, so the shortfall becomes
    // kSettingsEndedEarly here, and callers can tell it apart from an unreadable file.
    if (*read < static_cast<int>(points.size())) {
        return std::make_error_code(kSettingsEndedEarly);
    }
    return {};
}

}  // namespace

void onActivated(Context& ctx) {
    // keepScreenSize is refreshed before the file is read, so it is set even when reading the
    // points fails.
    ctx.state.options.keepScreenSize = storedKeepDisplay(ctx);
    // Reading straight over the live points means a failure part-way leaves the earlier fields
    // updated and the rest as they were.
    if (const auto error = readPointsOver(settingsPath(ctx.state), ctx.state.options.points)) {
        ctx.prompter.message(kSettingsLoadError + describe(error));
    }
}

Outcome<PointTexts> readPoolPoints(const std::string& path, const PointTexts& fallback) {
    PointTexts points = fallback;
    const std::error_code error = readPointsOver(path, points);
    // Comparing with the errc value matches the generic condition, so a missing file of any origin
    // gives the fallback and not an error.
    if (error == std::errc::no_such_file_or_directory) {
        return fallback;
    }
    if (error == kSettingsEndedEarly) {
        return ShownError{kSettingsLoadError + describe(error), path,
                          "holds fewer than the " + std::to_string(points.size()) +
                              " point values of a pool's settings"};
    }
    if (error) {
        return systemFailure(kSettingsLoadError + describe(error), path, error);
    }
    return points;
}

std::string pointsProblem(const PointTexts& texts, const std::error_code& error) {
    // NaN marks each text that is not a number, so the loop below can name the first such round.
    const PointValues values = pointValuesOrNaN(texts);
    if (error == std::errc::invalid_argument) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (std::isnan(values[i])) {
                return std::string("the points for ") + kPointNames[i] + " are \"" + texts[i] +
                       "\", not a number";
            }
        }
    }
    if (error == std::errc::value_too_large) {
        double sum = 0;
        // Each round adds its slot count times its points, giving the total of a bracket with
        // every pick correct; that total is what value_too_large found outside the int16 range.
        for (const PickRound& round : kPickRounds) {
            sum += round.slotCount * values[round.number];
        }
        char buffer[32];
        // to_chars writes the double's shortest round-trip form, which fits in the 32-character
        // buffer; the returned pointer ends the text.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, sum).ptr;
        return "the points make " + std::string(buffer, end) +
               " for a whole bracket, beyond the scores a bracket can have (" +
               std::to_string(std::numeric_limits<std::int16_t>::min()) + " to " +
               std::to_string(std::numeric_limits<std::int16_t>::max()) + ")";
    }
    return describe(error);
}

void onPointFieldLeft(Context& ctx, int field) {
    PointTexts& points = ctx.state.options.points;
    // A field index outside the point texts is ignored.
    if (field < 0 || field >= static_cast<int>(points.size())) {
        return;
    }
    points[field] = validatePointText(points[field]);
}

void save(Context& ctx) {
    const std::string path = settingsPath(ctx.state);
    const PointTexts& points = ctx.state.options.points;
    const std::vector<std::string> lines(points.begin(), points.end());
    // On a failed write, the description is followed by the path, the dialog is shown again, and
    // nothing is stored or rescored.
    const std::error_code error = writeFileAtomic(path, encodeLines(lines));
    if (error) {
        ctx.prompter.message(describe(error) + path);
        ctx.windows.show(WindowId::Options);
        return;
    }
    // The keep-display setting is stored only after the point file is written, so a failed save
    // leaves the stored setting unchanged.
    storeKeepDisplay(ctx, ctx.state.options.keepScreenSize);
    ctx.windows.hide(WindowId::Options);
    // Rescoring after the dialog is hidden applies the new points to the bracket on show at once.
    scoreBracketOnShow(ctx);
}

void cancel(Context& ctx) {
    ctx.windows.hide(WindowId::Options);
}

}  // namespace pelmora::options_dialog
