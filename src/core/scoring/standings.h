#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/scoring/pool_picks.h"
#include "core/scoring/score_rule.h"

namespace pelmora {

// The standings of a pool: for every player the score as the results stand, the highest
// score still reachable and the chance to win, over every way the undecided games can
// still end.
//
// - An undecided game is a pick slot (64-126) whose result is empty. A decided slot
//   stays as it stands, even where it does not agree with its two feeder slots.
// - An outcome gives every undecided game a winner: one of the two teams standing in its
//   feeder slots under that outcome (a first-round team is the result's slot 0-63). When
//   both feeders hold the same team, the game has that one possibility. All outcomes are
//   equally likely.
// - A player's final score under an outcome is scoreBracket of the player's picks against
//   the results completed by the outcome, with the same rounding.
// - Max possible: the highest final score over all outcomes; min possible the lowest.
// - Win share: in each outcome the players with the highest final score share 1
//   equally; the win share is the sum over all outcomes, the chance to win the win share
//   divided by the number of outcomes. Eliminated: win share 0. The outcomes each player
//   won are counted by the size of the tie, as whole numbers, and the shares formed from
//   them once: the same to the last bit on every run and for any number of threads, and
//   the nearest double to the share when each tie the player won in had up to 20 players
//   or all had the same number.
// - Up to kStandingsExactLimit outcomes every one is looked at (exact); beyond, a fixed
//   number of outcomes is drawn uniformly with a fixed seed (simulated), so the same pool
//   always gives the same standings.

// The largest number of outcomes that are counted one by one: 2^24.
inline constexpr std::uint64_t kStandingsExactLimit = std::uint64_t{1} << 24;
// Outcomes drawn when there are more.
inline constexpr std::uint64_t kStandingsSamples = 1'000'000;
// The seed of the draw.
inline constexpr std::uint64_t kStandingsSeed = 0x5eed'2026'0313'0001;

// One player's bracket by name.
struct StandingsPlayer {
    std::string name;
    BracketSlots picks;
};

// One player's standing, in the order the players were given.
struct StandingsRow {
    std::string name;
    int score = 0;  // the score as the results stand
    // The highest final score over all outcomes. (Simulated with a point value a hair
    // from a half, such as 2.4999999999999996, whose rounding depends on the size of the
    // total: the highest among the drawn outcomes.)
    int maxPossible = 0;
    // The sum over outcomes of the player's share of first place. When simulated, the
    // estimate chance x outcomes.
    double winShare = 0;
    double chance = 0;  // winShare / outcomes, from 0 to 1
    // The standard error of `chance` when simulated; 0 when exact.
    double standardError = 0;
    // The player cannot finish first, alone or tied, in any outcome. When simulated, a
    // player is marked only where that is proven: the max possible is below the score
    // another player reaches in every outcome, or a search of the outcomes finds none
    // where the player comes first. One that won no drawn outcome but is not proven out
    // has chance 0 and is not marked: its chance is shown as below the least shown.
    bool eliminated = false;
    // The lowest final score over all outcomes (simulated with a value a hair from a
    // half: the lowest among the drawn outcomes).
    int minPossible = 0;
};

// How many players pick a team.
struct PickCount {
    std::string team;
    int count = 0;
};

struct Standings {
    std::vector<StandingsRow> rows;  // one per player, in the order given
    std::uint64_t outcomes = 0;      // the number of outcomes (all of them, also when simulated)
    bool exact = true;               // false when simulated
    std::uint64_t samples = 0;       // outcomes drawn when simulated; 0 when exact
    // Players picking each team as champion (slot 126) and in the Final Four (slots
    // 120-123; a player counts once per team). Most picks first, then by team name; teams
    // no player picks and empty picks are left out.
    std::vector<PickCount> champions;
    std::vector<PickCount> finalFour;
    // std::errc::operation_canceled when cancelled (the rest is then empty);
    // std::errc::invalid_argument for a point value that is not a number;
    // std::errc::value_too_large when a running total that some bracket reaches in some
    // outcome would leave the signed 16-bit range that scoreBracket allows (refused
    // before any outcome is looked at).
    std::error_code error;
};

struct StandingsOptions {
    // Threads that walk the outcomes, the calling thread among them; 0: one per core.
    unsigned threads = 0;
    // Outcomes up to this many are looked at one by one; more are simulated.
    std::uint64_t exactLimit = kStandingsExactLimit;
    std::uint64_t samples = kStandingsSamples;
    std::uint64_t seed = kStandingsSeed;
    // With fractional points that whole totals follow exactly (every value but one a
    // hair from a half), the totals are whole numbers in 16 bits; false adds them as
    // doubles rounded after each addition, as scoreBracket does: the same standings,
    // slower.
    bool wholeTotals = true;
    // Checked often by every thread; once it is true computeStandings returns promptly
    // with std::errc::operation_canceled, leaving no thread behind. A cancel made before
    // the last progress report has returned always gives that error.
    const std::atomic<bool>* cancel = nullptr;
    // Called with the part done, from 0 to 1, now and then and last with 1 on success.
    // Always called on the thread that called computeStandings, never concurrently.
    std::function<void(double)> progress;
};

// The standings of the players of `pool` against `results` with `points`; the pool's
// table of teams is made from `results`. Blocks until done or cancelled; memory grows
// with the number of players, never with the number of outcomes.
[[nodiscard]] Standings computeStandings(const BracketSlots& results, const PoolPicks& pool,
                                         const PointValues& points,
                                         const StandingsOptions& options = {});

// The same for players given by name.
[[nodiscard]] Standings computeStandings(const BracketSlots& results,
                                         const std::vector<StandingsPlayer>& players,
                                         const PointValues& points,
                                         const StandingsOptions& options = {});

// The number of outcomes of `results`: 1 when no game is undecided.
[[nodiscard]] std::uint64_t countOutcomes(const BracketSlots& results);

// The champion and Final Four pick counts of the players (as in Standings).
[[nodiscard]] std::vector<PickCount> championPicks(const PoolPicks& pool);
[[nodiscard]] std::vector<PickCount> finalFourPicks(const PoolPicks& pool);
[[nodiscard]] std::vector<PickCount> championPicks(const std::vector<StandingsPlayer>& players);
[[nodiscard]] std::vector<PickCount> finalFourPicks(const std::vector<StandingsPlayer>& players);

// Indices into `standings.rows` from the first place down: highest chance first, then
// highest score, then highest max possible, then in the order given.
[[nodiscard]] std::vector<std::size_t> standingsOrder(const Standings& standings);

}  // namespace pelmora
