#pragma once

#include <string>

#include "core/bracket/bracket_slots.h"
#include "core/scoring/score_rule.h"
#include "core/scoring/standings.h"
#include "flows/program/prompter.h"
#include "flows/program/shown_error.h"
#include "flows/scoring/season_run.h"

namespace pelmora {

// What the standings of one pool are computed from.
struct StandingsPool {
    BracketSlots results;
    // The brackets the season report scores, in its order (file names without ".bkt"),
    // with the table of the teams picked, made from `results`.
    PoolPicks picks;
    // The pool's settings file's points as the Options dialog reads them, else the defaults.
    PointValues points{};
};

// Loads the pool in `poolDir` for the standings, reading the player files on `threads`
// threads (the calling one among them) as the season report does; the players, the
// messages and their order are the same for any number of threads, those of reading the
// files one by one. What stops the loading is given back as
// the message the season report would show, what does not is told through `prompter`:
// - the pool directory missing: "An error occured in Sub Form_Load(). " and the reason;
// - results.bkt missing or unreadable, a player file that cannot be read, a point value
//   that is not a number: "An error occured in Sub Score_Click(), module ScoreAll. " and
//   the reason;
// - results.bkt with fewer than 127 fields: the corrupt-file message ending in
//   "ScoreAllEOF" and the count;
// - a player file with fewer than 127 fields: the corrupt-file message ending in
//   "Score_Click" and the count, told unless a file before it stops the loading; that
//   file is left out and the loading goes on;
// - a settings file that exists but cannot be read whole: "Error loading settings.  "
//   and the reason.
Outcome<StandingsPool> loadStandingsPool(Prompter& prompter, const std::string& poolDir,
                                         int threads = kScoreAllThreads);

// The message for a failed computeStandings (not for a cancel): the season report's run
// error followed by the reason.
[[nodiscard]] std::string standingsErrorMessage(const std::error_code& error);

}  // namespace pelmora
