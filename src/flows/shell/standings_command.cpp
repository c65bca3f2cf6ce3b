/*
 * Runs the standings command without a window and renders the result as a plain table or as JSON.
 * runStandingsCommand loads the pool, applies any assumed winners to the loaded results, computes
 * the standings, and writes one rendering to the stream. Both renderers walk the rows in
 * standingsOrder, so the table and the JSON list players in the same order. The helpers in the
 * anonymous namespace format numbers, percentages, padding, pick counts and each player's game
 * figures. Failures come back as ShownError values, and nothing is written to the stream for them.
 */
#include "flows/shell/standings_command.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "core/bracket/assumed_winner.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "flows/scoring/standings_flow.h"
#include "flows/scoring/standings_page.h"
#include "flows/shell/pool_place.h"

namespace pelmora {

namespace {

// The shortest text that reads back as the same double.
std::string jsonNumber(double value) {
    char buffer[32];
    // With no format given, to_chars writes the shortest form that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A chance as the window shows it: percent with one decimal, "< 0.1 %" where above 0 (or
// where it may be, `mayBeAboveZero`).
std::string percent(double chance, bool mayBeAboveZero = false) {
    // Below 0.0005, "%.1f" of the percentage would print "0.0". For example, 0.0004 would show
    // "0.0 %" but is shown as "< 0.1 %". With mayBeAboveZero, an exact 0 is also shown that way.
    if ((chance > 0 || mayBeAboveZero) && chance < 0.0005) {
        return "< 0.1 %";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", chance * 100);
    return buffer;
}

std::string padLeft(const std::string& text, std::size_t width) {
    // Text wider than the column is kept whole, so the columns shift rather than the text being
    // cut.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void appendPicks(std::string& out, const char* heading, const std::vector<PickCount>& picks) {
    out += heading;
    // An empty list puts " none" on the heading's own line.
    out += picks.empty() ? " none\n" : "\n";
    for (const PickCount& pick : picks) {
        out += padLeft(std::to_string(pick.count), 7) + "  " + pick.team + "\n";
    }
}

void appendPickObject(std::string& out, const std::vector<PickCount>& picks) {
    // Team names become the object's keys, and each count becomes its number.
    out += '{';
    for (std::size_t i = 0; i < picks.size(); ++i) {
        out += (i == 0 ? "" : ", ") + jsonString(picks[i].team) + ": " +
               std::to_string(picks[i].count);
    }
    out += '}';
}

std::string gameText(int slot, const std::array<std::string, 2>& teams) {
    return teams[0] + " v " + teams[1] + " (slot " + std::to_string(slot) + ")";
}

void appendNeedsLine(std::string& out, const StandingsRow& row) {
    // The 38 spaces indent the line under the player's row.
    out += std::string(38, ' ');
    out += row.needs.empty() ? std::string("needs no particular result")
                             : "needs " + needsText(row.needs);
    out += " (" + std::to_string(row.winningOutcomes) +
           (row.winningOutcomes == 1 ? " winning outcome)\n" : " winning outcomes)\n");
}

void appendTeamPair(std::string& out, const std::array<std::string, 2>& teams) {
    out += "[" + jsonString(teams[0]) + ", " + jsonString(teams[1]) + "]";
}

void appendGameFigures(std::string& out, const StandingsRow& row) {
    // The fields continue an object that the caller has already opened, hence the leading ", ".
    out += ", \"winningOutcomes\": " + std::to_string(row.winningOutcomes);
    out += ", \"needs\": [";
    for (std::size_t i = 0; i < row.needs.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::string("{\"game\": ") +
               std::to_string(row.needs[i].slot) + ", \"team\": " + jsonString(row.needs[i].team) +
               "}";
    }
    out += "], \"rooting\": [";
    for (std::size_t i = 0; i < row.rooting.size(); ++i) {
        const Rooting& game = row.rooting[i];
        out += (i == 0 ? "" : ", ") + std::string("{\"game\": ") + std::to_string(game.slot) +
               ", \"teams\": ";
        appendTeamPair(out, game.teams);
        out += ", \"chanceIf\": [" + jsonNumber(game.chanceIf[0]) + ", " +
               jsonNumber(game.chanceIf[1]) + "]}";
    }
    out += "]";
}

void appendScenarios(std::string& out, const std::vector<Scenario>& scenarios) {
    out += ", \"scenarios\": [";
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        out += i == 0 ? "{\"winners\": {" : ", {\"winners\": {";
        const Scenario& scenario = scenarios[i];
        for (std::size_t g = 0; g < scenario.winners.size(); ++g) {
            // JSON object keys must be strings, so each slot number is written quoted.
            out += (g == 0 ? "\"" : ", \"") + std::to_string(scenario.winners[g].slot) +
                   "\": " + jsonString(scenario.winners[g].team);
        }
        out += "}, \"first\": [";
        for (std::size_t p = 0; p < scenario.first.size(); ++p) {
            out += (p == 0 ? "" : ", ") + jsonString(scenario.first[p]);
        }
        out += "]}";
    }
    out += "]";
}

// The problem of a team that cannot be assumed to win.
std::string refusalText(AssumeRefusal refusal) {
    // Any refusal other than UnknownTeam is described as having no open game left.
    return refusal == AssumeRefusal::UnknownTeam ? "no team of the pool has this name"
                                                 : "has no open game left to win";
}

}  // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string standingsTable(const Standings& standings) {
    std::string out =
        std::to_string(standings.outcomes) +
        (standings.outcomes == 1 ? " outcome, " : " outcomes, ") +
        (standings.exact ? std::string("exact")
                         : "simulated (" + std::to_string(standings.samples) + " drawn)") +
        "\n";
    const bool simulated = !standings.exact;
    out += "Most important game: " +
           (standings.mostImportantGame
                ? gameText(standings.mostImportantGame->slot, standings.mostImportantGame->teams) +
                      ", swing " + percent(standings.mostImportantGame->swing)
                : std::string("none")) +
           "\n";
    out += "Rank  Score    Max    Min   Chance" + std::string(simulated ? "  Std. error" : "") +
           "  Eliminated  Player\n";
    const std::vector<std::size_t> order = standingsOrder(standings);
    std::size_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StandingsRow& row = standings.rows[order[i]];
        // Players share a rank when winShare, score and maxPossible all equal those of the row
        // before; the next different row takes its own position. For example, three players where
        // the first two tie get 1, 1 and 3. minPossible does not split ties.
        if (i == 0) {
            rank = 1;
        } else {
            const StandingsRow& before = standings.rows[order[i - 1]];
            if (row.winShare != before.winShare || row.score != before.score ||
                row.maxPossible != before.maxPossible) {
                rank = i + 1;
            }
        }
        out += padLeft(std::to_string(rank), 4) + padLeft(std::to_string(row.score), 7) +
               padLeft(std::to_string(row.maxPossible), 7) +
               padLeft(std::to_string(row.minPossible), 7) +
               padLeft(percent(row.chance, !row.eliminated), 9);
        if (simulated) {
            out += padLeft(percent(row.standardError), 12);
        }
        out += "  " + padRight(row.eliminated ? "eliminated" : "", 10) + "  " + row.name + "\n";
        // The "needs" line is added only for exact results and only for players still in the
        // running.
        if (standings.exact && !row.eliminated) {
            appendNeedsLine(out, row);
        }
    }
    out += "\n";
    appendPicks(out, "Champion picks:", standings.champions);
    appendPicks(out, "Final Four picks:", standings.finalFour);
    return out;
}

