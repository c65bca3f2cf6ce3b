/*
 * Computes a pool's standings: each player's score as the results stand, and, over the outcomes of
 * the undecided games, each player's chance of finishing first, score range, needed results,
 * rooting chances and kept scenarios. computeStandings checks the points, scores the current
 * brackets into rows, turns picks into tree ids and bounds each player's reach. It then chooses a
 * total type for computeWith, which walks every outcome or draws samples across threads, into one
 * Tally per thread. The tallies are merged into the first, and players that sampling left without
 * a win are searched for proof they are out. Game swings are ranked last, and a cancel empties the
 * result.
 */
#include "core/scoring/standings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "core/bracket/pick_rounds.h"
#include "core/scoring/exact_walk.h"
#include "core/scoring/outcome_draw.h"
#include "core/scoring/outcome_scorer.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/pick_reach.h"
#include "core/scoring/round_steps.h"
#include "core/scoring/standings_jobs.h"
#include "core/scoring/standings_totals.h"
#include "core/scoring/win_search.h"

namespace pelmora {

namespace {

using namespace standings_engine;

// False (with the error set) when a value is not a number.
bool pointsAreNumbers(const PointValues& points, Standings& standings) {
    for (double value : points) {
        // Infinities are refused as well as NaN. So an unreadable value fails here even when no
        // pick of its round is correct yet.
        if (!std::isfinite(value)) {
            standings.error = std::make_error_code(std::errc::invalid_argument);
            return false;
        }
    }
    return true;
}

// The points of each pick slot as the engine adds them: with steps, the whole number and
// a half where the step has one; without, the values themselves.
SlotPoints slotPointsOf(const PointValues& points, const std::optional<RoundSteps>& steps) {
    SlotPoints slotPoints{};
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const int round = roundOfSlot(s);
        // The array is indexed by slot, not by s - 64. A step {2, half} gives 2.5, which the
        // engine takes as adding 2 and then rounding up to even.
        slotPoints[s] =
            steps ? (*steps)[round].whole + ((*steps)[round].half ? 0.5 : 0.0) : points[round];
    }
    return slotPoints;
}

// Every player's score as the results stand, into the rows; false (with the error set and
// no rows) when one cannot be scored.
bool scoreAsTheyStand(const BracketSlots& results, const PoolPicks& pool, const PointValues& points,
                      std::vector<int>& scores, Standings& standings) {
    standings.rows.resize(pool.players.size());
    scores.resize(pool.players.size());
    // The views are reused for every player, since all pick slots are overwritten each time. A
    // kNoTeam pick reads as the empty name. A name kept only in a counted slot is never a results
    // name. So neither can match a result.
    BracketViews picks;  // a name the results do not hold scores as no pick: never correct
    for (std::size_t p = 0; p < pool.players.size(); ++p) {
        const PlayerPicks& player = pool.players[p];
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            picks[s] = pool.pick(player, s);
        }
        const ScoreResult score = scoreBracket(picks, results, points);
        if (score.error) {
            standings.error = score.error;
            // The rows are cleared, so a failed standings carries no partial rows.
            standings.rows.clear();
            return false;
        }
        scores[p] = score.total;
        standings.rows[p].name = player.name;
        standings.rows[p].score = score.total;
    }
    return true;
}

// The players picking each team in the slots `first` to `last`, each player once per
// team: most first, then by name.
std::vector<PickCount> countPicks(const PoolPicks& pool, int first, int last) {
    std::vector<int> counts(pool.teams.size(), 0);
    std::vector<TeamTable::Id> seen;
    for (const PlayerPicks& player : pool.players) {
        seen.clear();
        for (int s = first; s <= last; ++s) {
            const TeamTable::Id team = player.team(s);
            // seen stops a player from counting one team twice in the range, so a team picked in
            // two Final Four slots of one bracket counts once.
            if (team != TeamTable::kNoTeam &&
                std::find(seen.begin(), seen.end(), team) == seen.end()) {
                seen.push_back(team);
                ++counts[team];
            }
        }
    }
    std::vector<PickCount> out;
    for (std::size_t team = 0; team < counts.size(); ++team) {
        if (counts[team] > 0) {
            out.push_back({pool.teams.name(static_cast<TeamTable::Id>(team)), counts[team]});
        }
    }
    // Sorted by name first, then stably by count descending, so equal counts stay in name order.
    std::sort(out.begin(), out.end(),
              [](const PickCount& a, const PickCount& b) { return a.team < b.team; });
    std::stable_sort(out.begin(), out.end(),
                     [](const PickCount& a, const PickCount& b) { return a.count > b.count; });
    return out;
}

