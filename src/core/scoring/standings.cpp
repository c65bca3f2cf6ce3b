#include "core/scoring/standings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "core/bracket/pick_rounds.h"
#include "core/scoring/exact_walk.h"
#include "core/scoring/outcome_draw.h"
#include "core/scoring/outcome_scorer.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/pick_reach.h"
#include "core/scoring/standings_jobs.h"
#include "core/scoring/standings_totals.h"

namespace pelmora {

namespace {

using namespace standings_engine;

constexpr int kMaxTotal = std::numeric_limits<std::int16_t>::max();
constexpr int kPickSlots = kSlotCount - kFirstRoundSlots;

// The points of each pick slot; false (with the error set) when a value is not a number
// or a running total could leave the range scoreBracket allows.
bool fillSlotPoints(const PointValues& points, SlotPoints& slotPoints, bool& whole,
                    Standings& standings) {
    whole = true;
    double bound = 0;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const double value = points[roundOfSlot(s)];
        if (!std::isfinite(value)) {
            standings.error = std::make_error_code(std::errc::invalid_argument);
            return false;
        }
        slotPoints[s] = value;
        whole = whole && value == std::floor(value);
        bound += std::fabs(value);
    }
    if (!whole) {
        bound += 0.5 * kPickSlots;  // each addition may round up by a half
    }
    // No running total of any outcome can leave the range scoreBracket allows.
    if (bound > kMaxTotal) {
        standings.error = std::make_error_code(std::errc::value_too_large);
        return false;
    }
    return true;
}

// Every player's score as the results stand, into the rows; false (with the error set and
// no rows) when one cannot be scored.
bool scoreAsTheyStand(const BracketSlots& results, const PoolPicks& pool, const PointValues& points,
                      std::vector<int>& scores, Standings& standings) {
    standings.rows.resize(pool.players.size());
    scores.resize(pool.players.size());
    BracketViews picks;  // a name the results do not hold scores as no pick: never correct
    for (std::size_t p = 0; p < pool.players.size(); ++p) {
        const PlayerPicks& player = pool.players[p];
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            picks[s] = pool.pick(player, s);
        }
        const ScoreResult score = scoreBracket(picks, results, points);
        if (score.error) {
            standings.error = score.error;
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
    std::sort(out.begin(), out.end(),
              [](const PickCount& a, const PickCount& b) { return a.team < b.team; });
    std::stable_sort(out.begin(), out.end(),
                     [](const PickCount& a, const PickCount& b) { return a.count > b.count; });
    return out;
}

// Players by name, with a table of their own.
PoolPicks teamPicksOf(const BracketSlots& results, const std::vector<StandingsPlayer>& players) {
    PoolPicks pool(results);
    pool.players.reserve(players.size());
    for (const StandingsPlayer& player : players) {
        pool.add(player.name, player.picks);
    }
    return pool;
}

// The highest score each player can reach, and the highest score some player surely
// reaches in every outcome. Whole points add up exactly; otherwise each addition may round
// by a half, which these bounds allow for.
struct ReachBounds {
    std::vector<double> highs;
    double bestLow = -std::numeric_limits<double>::infinity();
};

ReachBounds reachBounds(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                        const SlotPoints& slotPoints, const std::vector<int>& scores, bool whole) {
    ReachBounds bounds;
    bounds.highs.resize(picks.size());
    std::vector<double> scratch;
    const double slack = whole ? 0 : kPickSlots;
    for (std::size_t p = 0; p < picks.size(); ++p) {
        bounds.highs[p] =
            scores[p] + reachableGain(tree, picks[p], slotPoints, Reach::Highest, scratch) + slack;
        bounds.bestLow = std::max(
            bounds.bestLow,
            scores[p] + reachableGain(tree, picks[p], slotPoints, Reach::Lowest, scratch) - slack);
    }
    return bounds;
}

// The players from the highest reachable score down, so that those still in the running
// share blocks and whole blocks of the others drop out early.
std::vector<std::size_t> orderByReach(const std::vector<double>& highs) {
    std::vector<std::size_t> order(highs.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        order[p] = p;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&highs](std::size_t a, std::size_t b) { return highs[a] > highs[b]; });
    return order;
}

template <class T>
std::vector<T> inOrder(const std::vector<T>& items, const std::vector<std::size_t>& order) {
    std::vector<T> out(items.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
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
        sum.highest = std::max(sum.highest, tally.highest[k]);
    }
    return sum;
}

template <class Points>
void fillRow(const PlayerSum<Points>& sum, double high, double bestLow, double counted,
             const Standings& standings, StandingsRow& row) {
    row.chance = sum.share / counted;
    if (OutcomeScorer<Points>::kWhole) {
        row.maxPossible = static_cast<int>(high);
    } else {
        row.maxPossible = static_cast<int>(sum.highest);
    }
    if (standings.exact) {
        row.winShare = sum.share;
        row.eliminated = sum.share == 0;
    } else {
        row.winShare = row.chance * static_cast<double>(standings.outcomes);
        const double variance = std::max(0.0, sum.squares / counted - row.chance * row.chance);
        row.standardError = std::sqrt(variance / counted);
        row.eliminated = sum.share == 0 && high < bestLow;
    }
}

template <class Points>
void computeWith(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                 const SlotPoints& slotPoints, const std::vector<int>& scores,
                 const StandingsOptions& options, unsigned threads, Standings& standings) {
    const ReachBounds bounds =
        reachBounds(tree, picks, slotPoints, scores, OutcomeScorer<Points>::kWhole);
    const std::vector<std::size_t> order = orderByReach(bounds.highs);
    const OutcomeScorer<Points> scorer(tree, inOrder(picks, order), slotPoints,
                                       inOrder(scores, order));
    std::vector<Tally<Points>> tallies;
    for (unsigned t = 0; t < threads; ++t) {
        tallies.emplace_back(static_cast<std::size_t>(scorer.padded()));
    }
    if (standings.exact) {
        walkEveryOutcome(tree, scorer, threads, options, tallies);
    } else {
        drawOutcomes(tree, scorer, threads, options, tallies);
    }
    if (cancelRequested(options.cancel)) {
        return;
    }
    const double counted =
        static_cast<double>(standings.exact ? standings.outcomes : options.samples);
    const FirstPlaces& firsts = addUpFirstPlaces(tallies);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t p = order[k];
        fillRow(sumOver(firsts, tallies, k), bounds.highs[p], bounds.bestLow, counted, standings,
                standings.rows[p]);
    }
}