std::string standingsJson(const Standings& standings) {
    std::string out = "{\"outcomes\": " + std::to_string(standings.outcomes) +
                      ", \"exact\": " + (standings.exact ? "true" : "false");
    // The sample count and the standard errors appear only when the result was simulated.
    if (!standings.exact) {
        out += ", \"samples\": " + std::to_string(standings.samples);
    }
    out += ", \"players\": [";
    const std::vector<std::size_t> order = standingsOrder(standings);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StandingsRow& row = standings.rows[order[i]];
        out += (i == 0 ? "{" : ", {");
        out += "\"name\": " + jsonString(row.name);
        out += ", \"score\": " + std::to_string(row.score);
        out += ", \"maxPossible\": " + std::to_string(row.maxPossible);
        out += ", \"minPossible\": " + std::to_string(row.minPossible);
        out += ", \"winShare\": " + jsonNumber(row.winShare);
        out += ", \"chance\": " + jsonNumber(row.chance);
        if (!standings.exact) {
            out += ", \"standardError\": " + jsonNumber(row.standardError);
        }
        out += std::string(", \"eliminated\": ") + (row.eliminated ? "true" : "false");
        appendGameFigures(out, row);
        out += "}";
    }
    out += "], \"champions\": ";
    appendPickObject(out, standings.champions);
    out += ", \"finalFour\": ";
    appendPickObject(out, standings.finalFour);
    out += ", \"mostImportantGame\": ";
    if (const auto& game = standings.mostImportantGame) {
        out += "{\"game\": " + std::to_string(game->slot) + ", \"teams\": ";
        appendTeamPair(out, game->teams);
        out += ", \"swing\": " + jsonNumber(game->swing) + "}";
    } else {
        out += "null";
    }
    // Scenarios are listed only for exact results with no more than kScenarioLimit outcomes.
    if (standings.exact && standings.outcomes <= kScenarioLimit) {
        appendScenarios(out, standings.scenarios);
    }
    out += "}\n";
    return out;
}