// Players by name, with a table of their own.
PoolPicks teamPicksOf(const BracketSlots& results, const std::vector<StandingsPlayer>& players) {
    // Names are matched against `results`. With an empty results bracket, only the counted slots
    // keep names, and those are the only slots championPicks and finalFourPicks read.
    PoolPicks pool(results);
    pool.players.reserve(players.size());
    for (const StandingsPlayer& player : players) {
        pool.add(player.name, player.picks);
    }
    return pool;
}

// Each player's lowest and highest final score, and the highest score some player surely
// reaches in every outcome. Exact with steps; without, the lowest with every value
// rounded down and the highest with every value rounded up bound them (a higher total
// never rounds below a lower one, so each addition stays between those).
struct ReachBounds {
    std::vector<ScoreRange> ranges;
    bool exact = true;
    int bestLow = std::numeric_limits<int>::min();
};

RoundSteps stepsRounded(const PointValues& points, bool up) {
    RoundSteps steps;
    for (std::size_t r = 0; r < points.size(); ++r) {
        const double whole = up ? std::ceil(points[r]) : std::floor(points[r]);
        // The value is clamped before the int conversion so that a huge value stays defined. half
        // is never set, so these are whole-number steps.
        steps[r] = {static_cast<int>(std::clamp(whole, -1e6, 1e6)), false};
    }
    return steps;
}

ReachBounds reachBounds(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                        const PointValues& points, const std::optional<RoundSteps>& steps) {
    ReachBounds bounds;
    bounds.ranges.resize(picks.size());
    bounds.exact = steps.has_value();
    if (steps) {
        // One ScoreReach is built and reused for every player.
        ScoreReach reach(tree, *steps);
        for (std::size_t p = 0; p < picks.size(); ++p) {
            bounds.ranges[p] = reach.of(picks[p]);
        }
    } else {
        // Without steps, two whole-step passes bound each player: every value rounded down for the
        // lowest score, and every value rounded up for the highest.
        ScoreReach down(tree, stepsRounded(points, false));
        ScoreReach up(tree, stepsRounded(points, true));
        for (std::size_t p = 0; p < picks.size(); ++p) {
            bounds.ranges[p] = {down.of(picks[p]).lowest, up.of(picks[p]).highest};
        }
    }
    for (const ScoreRange& range : bounds.ranges) {
        // bestLow is the largest of the lowest scores, which some player reaches in every outcome.
        // So any player whose highest is below it can never finish first.
        bounds.bestLow = std::max(bounds.bestLow, range.lowest);
    }
    return bounds;
}

// The players from the highest reachable score down, so that those still in the running
// share blocks and whole blocks of the others drop out early.
std::vector<std::size_t> orderByReach(const std::vector<ScoreRange>& ranges) {
    std::vector<std::size_t> order(ranges.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        order[p] = p;
    }
    // The sort is stable, so players with the same highest keep pool order.
    std::stable_sort(order.begin(), order.end(), [&ranges](std::size_t a, std::size_t b) {
        return ranges[a].highest > ranges[b].highest;
    });
    return order;
}

template <class T>
std::vector<T> inOrder(const std::vector<T>& items, const std::vector<std::size_t>& order) {
    std::vector<T> out(items.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Position k of the scorer is pool player order[k]; the same map later brings the figures
        // back to the rows.
        out[k] = items[order[k]];
    }
    return out;
}

// One player's figures added up over the threads' tallies.
template <class Points>
struct PlayerSum {
    double share = 0;
    double squares = 0;
    typename Points::Total highest = Points::kNobody;
};

