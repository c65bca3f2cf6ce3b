#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/scoring/score_rule.h"
#include "flows/program/shown_error.h"

namespace pelmora {

inline constexpr const char* kScoreAllRunError =
    "An error occured in Sub Score_Click(), module ScoreAll. ";

// For the command line: a pool folder without a results bracket, and a score beyond the
// signed 16-bit range of a total.
inline constexpr const char* kNotAPool = "not a pool folder: it holds no results.bkt";
inline constexpr const char* kScoreBeyondRange =
    "its score leaves the scores a bracket can have (-32768 to 32767)";

// How many threads read and score the player files of a season run: the calling thread
// and one more, one for each core of a two-core machine.
inline constexpr int kScoreAllThreads = 2;

// One line of the season score list: the total in signed form, padded in front so that
// totals from 0 to 999 end in the same column (two blanks below 10, negatives included,
// one from 10 to 99, none from 100), two blanks and the bracket name.
[[nodiscard]] std::string scoreListLine(int total, const std::string& bracketName);

// `text` with "&", "<" and ">" written as HTML entities.
[[nodiscard]] std::string escapeHtml(const std::string& text);

// What one season run scores: a pool folder, the season's name for the page, the points
// per round as the Options dialog holds them, and the pool's files as they were listed
// last (empty when unknown), whose brackets are read while the pool is listed afresh.
struct SeasonRequest {
    std::string poolDir;  // without a final separator
    std::string seasonName;
    PointTexts points = kDefaultPoints;
    std::vector<std::string> lastListing;
    int threads = kScoreAllThreads;
};

// A message of the run, with the list as it stood when the message was given. A warning
// (a player file left out) lets the run go on; a failure stops it.
struct SeasonMessage {
    ShownError error;
    Gravity gravity = Gravity::Failure;
    std::optional<std::vector<std::string>> listSoFar;  // none: the list as it was before
};

// Takes each message of a run as soon as it is given, before the run goes on.
using SeasonMessages = std::function<void(SeasonMessage)>;

// What a season run gives: the list of totals and names (sorted without regard to case,
// lowest first), the pool's files as this run listed them, and whether the page
// Score.htm was written into the pool folder.
struct SeasonReport {
    // None when the run stopped before it began a new list: the list stays as it was.
    std::optional<std::vector<std::string>> list;
    // None when the run stopped before it listed the pool.
    std::optional<std::vector<std::string>> files;
    bool pageWritten = false;
};

// Scores every player bracket of a pool folder against its results bracket and writes
// the season report, Score.htm, into the folder, in one piece: a run that fails leaves an
// earlier page whole. The player files are read and scored on `request.threads` threads,
// the calling one among them; the list, the page and the messages come out the same, in
// the same order, for any number of threads. No thread outlives the run. A player file
// that ends early is reported and left out; any other failure stops the run there. The
// messages go to `tell` as they arise, so none is seen after a page that it concerns.
[[nodiscard]] SeasonReport runSeason(const SeasonRequest& request, const SeasonMessages& tell);

}  // namespace pelmora