unsigned threadsToUse(const StandingsOptions& options) {
    if (options.threads != 0) {
        return options.threads;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// The last progress report, or the error of a cancel made up to it.
void finish(const StandingsOptions& options, Standings& standings) {
    if (!cancelRequested(options.cancel) && options.progress) {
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
    standings.exact = standings.outcomes <= options.exactLimit;
    standings.samples = standings.exact ? 0 : options.samples;

    SlotPoints slotPoints{};
    bool whole = true;
    std::vector<int> scores;
    if (!fillSlotPoints(points, slotPoints, whole, standings) ||
        !scoreAsTheyStand(results, pool, points, scores, standings)) {
        return standings;
    }
    standings.champions = championPicks(pool);
    standings.finalFour = finalFourPicks(pool);

    if (!pool.players.empty()) {
        const unsigned threads = threadsToUse(options);
        const auto picks = pickIds(tree, pool);
        if (whole) {
            computeWith<WholePoints>(tree, picks, slotPoints, scores, options, threads, standings);
        } else {
            computeWith<AnyPoints>(tree, picks, slotPoints, scores, options, threads, standings);
        }
    }
    finish(options, standings);
    return standings;
}

std::uint64_t countOutcomes(const BracketSlots& results) {
    return buildOutcomeTree(results).outcomes();
}

Standings computeStandings(const BracketSlots& results, const std::vector<StandingsPlayer>& players,
                           const PointValues& points, const StandingsOptions& options) {
    return computeStandings(results, teamPicksOf(results, players), points, options);
}

std::vector<PickCount> championPicks(const PoolPicks& pool) {
    return countPicks(pool, kChampionSlot, kChampionSlot);
}

std::vector<PickCount> finalFourPicks(const PoolPicks& pool) {
    return countPicks(pool, kFinalFourRound.firstSlot, kFinalFourRound.lastSlot());
}

std::vector<PickCount> championPicks(const std::vector<StandingsPlayer>& players) {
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
