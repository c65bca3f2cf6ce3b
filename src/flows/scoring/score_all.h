#pragma once

#include <string>

#include "flows/program/context.h"
#include "flows/scoring/season_run.h"

namespace pelmora {

inline constexpr const char* kScoreAllLoadError = "An error occured in Sub Form_Load(). ";
inline constexpr const char* kListPoolError = "An error occured in Sub Dir1_Change() Scoreall. ";

// The season score window's handlers.
namespace season_report {

// Each time the window becomes active: lists the current pool folder when it is not the
// one listed last, hides the web view and runs "Score All".
void onActivated(Context& ctx);

// Another pool folder: lists its files. An error is shown as "An error occured in Sub
// Dir1_Change() Scoreall. " and its description.
void onPoolChanged(Context& ctx);

// "Score All": the season run (runSeason) on the pool folder listed last, with the
// season name and points of the Options dialog; its messages are shown, each over the
// list as it stood, and the page it wrote in the web view.
void scoreSeason(Context& ctx);

// "Score All" with the player files read and scored on `threads` threads (scoreSeason
// uses kScoreAllThreads).
void scoreAll(Context& ctx, int threads);

// "Cancel": hides the window; the list and the page stay.
void close(Context& ctx);

}  // namespace season_report

}  // namespace pelmora
