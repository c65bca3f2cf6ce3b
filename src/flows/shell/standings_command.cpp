#include "flows/shell/standings_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "flows/scoring/standings_flow.h"
#include "flows/shell/pool_place.h"

namespace pelmora {

namespace {

// The shortest text that reads back as the same double.
std::string jsonNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A chance as the window shows it: percent with one decimal, "< 0.1 %" where above 0 (or
// where it may be, `mayBeAboveZero`).
std::string percent(double chance, bool mayBeAboveZero = false) {
    if ((chance > 0 || mayBeAboveZero) && chance < 0.0005) {
        return "< 0.1 %";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", chance * 100);
    return buffer;
}

std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void appendPicks(std::string& out, const char* heading, const std::vector<PickCount>& picks) {
    out += heading;
    out += picks.empty() ? " none\n" : "\n";
    for (const PickCount& pick : picks) {
        out += padLeft(std::to_string(pick.count), 7) + "  " + pick.team + "\n";
    }
}

void appendPickObject(std::string& out, const std::vector<PickCount>& picks) {
    out += '{';
    for (std::size_t i = 0; i < picks.size(); ++i) {
        out += (i == 0 ? "" : ", ") + jsonString(picks[i].team) + ": " +
               std::to_string(picks[i].count);
    }
    out += '}';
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
    out += "Rank  Score    Max    Min   Chance" + std::string(simulated ? "  Std. error" : "") +
           "  Eliminated  Player\n";
    const std::vector<std::size_t> order = standingsOrder(standings);
    std::size_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StandingsRow& row = standings.rows[order[i]];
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
    }
    out += "\n";
    appendPicks(out, "Champion picks:", standings.champions);
    appendPicks(out, "Final Four picks:", standings.finalFour);
    return out;
}

std::string standingsJson(const Standings& standings) {
    std::string out = "{\"outcomes\": " + std::to_string(standings.outcomes) +
                      ", \"exact\": " + (standings.exact ? "true" : "false");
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
        out += std::string(", \"eliminated\": ") + (row.eliminated ? "true" : "false") + "}";
    }
    out += "], \"champions\": ";
    appendPickObject(out, standings.champions);
    out += ", \"finalFour\": ";
    appendPickObject(out, standings.finalFour);
    out += "}\n";
    return out;
}

Outcome<void> runStandingsCommand(Prompter& prompter, const std::string& poolDir, bool json,
                                  std::ostream& out) {
    const std::string dir = placeOf(poolDir).pool;
    const auto pool = loadStandingsPool(prompter, dir);
    if (!pool) {
        return pool.error();
    }
    const Standings standings = computeStandings(pool->results, pool->picks, pool->points);
    if (standings.error) {
        ShownError shown{standingsErrorMessage(standings.error)};
        if (standings.error == std::errc::value_too_large) {
            shown.path = dir + kSepStr + kSettingsFile;
            shown.problem =
                "the points could make a final score beyond the scores a bracket can have "
                "(-32768 to 32767)";
        }
        return shown;
    }
    out << (json ? standingsJson(standings) : standingsTable(standings)) << std::flush;
    return {};
}

}  // namespace pelmora