// The first places every thread counted, added into the first tally's: whole numbers, so
// the sum does not depend on which thread looked at which outcome.
template <class Points>
const FirstPlaces& addUpFirstPlaces(std::vector<Tally<Points>>& tallies) {
    for (std::size_t t = 1; t < tallies.size(); ++t) {
        // This changes tallies[0], which must exist (there is at least one thread); the other
        // tallies' first places are added into it.
        tallies[0].firsts.add(tallies[t].firsts);
    }
    return tallies[0].firsts;
}

template <class Points>
PlayerSum<Points> sumOver(const FirstPlaces& firsts, const std::vector<Tally<Points>>& tallies,
                          std::size_t k) {
    PlayerSum<Points> sum;
    sum.share = firsts.share(k);
    sum.squares = firsts.squares(k);
    for (const Tally<Points>& tally : tallies) {
        // Each thread saw only its own outcomes, so the highest score is the maximum over all
        // tallies.
        sum.highest = std::max(sum.highest, tally.highest[k]);
    }
    return sum;
}

// Games looked at per player before a search for an outcome that puts the player first
// gives up, leaving the player not proven out.
constexpr std::uint64_t kWinSearchBudget = 1024;

// Whether each of `who` (the scorer's indices) is proven never to finish first, by a
// search of the outcomes; none when the scorer's totals do not prune.
template <class Points>
std::vector<bool> provenOut(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer,
                            const std::vector<int>& who, const StandingsOptions& options,
                            unsigned threads) {
    // char rather than bool, so that threads writing different players never write into the same
    // packed word of a vector<bool>.
    std::vector<char> out(who.size(), 0);
    // When the scorer does not prune, or there is no one to test, every player is left not proven
    // out.
    if (scorer.prunes() && !who.empty()) {
        const WinSearch<Points> search(tree, scorer);
        std::vector<Tally<Points>> scratch;
        for (unsigned t = 0; t < threads; ++t) {
            // One scratch tally per thread, so searches running at the same time share no state.
            scratch.emplace_back(static_cast<std::size_t>(scorer.padded()));
        }
        runJobs(who.size(), threads, false, options.cancel, {}, [&](unsigned t, std::size_t i) {
            // Only CannotWin marks a player out. A search that runs out of its budget leaves the
            // player in the running.
            out[i] = search.search(who[i], kWinSearchBudget, scratch[t], options.cancel) ==
                     WinVerdict::CannotWin;
        });
    }
    return {out.begin(), out.end()};
}

// The same with whole totals made for the search, when the walk added doubles.
std::vector<bool> provenOutWithSteps(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                                     const std::vector<int>& scores, const RoundSteps& steps,
                                     const PointValues& points, const std::vector<int>& who,
                                     const StandingsOptions& options, unsigned threads) {
    const SlotPoints slotPoints = slotPointsOf(points, steps);
    // Any half step needs a scorer that keeps parity with the totals; otherwise plain whole
    // numbers are enough.
    if (std::any_of(steps.begin(), steps.end(), [](RoundStep s) { return s.half; })) {
        const OutcomeScorer<ParityPoints> scorer(tree, picks, slotPoints, scores);
        return provenOut(tree, scorer, who, options, threads);
    }
    const OutcomeScorer<WholePoints> scorer(tree, picks, slotPoints, scores);
    return provenOut(tree, scorer, who, options, threads);
}

template <class Points>
void fillRow(const PlayerSum<Points>& sum, double lowest, const ScoreRange& range,
             const ReachBounds& bounds, bool provenOut, double counted, const Standings& standings,
             StandingsRow& row) {
    // counted is the number of outcomes walked or samples drawn.
    row.chance = sum.share / counted;
    // Exact reach gives the range directly; otherwise the highest and lowest totals seen in the
    // walk or the draw are used.
    if (bounds.exact) {
        row.maxPossible = range.highest;
        row.minPossible = range.lowest;
    } else {
        row.maxPossible = static_cast<int>(sum.highest);
        row.minPossible = static_cast<int>(lowest);
    }
    if (standings.exact) {
        row.winShare = sum.share;
        row.eliminated = sum.share == 0;
    } else {
        // When sampled, the share of draws is scaled to the outcome count. The standard error is
        // sqrt((E[x^2] - E[x]^2) / n), with the variance floored at 0 against rounding.
        row.winShare = row.chance * static_cast<double>(standings.outcomes);
        const double variance = std::max(0.0, sum.squares / counted - row.chance * row.chance);
        row.standardError = std::sqrt(variance / counted);
        // A player with no sampled win is marked out only when something proves it: the highest
        // score falls below bestLow, or the search proved the player out.
        row.eliminated = sum.share == 0 && (range.highest < bounds.bestLow || provenOut);
    }
}

