/*
 * Builds the What if world and writes the standings as plain text. The user's fixed winners are
 * kept as a list of GameResult. standing sets them into a copy of the results in slot order and
 * keeps only those whose team has reached the game. withWhatIf, whatIfGames and fixWinner all pass
 * through it, so they apply the same rule. playerScenarioText and gamesText turn a Standings into
 * the window's lines, with chances written as exact percentages.
 */
#include "flows/scoring/what_if.h"

#include <algorithm>

#include "core/bracket/assumed_winner.h"
#include "core/bracket/picks_table.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/standings_page.h"

namespace pelmora {

namespace {

// True when `team` stands in one of the two slots that feed `slot` in `world`: it has won
// (or been fixed to win) its game before.
bool canWin(const BracketSlots& world, int slot, const std::string& team) {
    // The feeders of slot s are 2 * (s - kFirstRoundSlots) and the next one: slot kFirstRoundSlots
    // is fed by 0 and 1, the slot after it by 2 and 3. Callers keep slot at or above
    // kFirstRoundSlots.
    const int lower = 2 * (slot - kFirstRoundSlots);
    return world[lower] == team || world[lower + 1] == team;
}

// The winners of `whatIf` that can stand, set into `world` one after the other by slot: a
// winner stands where its team has won its game before, so that the world never has a
// team win a game it may lose on the way.
std::vector<GameResult> standing(BracketSlots& world, const std::vector<GameResult>& whatIf) {
    // Sorted by slot, each winner is checked against the world as earlier entries left it. For two
    // entries with one slot, the stable sort keeps the first ahead, and the second finds its game
    // filled and is dropped.
    std::vector<GameResult> sorted = whatIf;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GameResult& a, const GameResult& b) { return a.slot < b.slot; });
    std::vector<GameResult> kept;
    for (GameResult& result : sorted) {
        // First-round slots, out-of-range slots and games with a result are not open, so their
        // entries are dropped, as are empty teams.
        const bool open = result.slot >= kFirstRoundSlots && result.slot < kSlotCount &&
                          world[result.slot].empty();
        if (open && !result.team.empty() && canWin(world, result.slot, result.team)) {
            world[result.slot] = result.team;
            kept.push_back(std::move(result));
        }
    }
    return kept;
}

// A chance as the table shows an exact one.
std::string percent(double chance) {
    return chanceText(chance, 0.0, true);
}

}  // namespace

BracketSlots withWhatIf(BracketSlots results, const std::vector<GameResult>& whatIf) {
    (void)standing(results, whatIf);
    return results;
}

std::vector<WhatIfGame> whatIfGames(const BracketSlots& results,
                                    const std::vector<GameResult>& whatIf) {
    const BracketSlots world = withWhatIf(results, whatIf);
    std::vector<WhatIfGame> games;
    for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
        if (!results[slot].empty()) {
            continue;
        }
        // The game is cleared in a copy so its teams are all that can reach it, not just the fixed
        // winner; chosen stays empty where no fixed winner stood.
        BracketSlots open = world;
        open[slot].clear();
        games.push_back({slot, gameLabel(slot), teamsThatCanReach(open, slot), world[slot]});
    }
    return games;
}

std::vector<GameResult> fixWinner(const BracketSlots& results, std::vector<GameResult> whatIf,
                                  int slot, const std::string& team) {
    std::erase_if(whatIf, [slot](const GameResult& r) { return r.slot == slot; });
    if (!team.empty()) {
        // The team wins every open game on its way up to this one.
        const auto first = std::find(results.begin(), results.begin() + kFirstRoundSlots, team);
        std::vector<int> way;
        for (int s = first == results.begin() + kFirstRoundSlots
                         ? kSlotCount
                         : parentSlot(static_cast<int>(first - results.begin()));
             s <= slot; s = parentSlot(s)) {
            way.push_back(s);
        }
        // Applied only when the walk from the team's first game lands exactly on slot, that is
        // when the team can reach it; otherwise only the old entry for slot is gone.
        if (!way.empty() && way.back() == slot) {
            for (const int s : way) {
                // Played games are skipped; each open one replaces any winner fixed for it before.
                if (results[s].empty()) {
                    std::erase_if(whatIf, [s](const GameResult& r) { return r.slot == s; });
                    whatIf.push_back({s, team});
                }
            }
        }
    }
    // standing drops winners that no longer hold, such as those a newly opened game's former
    // winner was fixed to win later, and returns the rest by slot.
    BracketSlots world = results;
    return standing(world, whatIf);
}

std::string playerScenarioText(const Standings& standings, std::size_t index) {
    const StandingsRow& row = standings.rows.at(index);
    std::string text = row.name + "\n";
    if (row.eliminated) {
        text += "Cannot finish first any more.\n";
    } else if (standings.exact) {
        text += "Finishes first in " + std::to_string(row.winningOutcomes) + " of " +
                std::to_string(standings.outcomes) + " outcomes.\n";
        if (!row.needs.empty()) {
            text += "Needs " + needsText(row.needs) + ".\n";
        }
    }
    if (!row.rooting.empty()) {
        text += "Root for:\n";
    }
    for (const Rooting& rooting : row.rooting) {
        const int pick = rootFor(rooting);
        const double chance = rooting.chanceIf[pick];
        const double other = rooting.chanceIf[1 - pick];
        text += "  " + gameLabel(rooting.slot) + ": ";
        // Equal chances either way read as either team; pick and 1 - pick index the two teams and
        // their chances.
        if (chance == other) {
            text += "either team, " + percent(chance) + " either way\n";
        } else {
            text += rooting.teams[pick] + ", " + percent(chance) + " if it wins, " +
                    percent(other) + " if " + rooting.teams[1 - pick] + " does\n";
        }
    }
    return text;
}

std::string gamesText(const Standings& standings) {
    std::string text;
    if (!standings.gamesBySwing.empty()) {
        text += "The games that move the chances most:\n";
    }
    for (const GameSwing& game : standings.gamesBySwing) {
        text += "  " + gameLabel(game.slot) + ": " + game.teams[0] + " v " + game.teams[1] +
                ", swing " + percent(game.swing) + "\n";
    }
    if (!standings.scenarios.empty()) {
        text += "Every outcome and who finishes first:\n";
    }
    for (const Scenario& scenario : standings.scenarios) {
        std::string winners;
        for (const GameResult& result : scenario.winners) {
            winners += (winners.empty() ? "" : ", ") + result.team;
        }
        std::string first;
        for (const std::string& name : scenario.first) {
            first += (first.empty() ? "" : ", ") + name;
        }
        text += "  " + winners + ": " + first + "\n";
    }
    return text;
}

namespace standings {

void chooseWinner(Context& ctx, int slot, const std::string& team) {
    StandingsState& view = ctx.state.standings;
    // Nothing can be fixed before a computation has read the results.
    if (!view.results) {
        return;
    }
    const std::string pool = getcurPath(ctx.state);
    // Winners fixed for another pool are thrown away before this one is added.
    if (view.whatIfPool != pool) {
        view.whatIf.clear();
        view.whatIfPool = pool;
    }
    view.whatIf = fixWinner(*view.results, view.whatIf, slot, team);
    ++view.requests;
}

void resetWhatIf(Context& ctx) {
    ctx.state.standings.whatIf.clear();
    ++ctx.state.standings.requests;
}

}  // namespace standings

}  // namespace pelmora
