#pragma once

#include <string>
#include <system_error>

#include "core/scoring/score_rule.h"
#include "flows/program/context.h"
#include "flows/program/shown_error.h"

namespace pelmora {

// The handlers of the Options dialog (options_dialog): its six point fields are the live
// points per round that every scoring reads.
namespace options_dialog {

// A settings file with fewer than six fields is reported with the system's description
// of ENODATA ("No data available"), the nearest it has to "input past end of file".
inline constexpr std::errc kSettingsEndedEarly = std::errc::no_message_available;

// The message of a pool settings file that exists but cannot be read whole.
inline constexpr const char* kSettingsLoadError = "Error loading settings.  ";

// The pool settings file of the current pool directory.
[[nodiscard]] std::string settingsPath(const AppState& state);

// The point texts of the pool settings file at `path` as a run without the dialog reads
// them: a pool without the file has `fallback`; a file that ends early or cannot be read
// gives kSettingsLoadError and the reason, as no pool is scored with half of its points;
// the command line names the file.
Outcome<PointTexts> readPoolPoints(const std::string& path, const PointTexts& fallback);

// What is wrong with the point texts `texts` that scoringPoints refused with `error`, in
// plain words for the command line: the round whose text is no number, or the total a
// whole bracket would score beyond a score's range.
[[nodiscard]] std::string pointsProblem(const PointTexts& texts, const std::error_code& error);

// Each activation: reads six fields of the pool settings file into the point fields.
// Fields read before a failure keep their new values, the rest keep theirs.
void onActivated(Context& ctx);

// A point field (0-5, points32 first) lost the input focus: validates its text.
void onPointFieldLeft(Context& ctx, int field);

// "Save Settings": writes the six point texts, hides the dialog and scores the bracket
// on show; on a failed write says why and shows the dialog again.
void save(Context& ctx);

// "Cancel": hides the dialog; what was typed stays in the fields.
void cancel(Context& ctx);

}  // namespace options_dialog

}  // namespace pelmora
