#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/bracket/pool_files.h"
#include "core/scoring/standings.h"

namespace pelmora {

// A chance to win as shown: a percentage with one decimal ("12.5 %"), "< 0.1 %" for a
// chance above 0 that would show as 0.0; when simulated, followed by its standard error
// in percent with two decimals ("12.5 % ± 0.03"), and `errorUnit` after it (the window
// says " pp", percentage points).
[[nodiscard]] std::string chanceText(double chance, double standardError, bool exact,
                                     std::string_view errorUnit = {});

// A player's chance as shown: the same, and "< 0.1 %" also for a chance of 0 that is not
// proven (a player not eliminated who won no drawn outcome).
[[nodiscard]] std::string chanceText(const StandingsRow& row, bool exact,
                                     std::string_view errorUnit = {});

// How a count is written: by default plain digits; the window groups them as the user's
// language does.
using CountText = std::function<std::string(std::uint64_t)>;

// The number of outcomes and how the chances were found: "32768 outcomes, exact" or
// "2147483648 outcomes, 1000000 simulated".
[[nodiscard]] std::string outcomesText(const Standings& standings, const CountText& count = {});

// Where the winner of pick slot `slot` goes, in words: "in the round of 32", "in the
// sweet 16", "in the elite eight", "in the final four", "in the final", and "to win the
// championship" for slot 126.
[[nodiscard]] std::string roundWords(int slot);

// What a player needs, in words, the furthest round first and without what a later need
// of the same team says already: "Northfield State to win the championship; Carrow State
// in the final".
[[nodiscard]] std::string needsText(const std::vector<GameResult>& needs);

// `text` for HTML text and attributes: "&", "<", ">", double and single quotes as
// entities, and every byte that is not part of valid UTF-8 as U+FFFD.
[[nodiscard]] std::string escapeHtmlText(const std::string& text);

// The page: UTF-8 with its charset declared, titled after the pool, the outcome count,
// the table of the window, the pick distribution as bars, who to root for (the games by
// swing, and each player's team in each) and what each player not eliminated needs (the
// results, the winning outcomes, and with few outcomes each of them with its first
// places). Lines end in CR LF.
[[nodiscard]] std::string standingsPageHtml(const std::string& poolName,
                                            const Standings& standings);

// Writes the page as `path`, beside the target and renamed into place: a failed write
// leaves an earlier page whole.
std::error_code writeStandingsPage(const std::string& path, const std::string& poolName,
                                   const Standings& standings);

}  // namespace pelmora
