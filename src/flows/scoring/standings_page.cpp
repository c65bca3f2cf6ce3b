/*
 * Builds the standings page for one pool as a UTF-8 HTML string from a computed Standings value,
 * and writes it to a file through writeFileAtomic. The page is assembled line by line through a
 * small appender that adds CRLF after each line: a ranked table, bar charts of champion and Final
 * Four picks, the "Who to root for" tables and the "What each player needs" list. Every piece of
 * player, team or pool text goes through escapeHtmlText, which also swaps malformed UTF-8 for
 * U+FFFD. The chance and needs formatters are public so other reports can word results the same
 * way.
 */
#include "flows/scoring/standings_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "core/bracket/pick_rounds.h"
#include "core/bracket/picks_table.h"
#include "core/bracket/text_file.h"
#include "flows/scoring/standings_report.h"

namespace pelmora {

namespace {

const char* const kChampionColour = "#000080";
const char* const kFinalFourColour = "#ff8000";

// Formats with printf's "%.*f", so the value is rounded to `decimals` places: fixed(12.345, 1)
// gives "12.3".
std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8Length(std::string_view text) {
    // Reads byte 0 unchecked, so `text` must not be empty; escapeHtmlText only calls it while text
    // remains.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;   // bounds of the second byte, against overlong forms and
    unsigned char high = 0xBF;  // surrogates
    // Leads 0xC0 and 0xC1 would only start overlong two-byte forms, and leads above 0xF4 would go
    // past U+10FFFF, so both fall to the final else and return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 the second byte must be at least 0xA0, so three-byte forms start at U+0800;
        // after 0xED it must be at most 0x9F, which keeps out the surrogates U+D800 to U+DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 the second byte must be at least 0x90, so four-byte forms start at U+10000;
        // after 0xF4 it must be at most 0x8F, capping them at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid. For example, "\xE2\x82\xAC"
    // passes: lead 0xE2 gives length 3, 0x82 lies within 0x80 to 0xBF, and so does 0xAC, so the
    // result is 3.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// A bar of `count` where `most` has the full length: a table across its cell whose first
// cell, coloured, takes that share of it (a table's own width in percent is not honoured
// everywhere).
std::string barHtml(int count, int most, const char* colour) {
    // The share is computed in long long before it is clamped to 0 to 100. For example, count 3
    // and most 8 give 300 / 8 = 37 percent.
    const int percent =
        most > 0 ? static_cast<int>(std::clamp<long long>(100LL * count / most, 0, 100)) : 0;
    // A share that rounds down to 0, or a `most` of 0, draws no coloured cell at all, only a
    // blank.
    if (percent == 0) {
        return "&nbsp;";
    }
    std::string bar = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"" +
                      std::to_string(percent) + "%\" bgcolor=\"" + colour +
                      "\" height=\"12\">&nbsp;</td>";
    // At the full share the blank filler cell is left out, so the coloured cell fills the row.
    if (percent < 100) {
        bar += "<td width=\"" + std::to_string(100 - percent) + "%\">&nbsp;</td>";
    }
    return bar + "</tr></table>";
}

}  // namespace

namespace {

std::string chanceText(double chance, bool mayBeAboveZero, double standardError, bool exact,
                       std::string_view errorUnit) {
    const double percent = chance * 100.0;
    // A percentage under 0.05 would print as "0.0", so it shows as "< 0.1 %" when it is above zero
    // or may still be. An exact zero with mayBeAboveZero false prints "0.0 %".
    const bool belowShown = (percent > 0.0 || mayBeAboveZero) && percent < 0.05;
    std::string text = belowShown ? "< 0.1 %" : fixed(percent, 1) + " %";
    // Sampled results get the standard error in percent, to two places. For example, chance 0.25
    // and error 0.004 give "25.0 % ± 0.40" followed by errorUnit.
    if (!exact) {
        text += " \u00b1 " + fixed(standardError * 100.0, 2);
        text += errorUnit;
    }
    return text;
}

}  // namespace

std::string chanceText(double chance, double standardError, bool exact,
                       std::string_view errorUnit) {
    // Without a row, a chance of zero is never taken to be possibly above zero.
    return chanceText(chance, false, standardError, exact, errorUnit);
}

std::string chanceText(const StandingsRow& row, bool exact, std::string_view errorUnit) {
    // A player who is not eliminated may still win, so a sampled chance of 0 shows as "< 0.1 %"
    // rather than "0.0 %".
    return chanceText(row.chance, !row.eliminated, row.standardError, exact, errorUnit);
}

std::string outcomesText(const Standings& standings, const CountText& count) {
    // With no count formatter given, counts are written as plain decimal numbers.
    const auto written = [&count](std::uint64_t n) { return count ? count(n) : std::to_string(n); };
    const std::string outcomes =
        written(standings.outcomes) + (standings.outcomes == 1 ? " outcome, " : " outcomes, ");
    if (standings.exact) {
        return outcomes + "exact";
    }
    // Sampled standings read, for example, "1000 outcomes, 500 simulated".
    return outcomes + written(standings.samples) + " simulated";
}

// The wording depends only on the round that pickRoundOfSlot gives for the slot. Any other round
// falls back to naming the slot number.
std::string roundWords(int slot) {
    switch (pickRoundOfSlot(slot)) {
        case 0:
            return "in the round of 32";
        case 1:
            return "in the sweet 16";
        case 2:
            return "in the elite eight";
        case 3:
            return "in the final four";
        case 4:
            return "in the final";
        case 5:
            return "to win the championship";
        default:
            return "in slot " + std::to_string(slot);
    }
}

std::string needsText(const std::vector<GameResult>& needs) {
    // Sorting a copy from the highest slot down puts each team's furthest game first, and the
    // stable sort keeps equal slots in their given order.
    std::vector<GameResult> said(needs);
    std::stable_sort(said.begin(), said.end(),
                     [](const GameResult& a, const GameResult& b) { return a.slot > b.slot; });
    std::string text;
    for (std::size_t i = 0; i < said.size(); ++i) {
        // A team needed further on has won its earlier games by then.
        const bool implied =
            std::any_of(said.begin(), said.begin() + static_cast<long>(i),
                        [&](const GameResult& later) { return later.team == said[i].team; });
        // For example, needs {A at slot 5, B at slot 7, A at slot 60} are sorted to 60, 7, 5. A at
        // slot 5 is then skipped, which leaves "A <words for 60>; B <words for 7>".
        if (!implied) {
            text += (text.empty() ? "" : "; ") + said[i].team + " " + roundWords(said[i].slot);
        }
    }
    return text;
}

// The result is always valid UTF-8. Quotes are escaped as well, so the text can also go inside
// attribute values.
std::string escapeHtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t length = utf8Length(rest);
        if (length == 0) {
            // U+FFFD replaces a single bad byte, and the scan resumes at the next byte, so one
            // broken sequence can give several replacement characters.
            out += "\xEF\xBF\xBD";
            rest.remove_prefix(1);
            continue;
        }
        // Only one-byte sequences can match these cases, because lead bytes of longer sequences
        // are 0x80 or above.
        switch (rest[0]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    return out;
}

namespace {

using PageLine = std::function<void(std::initializer_list<std::string_view>)>;

// A game as a reader knows it: "Quarterfinals – game 8: T56 v T60".
std::string gameHtml(int slot, const std::array<std::string, 2>& teams) {
    return escapeHtmlText(gameLabel(slot)) + ": " + escapeHtmlText(teams[0]) + " v " +
           escapeHtmlText(teams[1]);
}

// "Who to root for": the games by swing, then for each player not eliminated, in the order
// of the standings, the team to root for in each game and the chances either way.
void appendRootingHtml(const PageLine& line, const Standings& standings) {
    line({"<h3>Who to root for</h3>"});
    // With no game left to swing, neither table is written.
    if (standings.gamesBySwing.empty()) {
        line({"<p>No game with two known teams is left.</p>"});
        return;
    }
    line({"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"});
    line({"<tr><th>Game</th><th>Swing</th></tr>"});
    for (const GameSwing& game : standings.gamesBySwing) {
        line({"<tr><td>", gameHtml(game.slot, game.teams), "</td><td align=\"right\">",
              fixed(game.swing * 100.0, 1), " %</td></tr>"});
    }
    line({"</table>"});
    const std::vector<RankedRow> ranked = rankedRows(standings);
    // The player table is skipped when every row is eliminated, which would leave it with only a
    // heading.
    if (std::all_of(standings.rows.begin(), standings.rows.end(),
                    [](const StandingsRow& row) { return row.eliminated; })) {
        return;
    }
    line({"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"});
    std::string heading = "<tr><th>Player</th>";
    for (const GameSwing& game : standings.gamesBySwing) {
        heading += "<th>" + gameHtml(game.slot, game.teams) + "</th>";
    }
    line({heading, "</tr>"});
    for (const RankedRow& place : ranked) {
        const StandingsRow& row = standings.rows[place.index];
        if (row.eliminated) {
            continue;
        }
        std::string cells = "<tr><td>" + escapeHtmlText(row.name) + "</td>";
        for (const GameSwing& game : standings.gamesBySwing) {
            const auto it = std::find_if(row.rooting.begin(), row.rooting.end(),
                                         [&game](const Rooting& r) { return r.slot == game.slot; });
            // A blank cell marks a game this player has no rooting entry for, or one whose two
            // results leave the chance unchanged.
            if (it == row.rooting.end() || it->chanceIf[0] == it->chanceIf[1]) {
                cells += "<td>&nbsp;</td>";
                continue;
            }
            // rootFor gives the index of the team to cheer. The chances are shown in exact form,
            // without an error term, so a zero prints as "0.0 %".
            const int team = rootFor(*it);
            cells +=
                "<td>" + escapeHtmlText(it->teams[team]) + " (" +
                escapeHtmlText(chanceText(it->chanceIf[team], false, 0.0, true, {})) + " against " +
                escapeHtmlText(chanceText(it->chanceIf[1 - team], false, 0.0, true, {})) + ")</td>";
        }
        line({cells, "</tr>"});
    }
    line({"</table>"});
}

// "What each player needs": per player not eliminated, the results needed and the
// winning outcomes; with few outcomes, each outcome and who is first in it.
void appendNeedsHtml(const PageLine& line, const Standings& standings) {
    line({"<h3>What each player needs</h3>"});
    line({"<ul>"});
    for (const RankedRow& place : rankedRows(standings)) {
        const StandingsRow& row = standings.rows[place.index];
        if (row.eliminated) {
            continue;
        }
        std::string text = "<li>" + escapeHtmlText(row.name) + ": ";
        // Sampled standings give only how many of the drawn outcomes the player wins. Exact ones
        // also spell out the needed results.
        if (!standings.exact) {
            text += "wins " + std::to_string(row.winningOutcomes) + " of the " +
                    std::to_string(standings.samples) + " outcomes drawn";
        } else {
            text += row.needs.empty() ? std::string("needs no particular result")
                                      : "needs " + escapeHtmlText(needsText(row.needs));
            text += "; wins in " + std::to_string(row.winningOutcomes) +
                    (row.winningOutcomes == 1 ? " outcome" : " outcomes") + " of " +
                    std::to_string(standings.outcomes);
        }
        line({text, "</li>"});
    }
    line({"</ul>"});
    // The scenario table takes its column headings from the first scenario's games, and the later
    // rows fill those columns in the same order.
    if (standings.scenarios.empty() || standings.scenarios.front().winners.empty()) {
        return;
    }
    line({"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"});
    std::string heading = "<tr>";
    for (const GameResult& game : standings.scenarios.front().winners) {
        heading += "<th>Slot " + std::to_string(game.slot) + "</th>";
    }
    line({heading, "<th>First</th></tr>"});
    for (const Scenario& scenario : standings.scenarios) {
        std::string cells = "<tr>";
        for (const GameResult& game : scenario.winners) {
            // A game whose winner is not set in this scenario gets a blank cell.
            cells += "<td>" + (game.team.empty() ? "&nbsp;" : escapeHtmlText(game.team)) + "</td>";
        }
        std::string first;
        for (const std::string& name : scenario.first) {
            first += (first.empty() ? "" : ", ") + escapeHtmlText(name);
        }
        line({cells, "<td>", first.empty() ? "&nbsp;" : first, "</td></tr>"});
    }
    line({"</table>"});
}

}  // namespace

std::string standingsPageHtml(const std::string& poolName, const Standings& standings) {
    std::string page;
    // Every page line ends in CRLF, whatever the platform.
    auto line = [&page](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) {
            page += part;
        }
        page += "\r\n";
    };
    // The pool name is escaped once and then used in both the title and the heading.
    const std::string pool = escapeHtmlText(poolName);
    line({"<!DOCTYPE html>"});
    line({"<html><head><meta charset=\"utf-8\"><title>Standings for ", pool, "</title></head>"});
    line({"<body>"});
    line({"<h2>Standings for ", pool, "</h2>"});
    line({"<p>", outcomesText(standings), "</p>"});
    line({"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"});
    line(
        {"<tr><th>Rank</th><th>Player</th><th>Score</th><th>Max Possible</th>"
         "<th>Chance to Win</th><th>Eliminated</th></tr>"});
    // Rows come in rankedRows order, and each one points back into standings.rows through its
    // index.
    for (const RankedRow& ranked : rankedRows(standings)) {
        const StandingsRow& row = standings.rows[ranked.index];
        line({"<tr><td align=\"right\">", std::to_string(ranked.rank), "</td><td>",
              escapeHtmlText(row.name), "</td><td align=\"right\">", std::to_string(row.score),
              "</td><td align=\"right\">", std::to_string(row.maxPossible),
              "</td><td align=\"right\">", escapeHtmlText(chanceText(row, standings.exact)),
              "</td><td>", row.eliminated ? "Yes" : "&nbsp;", "</td></tr>"});
    }
    line({"</table>"});