// An undecided game with two known teams, for the rooting chances.
struct RootingGame {
    int depth = 0;
    int slot = 0;
    std::array<int, 2> candidate{};  // the teams' places among the game's candidates
    std::array<std::string, 2> teams;
};

std::vector<RootingGame> rootingGames(const OutcomeTree& tree) {
    std::vector<RootingGame> games;
    for (std::size_t d = 0; d < tree.undecided.size(); ++d) {
        const int slot = tree.undecided[d];
        // The game's two feeders are lowerFeederSlot(slot) and the slot after it. The game is kept
        // only when both feeders are decided, hold real teams and hold different teams.
        const int a = lowerFeederSlot(slot);
        const int teamA = tree.fixed[a];
        const int teamB = tree.fixed[a + 1];
        if (teamA < 0 || teamB < 0 || teamA == tree.emptyTeam || teamB == tree.emptyTeam ||
            teamA == teamB) {
            continue;
        }
        games.push_back({static_cast<int>(d),
                         slot,
                         {tree.positionOf(slot, teamA), tree.positionOf(slot, teamB)},
                         {tree.teams[teamA], tree.teams[teamB]}});
    }
    return games;
}

// Each game's swing from the players' rooting chances, and the games by swing.
void rankGames(const std::vector<RootingGame>& games, Standings& standings) {
    for (const StandingsRow& row : standings.rows) {
        // If any row does not hold one rooting entry per game, the swings are left unranked.
        if (row.rooting.size() != games.size()) {
            return;  // not computed
        }
    }
    for (std::size_t g = 0; g < games.size(); ++g) {
        double sum = 0;
        for (const StandingsRow& row : standings.rows) {
            // A player's part of the swing is the change in chance between the two results. The
            // sum is halved so that one player's loss and another's matching gain count once: 1 to
            // 0 for one player and 0 to 1 for another gives a swing of 1.
            sum += std::abs(row.rooting[g].chanceIf[0] - row.rooting[g].chanceIf[1]);
        }
        standings.gamesBySwing.push_back({games[g].slot, games[g].teams, sum / 2});
    }
    std::stable_sort(standings.gamesBySwing.begin(), standings.gamesBySwing.end(),
                     [](const GameSwing& a, const GameSwing& b) { return a.swing > b.swing; });
    if (!standings.gamesBySwing.empty()) {
        // After the stable sort, equal swings keep game order, so the earliest of the largest
        // swings is chosen.
        standings.mostImportantGame = standings.gamesBySwing.front();
    }
}

// The winners of the undecided games under an outcome given by its results.
std::array<int, kSlotCount> winnersOf(const OutcomeTree& tree, const std::vector<int>& path,
                                      const std::vector<int>& firstResult) {
    // The result starts from the fixed winners; only the undecided slots are replaced.
    std::array<int, kSlotCount> winner = tree.fixed;
    for (std::size_t d = 0; d < path.size(); ++d) {
        const int slot = tree.undecided[d];
        // path[d] is a result number. Subtracting the first result of depth d gives the index into
        // the slot's candidates.
        winner[slot] = tree.candidates[slot][static_cast<std::size_t>(path[d] - firstResult[d])];
    }
    return winner;
}

