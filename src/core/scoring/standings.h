#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
// - What the open games do to the chances comes from the same walk (or draw): per player,
//   per undecided game and per team that can win it, the outcomes the player finished
//   first in and its shares there, counted as whole numbers like the win shares, so the
//   same on every run and for any number of threads.
//   - Rooting: for each undecided game whose two teams are known (both feeder slots
//     decided, two different teams), each player's chance to win if either team wins it:
//     the player's win share over the outcomes with that result divided by their number.
//     The team to root for is the one with the higher chance.
//   - The most important game: of those games, the one with the largest swing, half the
//     sum over the players of the difference between their two chances; the lowest slot
//     on a tie; none when no game has two known teams.
//   - Needs: the results of the undecided games that every outcome the player finishes
//     first in (alone or tied) has in common, in slot order; a game whose one possible
//     winner is certain is no need. Empty for a player who wins no outcome.
//   - Scenarios: with up to kScenarioLimit outcomes, every outcome in the order the walk
//     enumerates them (each game the team of its lower feeder slot first) with the
//     winners of the undecided games and the players first in it.
//   When simulated, the rooting chances are those among the drawn outcomes (estimates),
//   winningOutcomes counts the drawn outcomes won, and no needs or scenarios are given.

// The largest number of outcomes that are counted one by one: 2^24.
inline constexpr std::uint64_t kStandingsExactLimit = std::uint64_t{1} << 24;
// Outcomes drawn when there are more.
inline constexpr std::uint64_t kStandingsSamples = 1'000'000;
// The seed of the draw.
inline constexpr std::uint64_t kStandingsSeed = 0x5eed'2026'0313'0001;

// Outcomes up to this many are listed one by one (Standings::scenarios).
inline constexpr std::uint64_t kScenarioLimit = 64;

// One undecided game's result: the team that wins pick slot `slot`.
struct GameResult {
    int slot = 0;
    std::string team;
};

// A player's chances if either team of an undecided game with two known teams wins it:
// teams[0] is the team of the lower feeder slot. The team to root for is the one with the
// higher chance (rootFor).
struct Rooting {
    int slot = 0;
    std::array<std::string, 2> teams;
    std::array<double, 2> chanceIf{};
};

// How much the result of one game moves the players' chances: half the sum over the
// players of the difference between their chances if either team wins.
struct GameSwing {
    int slot = 0;
    std::array<std::string, 2> teams;
    double swing = 0;
};

// One outcome of the undecided games: their winners in slot order, and the players who
// finish first in it (alone or tied), in the order the players were given.
struct Scenario {
    std::vector<GameResult> winners;
    std::vector<std::string> first;
};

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
    // The outcomes the player finishes first in, alone or tied (simulated: of those drawn).
    std::uint64_t winningOutcomes = 0;
    // The results every one of those outcomes has, in slot order (never when simulated).
    std::vector<GameResult> needs{};
    // For every undecided game with two known teams, in slot order.
    std::vector<Rooting> rooting{};
};

// The index (0 or 1) of the team to root for: the one with the higher chance, the first
// on a tie.
[[nodiscard]] inline int rootFor(const Rooting& rooting) {
    return rooting.chanceIf[1] > rooting.chanceIf[0] ? 1 : 0;
}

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
    // The undecided game with two known teams whose result moves the chances most.
    std::optional<GameSwing> mostImportantGame;
    // Every outcome, when there are up to kScenarioLimit and they are looked at one by one.
    std::vector<Scenario> scenarios;
    // Every undecided game with two known teams by swing, the largest first (then by
    // slot); the first is mostImportantGame.
    std::vector<GameSwing> gamesBySwing;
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