    auto section = [&](const char* title, const std::vector<PickCount>& picks, const char* colour) {
        line({"<h3>", title, "</h3>"});
        if (picks.empty()) {
            line({"<p>None.</p>"});
            return;
        }
        // Bar lengths are relative to the most-picked team in the section, so that team's bar is
        // full.
        int most = 0;
        for (const PickCount& pick : picks) {
            most = std::max(most, pick.count);
        }
        line({"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"});
        for (const PickCount& pick : picks) {
            line({"<tr><td width=\"30%\">", escapeHtmlText(pick.team), "</td><td width=\"60%\">",
                  barHtml(pick.count, most, colour), "</td><td align=\"right\">",
                  std::to_string(pick.count), "</td></tr>"});
        }
        line({"</table>"});
    };
    section("Champion picks", standings.champions, kChampionColour);
    section("Final Four picks", standings.finalFour, kFinalFourColour);
    appendRootingHtml(line, standings);
    appendNeedsHtml(line, standings);
    line({"</body></html>"});
    return page;
}

std::error_code writeStandingsPage(const std::string& path, const std::string& poolName,
                                   const Standings& standings) {
    // The whole page is built in memory before anything is written. The error code that
    // writeFileAtomic returns is passed back unchanged.
    return writeFileAtomic(path, standingsPageHtml(poolName, standings));
}

}  // namespace pelmora