// The outcomes kept whole by the threads, in the order the walk enumerates them: each
// game the team of its lower feeder first.
template <class Points>
std::vector<Scenario> scenariosOf(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer,
                                  const std::vector<Tally<Points>>& tallies,
                                  const std::vector<std::size_t>& order,
                                  const std::vector<std::string>& names) {
    std::vector<int> firstResult;
    for (int d = 0; d < scorer.depth(); ++d) {
        firstResult.push_back(scorer.resultOf(d, 0));
    }
    std::vector<std::pair<std::vector<int>, Scenario>> keyed;
    for (const Tally<Points>& tally : tallies) {
        for (const KeptOutcome& kept : tally.kept) {
            const std::array<int, kSlotCount> winner = winnersOf(tree, kept.path, firstResult);
            std::vector<int> sides;
            Scenario scenario;
            for (const int slot : tree.undecided) {
                // The key is 0 when the lower feeder's team won. Sorting the keys in order then
                // puts the scenarios in the walk's order, whichever thread kept them.
                sides.push_back(winner[slot] == winner[lowerFeederSlot(slot)] ? 0 : 1);
                scenario.winners.push_back({slot, tree.teams[winner[slot]]});
            }
            std::vector<std::size_t> first;
            for (const int k : kept.first) {
                // Scorer indices are mapped back to pool indices and sorted, so the names are
                // listed in pool order.
                first.push_back(order[k]);
            }
            std::sort(first.begin(), first.end());
            for (const std::size_t p : first) {
                scenario.first.push_back(names[p]);
            }
            keyed.emplace_back(std::move(sides), std::move(scenario));
        }
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Scenario> out;
    for (auto& [key, scenario] : keyed) {
        out.push_back(std::move(scenario));
    }
    return out;
}

// The figures of the games' results for scorer's player k: the outcomes won, the needs
// and the rooting chances.
template <class Points>
void fillGameFigures(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer,
                     const FirstPlaces& firsts, const GameWins& games,
                     const std::vector<RootingGame>& rooting,
                     const std::array<std::vector<std::uint64_t>, kSlotCount>& outcomesWith,
                     std::size_t k, bool exact, StandingsRow& row) {
    row.winningOutcomes = firsts.outcomes(k);
    // Needs are only looked for when every outcome was walked and the player wins at least one.
    if (exact && row.winningOutcomes > 0) {
        for (int d = 0; d < scorer.depth(); ++d) {
            const int slot = tree.undecided[d];
            const std::vector<int>& candidates = tree.candidates[slot];
            if (candidates.size() < 2) {
                continue;
            }
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                const auto result =
                    static_cast<std::size_t>(scorer.resultOf(d, static_cast<int>(c)));
                // A candidate whose result appears in every one of the player's winning outcomes
                // is a result the player needs. The first such candidate is recorded and the
                // search for that game stops.
                if (candidates[c] != tree.emptyTeam &&
                    games.wins(k, result) == row.winningOutcomes) {
                    row.needs.push_back({slot, tree.teams[candidates[c]]});
                    break;
                }
            }
        }
    }
    row.rooting.reserve(rooting.size());
    for (const RootingGame& game : rooting) {
        Rooting chances{game.slot, game.teams, {}};
        for (int i = 0; i < 2; ++i) {
            const auto result =
                static_cast<std::size_t>(scorer.resultOf(game.depth, game.candidate[i]));
            const std::uint64_t outcomes =
                exact ? outcomesWith[game.slot][static_cast<std::size_t>(game.candidate[i])]
                      : games.outcomes(result);
            chances.chanceIf[i] =
                outcomes == 0 ? 0.0 : games.share(k, result) / static_cast<double>(outcomes);
        }
        row.rooting.push_back(std::move(chances));
    }
}

