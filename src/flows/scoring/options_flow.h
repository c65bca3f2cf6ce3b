#pragma once

#include <string>
#include <system_error>

#include "flows/program/context.h"

namespace pelmora {

// The handlers of the Options dialog (options_dialog): its six point fields are the live
// points per round that every scoring reads.
namespace options_dialog {

// A settings file with fewer than six fields is reported with the system's description
// of ENODATA ("No data available"), the nearest it has to "input past end of file".
inline constexpr std::errc kSettingsEndedEarly = std::errc::no_message_available;

// The pool settings file of the current pool directory.
[[nodiscard]] std::string settingsPath(const AppState& state);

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