Outcome<std::vector<GameResult>> assumeWinners(BracketSlots& results,
                                               const std::vector<std::string>& teams) {
    std::vector<GameResult> assumed;
    for (const std::string& team : teams) {
        // Each assumption is applied to results before the next team is tried, so later teams see
        // the earlier ones. The first refusal ends the loop with the earlier assumptions already
        // applied.
        const auto slot = assumeWinner(results, team);
        if (!slot) {
            return ShownError{team + ": " + refusalText(slot.error()), team,
                              refusalText(slot.error())};
        }
        // The slot is recorded together with the result it now holds.
        assumed.push_back({*slot, results[*slot]});
    }
    return assumed;
}

Outcome<void> runStandingsCommand(Prompter& prompter, const std::string& poolDir, bool json,
                                  const std::vector<std::string>& assumedWinners,
                                  std::ostream& out) {
    const std::string dir = placeOf(poolDir).pool;
    auto pool = loadStandingsPool(prompter, dir);
    if (!pool) {
        return pool.error();
    }
    const auto assumed = assumeWinners(pool->results, assumedWinners);
    if (!assumed) {
        return assumed.error();
    }
    const Standings standings = computeStandings(pool->results, pool->picks, pool->points);
    if (standings.error) {
        ShownError shown{standingsErrorMessage(standings.error)};
        if (standings.error == std::errc::value_too_large) {
            // Only this error points at the pool's settings file, because the points stored there
            // set the score range.
            shown.path = dir + kSepStr + kSettingsFile;
            shown.problem =
                "the points could make a final score beyond the scores a bracket can have "
                "(-32768 to 32767)";
        }
        return shown;
    }
    // The assumed winners are printed only with the table, so the JSON output stays a single
    // object.
    if (!json) {
        for (const GameResult& win : *assumed) {
            out << "Assumed: " << win.team << " " << roundWords(win.slot) << " (slot " << win.slot
                << ")\n";
        }
    }
    out << (json ? standingsJson(standings) : standingsTable(standings)) << std::flush;
    return {};
}

}  // namespace pelmora