template <class Points>
void computeWith(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                 const PointValues& points, const std::optional<RoundSteps>& steps,
                 const std::vector<int>& scores, const ReachBounds& bounds,
                 const StandingsOptions& options, unsigned threads, Standings& standings) {
    constexpr bool kWhole = OutcomeScorer<Points>::kWhole;
    const std::vector<std::size_t> order = orderByReach(bounds.ranges);
    const std::vector<PickIds> orderedPicks = inOrder(picks, order);
    const std::vector<int> orderedScores = inOrder(scores, order);
    const OutcomeScorer<Points> scorer(
        tree, orderedPicks, slotPointsOf(points, kWhole ? steps : std::nullopt), orderedScores);
    std::vector<Tally<Points>> tallies;
    // Whole outcomes are kept only when every outcome is walked and there are few enough of them.
    const bool keepOutcomes = standings.exact && standings.outcomes <= kScenarioLimit;
    for (unsigned t = 0; t < threads; ++t) {
        tallies.emplace_back(static_cast<std::size_t>(scorer.padded()));
        // Each thread gets its own tally, sized to the scorer and set up before the walk or draw
        // starts.
        scorer.countGameResults(tallies.back(), standings.exact, keepOutcomes);
    }
    if (standings.exact) {
        walkEveryOutcome(tree, scorer, threads, options, tallies);
    } else {
        drawOutcomes(tree, scorer, threads, options, tallies);
    }
    if (cancelRequested(options.cancel)) {
        // A cancel leaves the rows holding only the current scores; finish then replaces the whole
        // standings.
        return;
    }
    const FirstPlaces& firsts = addUpFirstPlaces(tallies);
    for (std::size_t t = 1; t < tallies.size(); ++t) {
        tallies[0].games.add(tallies[t].games);
    }
    const std::vector<RootingGame> rooting = rootingGames(tree);
    std::array<std::vector<std::uint64_t>, kSlotCount> outcomesWith;
    if (standings.exact) {
        // Only the exact rooting chances need the per-team outcome counts.
        outcomesWith = outcomesWithEachTeam(tree);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        fillGameFigures(tree, scorer, firsts, tallies[0].games, rooting, outcomesWith, k,
                        standings.exact, standings.rows[order[k]]);
    }
    if (keepOutcomes) {
        std::vector<std::string> names;
        // The names are in pool order because the rows are; scenariosOf maps scorer indices back
        // through order.
        for (const StandingsRow& row : standings.rows) {
            names.push_back(row.name);
        }
        standings.scenarios = scenariosOf(tree, scorer, tallies, order, names);
    }
    std::vector<PlayerSum<Points>> sums;
    std::vector<int> unproven;  // simulated without a win drawn, not certainly out
    for (std::size_t k = 0; k < order.size(); ++k) {
        sums.push_back(sumOver(firsts, tallies, k));
        // Only sampled runs with steps test players for proof. In an exact run, a share of 0
        // already means out, and players whose highest is below bestLow are out by that bound
        // alone.
        if (!standings.exact && steps && sums[k].share == 0 &&
            bounds.ranges[order[k]].highest >= bounds.bestLow) {
            unproven.push_back(static_cast<int>(k));
        }
    }
    std::vector<bool> out;
    // A whole-number scorer runs the search itself. A double scorer with steps gets a whole one
    // built for the search. Without steps, no player is proven out.
    if constexpr (kWhole) {
        out = provenOut(tree, scorer, unproven, options, threads);
    } else if (steps) {
        out = provenOutWithSteps(tree, orderedPicks, orderedScores, *steps, points, unproven,
                                 options, threads);
    }
    if (cancelRequested(options.cancel)) {
        return;
    }
    std::vector<bool> proven(order.size(), false);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // unproven[i] is the scorer index that out[i] belongs to.
        proven[unproven[i]] = out[i];
    }
    const double counted =
        static_cast<double>(standings.exact ? standings.outcomes : options.samples);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t p = order[k];
        auto lowest = std::numeric_limits<typename Points::Total>::max();
        for (const Tally<Points>& tally : tallies) {
            // The lowest total seen is taken over all threads.
            lowest = std::min(lowest, tally.lowest[k]);
        }
        fillRow(sums[k], static_cast<double>(lowest), bounds.ranges[p], bounds, proven[k], counted,
                standings, standings.rows[p]);
    }
}

unsigned threadsToUse(const StandingsOptions& options) {
    if (options.threads != 0) {
        return options.threads;
    }
    // hardware_concurrency may report 0, so at least one thread is used.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The last progress report, or the error of a cancel made up to it.
void finish(const StandingsOptions& options, Standings& standings) {
    if (!cancelRequested(options.cancel) && options.progress) {
        // Progress reaches 1.0 only when nothing was cancelled and a callback is set.
        options.progress(1.0);
    }
    // A cancel made up to the last report, even one made while it ran, gives nothing:
    // the helper thread may have done every job before the calling thread reported any.
    if (cancelRequested(options.cancel)) {
        standings = Standings{};
        standings.error = std::make_error_code(std::errc::operation_canceled);
    }
}

}  // namespace

