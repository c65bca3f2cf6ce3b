#pragma once

#include <string>

#include "flows/program/context.h"

namespace pelmora {

inline constexpr const char* kScoreAllRunError =
    "An error occured in Sub Score_Click(), module ScoreAll. ";
inline constexpr const char* kScoreAllLoadError = "An error occured in Sub Form_Load(). ";

// One line of the season score list: the total in signed form, padded in front so that
// totals from 0 to 999 end in the same column (two blanks below 10, negatives included,
// one from 10 to 99, none from 100), two blanks and the bracket name.
[[nodiscard]] std::string scoreListLine(int total, const std::string& bracketName);

// `text` with "&", "<" and ">" written as HTML entities.
[[nodiscard]] std::string escapeHtml(const std::string& text);

// How many threads read and score the player files of a season run: the user-interface
// thread and one more, one for each core of a two-core machine.
inline constexpr int kScoreAllThreads = 2;

// The season score window's handlers.
namespace season_report {

// Each time the window becomes active: points Dir1 at the current pool directory, hides
// the web view and runs "Score All".
void onActivated(Context& ctx);

// Dir1 pointed at another directory: File1 lists that directory's files. An error is
// shown as "An error occured in Sub Dir1_Change() Scoreall. " and its description.
void onPoolChanged(Context& ctx);

// "Score All": scores every player bracket of the pool against its results bracket,
// fills the list, writes Score.htm and shows it in the web view.
void scoreSeason(Context& ctx);

// "Score All" with the player files read and scored on `threads` threads, the calling
// one among them (scoreSeason uses kScoreAllThreads). The other threads only read and
// score: messages, the list and the page are made afterwards on the calling thread, in
// the order of the file list, so the run gives the same list, page and messages, in the
// same order, for any number of threads. No thread outlives the run.
void scoreAll(Context& ctx, int threads);

// "Cancel": hides the window; the list and the page stay.
void close(Context& ctx);

}  // namespace season_report

}  // namespace pelmora