Standings computeStandings(const BracketSlots& results, const PoolPicks& pool,
                           const PointValues& points, const StandingsOptions& options) {
    Standings standings;
    const OutcomeTree tree = buildOutcomeTree(results);
    standings.outcomes = tree.outcomes();
    // The run is exact when the outcome count is within exactLimit, and then samples is reported
    // as 0.
    standings.exact = standings.outcomes <= options.exactLimit;
    standings.samples = standings.exact ? 0 : options.samples;

    if (!pointsAreNumbers(points, standings)) {
        return standings;
    }
    const std::optional<RoundSteps> steps = roundSteps(points);
    // This depends only on the points and is checked before any bracket is scored, so too large a
    // setting fails with value_too_large whatever the picks.
    if (!runningTotalsFit(points, steps)) {
        standings.error = std::make_error_code(std::errc::value_too_large);
        return standings;
    }
    std::vector<int> scores;
    if (!scoreAsTheyStand(results, pool, points, scores, standings)) {
        return standings;
    }
    // The pick counts are filled even for an empty pool, before the engine runs.
    standings.champions = championPicks(pool);
    standings.finalFour = finalFourPicks(pool);

    if (!pool.players.empty()) {
        const unsigned threads = threadsToUse(options);
        const auto picks = pickIds(tree, pool);
        const ReachBounds bounds = reachBounds(tree, picks, points, steps);
        const bool halves =
            steps && std::any_of(steps->begin(), steps->end(), [](RoundStep s) { return s.half; });
        const bool fractional =
            std::any_of(points.begin(), points.end(), [](double v) { return v != std::floor(v); });
        // Doubles are added when the points have no steps, or when some value is fractional and
        // whole totals are not asked for. Otherwise a half step calls for ParityPoints, and no
        // half step for WholePoints. For example, 2.25 has the step 2 with no half, so with
        // wholeTotals set it runs with WholePoints.
        if (!steps || (fractional && !options.wholeTotals)) {
            computeWith<AnyPoints>(tree, picks, points, steps, scores, bounds, options, threads,
                                   standings);
        } else if (halves) {
            computeWith<ParityPoints>(tree, picks, points, steps, scores, bounds, options, threads,
                                      standings);
        } else {
            computeWith<WholePoints>(tree, picks, points, steps, scores, bounds, options, threads,
                                     standings);
        }
    }
    if (!cancelRequested(options.cancel)) {
        // The games are rebuilt from the tree and ranked only after every row's rooting chances
        // are filled.
        rankGames(rootingGames(tree), standings);
    }
    finish(options, standings);
    return standings;
}

std::uint64_t countOutcomes(const BracketSlots& results) {
    return buildOutcomeTree(results).outcomes();
}

Standings computeStandings(const BracketSlots& results, const std::vector<StandingsPlayer>& players,
                           const PointValues& points, const StandingsOptions& options) {
    // The players' names get a team table of their own, built from these results.
    return computeStandings(results, teamPicksOf(results, players), points, options);
}

std::vector<PickCount> championPicks(const PoolPicks& pool) {
    return countPicks(pool, kChampionSlot, kChampionSlot);
}

std::vector<PickCount> finalFourPicks(const PoolPicks& pool) {
    return countPicks(pool, kFinalFourRound.firstSlot, kFinalFourRound.lastSlot());
}

std::vector<PickCount> championPicks(const std::vector<StandingsPlayer>& players) {
    // With no results, only the counted slots keep names, and only those are read here.
    return championPicks(teamPicksOf(BracketSlots{}, players));
}

std::vector<PickCount> finalFourPicks(const std::vector<StandingsPlayer>& players) {
    return finalFourPicks(teamPicksOf(BracketSlots{}, players));
}

std::vector<std::size_t> standingsOrder(const Standings& standings) {
    std::vector<std::size_t> order(standings.rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto& rows = standings.rows;
    // Rows are ordered by winShare first, then by current score, then by highest possible. The
    // sort is stable, so full ties keep pool order.
    std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
        const StandingsRow& x = rows[a];
        const StandingsRow& y = rows[b];
        if (x.winShare != y.winShare) {
            return x.winShare > y.winShare;
        }
        if (x.score != y.score) {
            return x.score > y.score;
        }
        return x.maxPossible > y.maxPossible;
    });
    return order;
}

}  // namespace pelmora
