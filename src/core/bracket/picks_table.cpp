/*
 * Reads a table of picks from CSV bytes, checks it against the pool's initial bracket, and writes
 * such tables back out. readCsvRecords drops a byte order mark, converts bytes that are not UTF-8
 * from Windows-1252, and feeds libcsv one physical line at a time so that each record knows the
 * line it began on. readPicksTable then maps header columns to slots, indexes the initial teams by
 * folded name, and checks each row's name, width and picks. Picks are checked in increasing slot
 * order so that each game sees which teams its two feeder games sent up. The writing side builds
 * the header from gameLabel and quotes a cell only where it must.
 */
#include "core/bracket/picks_table.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>
#include <utility>

#include "core/bracket/cp1252.h"
#include "core/bracket/pick_rounds.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/slot_layout.h"

namespace pelmora {

namespace {

// Dropped from the front of the bytes when reading, and written at the start of every table.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The en dash as UTF-8 bytes; game labels contain it, and headingKey reads it as a hyphen.
constexpr std::string_view kEnDash = "\xE2\x80\x93";
// How many labels of the games without a pick a row's warning names.
constexpr std::size_t kMissingLabelsShown = 3;

// Only spaces and tabs are dropped, so a CR or other white space at either end stays in the text.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A team name folded for matching without regard to letter case, as Windows-1252 bytes
// (the only characters a team name can hold); nothing for a text that Windows-1252
// cannot hold, which then matches no team.
std::optional<std::string> foldedTeam(std::string_view text) {
    // Pure ASCII text is already Windows-1252 and needs no conversion.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string bytes = ascii ? std::string(text) : utf8ToCp1252(text);
    // A round trip that does not give the same text back means some character has no Windows-1252
    // byte.
    if (!ascii && cp1252ToUtf8(bytes) != text) {
        return std::nullopt;
    }
    for (char& c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Folds ASCII capitals and bytes 0xC0-0xDE, except 0xD7, to lower case by adding 0x20.
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
            c = static_cast<char>(u + 0x20);
        } else if (u == 0x8A || u == 0x8C || u == 0x8E) {  // Š Œ Ž
            // These three capitals sit 0x10 below their small forms in Windows-1252.
            c = static_cast<char>(u + 0x10);
        } else if (u == 0x9F) {  // Ÿ
            c = static_cast<char>(0xFF);
        }
    }
    return bytes;
}

// A column heading as it is matched: ASCII letters in lower case, an en dash as a hyphen,
// runs of blanks as one.
std::string headingKey(std::string_view text) {
    std::string key;
    text = trimmed(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The three bytes of an en dash become one hyphen, so "Round of 32 – game 1" and "round of
        // 32 - game 1" give the same key.
        if (text.substr(i, kEnDash.size()) == kEnDash) {
            key += '-';
            // Skips the dash's remaining bytes, less the one that the loop's ++i skips.
            i += kEnDash.size() - 1;
            continue;
        }
        char c = text[i];
        if (c == '\t') {
            c = ' ';
        }
        // The text is trimmed first, so the key never begins with a blank, and a run of blanks or
        // tabs inside it becomes one space.
        if (c == ' ' && !key.empty() && key.back() == ' ') {
            continue;
        }
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// State shared by the libcsv callbacks: the records kept so far, the record being built, and
// whether a non-blank line has begun that record and set its line number.
struct Collector {
    CsvRecords out;
    CsvRecord current;
    bool inRecord = false;
};

// Called by libcsv for each field; copies its bytes, since the buffer is libcsv's.
void takeField(void* data, std::size_t length, void* collector) {
    auto* c = static_cast<Collector*>(collector);
    c->current.cells.emplace_back(static_cast<const char*>(data), length);
}

// Drops a record whose cells are all blank after trimming, so a blank line or a line of bare
// commas is no record. It then resets the state for the next record, reserving the last width.
void endRecord(int /*terminator*/, void* collector) {
    auto* c = static_cast<Collector*>(collector);
    const bool blank = std::all_of(c->current.cells.begin(), c->current.cells.end(),
                                   [](const std::string& cell) { return trimmed(cell).empty(); });
    const std::size_t width = c->current.cells.size();
    if (!blank) {
        c->out.records.push_back(std::move(c->current));
    }
    c->current = {};
    c->current.cells.reserve(width);
    c->inRecord = false;
}

// The slot of each column of the header, -1 for the Player column; or why the header
// cannot be read.
struct Header {
    // One entry per header column; entry 0, the Player column, is -1.
    std::vector<int> slotOfColumn;
    std::optional<CsvProblem> problem;
};

Header readHeader(const CsvRecord& header) {
    Header result;
    const auto fail = [&](std::string problem) {
        result.problem = CsvProblem{header.line, std::move(problem)};
        return result;
    };
    // Every kept record has at least one cell, because endRecord drops records without a non-blank
    // cell, so front() has a cell to read.
    if (headingKey(header.cells.front()) != headingKey(kPlayerColumn)) {
        return fail("the first column is headed \"" + header.cells.front() +
                    "\"; a table of picks begins with a \"" + kPlayerColumn + "\" column");
    }
    // Built on the first call only. Each pick slot is keyed by both its label's heading key and
    // its number, so "round of 32 - game 1" and "64" both map to slot 64.
    static const std::unordered_map<std::string, int> kSlotOfHeading = [] {
        std::unordered_map<std::string, int> map;
        for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
            map.emplace(headingKey(gameLabel(slot)), slot);
            map.emplace(std::to_string(slot), slot);
        }
        return map;
    }();
    // Remembers which column took each slot, so that a second heading for the same game can name
    // the first column.
    std::array<int, kSlotCount> columnOfSlot{};
    columnOfSlot.fill(-1);
    result.slotOfColumn.push_back(-1);
    for (std::size_t column = 1; column < header.cells.size(); ++column) {
        const std::string& heading = header.cells[column];
        // Columns are counted from 1 for the message, so index 0 is "column 1".
        const std::string number = "column " + std::to_string(column + 1);
        const auto found = kSlotOfHeading.find(headingKey(heading));
        if (found == kSlotOfHeading.end()) {
            return fail(number + " is headed \"" + heading +
                        "\", which is no game: a game is headed by its label, such as \"" +
                        gameLabel(kFirstRoundSlots) + "\", or its slot number, 64 to 126");
        }
        const int slot = found->second;
        // For example, headings "64" and "Round of 32 – game 1" name one game, and the second is
        // refused. A header with fewer game columns than games is accepted; the games left out
        // just have no cell.
        if (columnOfSlot[slot] >= 0) {
            return fail(number + " is headed \"" + heading + "\", the game of column " +
                        std::to_string(columnOfSlot[slot] + 1));
        }
        columnOfSlot[slot] = static_cast<int>(column);
        result.slotOfColumn.push_back(slot);
    }
    return result;
}

}  // namespace

std::optional<std::string> teamMatchKey(std::string_view name) {
    return foldedTeam(trimmed(name));
}

namespace {

// The teams of the initial bracket by their folded names: several slots where names
// differ only in letter case.
using TeamIndex = std::unordered_map<std::string, std::vector<int>>;

// Only the first-round slots 0-63 hold teams. Blank slots are skipped, and names that Windows-1252
// cannot hold get no key and so match nothing.
TeamIndex indexTeams(const BracketSlots& initial) {
    TeamIndex index;
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        if (trimmed(initial[slot]).empty()) {
            continue;
        }
        if (auto key = teamMatchKey(initial[slot])) {
            // A list, because two names that differ only in letter case share a key.
            index[*key].push_back(slot);
        }
    }
    return index;
}

// What a row picks in each game: the first-round slot of the team, or one of these.
constexpr int kNoPick = -1;
// Kept apart from kNoPick so that a later game can tell a wrong pick below it, which has already
// been reported, from an empty one.
constexpr int kWrongPick = -2;

// The slot below `game` that team `team` comes through, or -1 when the team does not
// play in that part of the bracket.
int feederOf(int team, int game) {
    // Climbs from the team's first-round slot through parentSlot. Once the slot above passes
    // `game`, the climb has gone by it and the team is not beneath that game.
    int below = team;
    while (below < kSlotCount) {
        const int above = parentSlot(below);
        if (above == game) {
            return below;
        }
        if (above > game) {
            return -1;
        }
        below = above;
    }
    return -1;
}

// An empty result means the name is usable. The checks run in order: empty, then isSafeName, then
// whether the name plus the bracket extension counts as a player's bracket file rather than one of
// the pool's own files.
std::string playerProblem(const std::string& name) {
    const std::string head = std::string(kPlayerColumn) + ": ";
    if (name.empty()) {
        return head + "the name is empty";
    }
    if (!isSafeName(name)) {
        return head + "\"" + name +
               "\" cannot be used as a player name: a name may not be \".\" or \"..\", nor "
               "contain \"/\", a double quote or a control character";
    }
    if (!isPlayerBracketFile(name + std::string(kBracketExtension))) {
        return head + "\"" + name +
               "\" cannot be used as a player name: it is the name of one "
               "of the pool's own files";
    }
    return {};
}

void checkPicks(PicksRow& row, const CsvRecord& record, const std::vector<int>& slotOfColumn,
                const BracketSlots& initial, const TeamIndex& teams) {
    // For each pick slot, the first-round slot of the team that won it, or kNoPick or kWrongPick;
    // entries below 64 stay unused.
    std::array<int, kSlotCount> picked{};
    // Null where the header has no column for a slot or the row is shorter than the header; cells
    // beyond the header are not read.
    std::array<const std::string*, kSlotCount> cellOfSlot{};
    for (std::size_t column = 1; column < record.cells.size() && column < slotOfColumn.size();
         ++column) {
        cellOfSlot[slotOfColumn[column]] = &record.cells[column];
    }
    // A first-round slot stands for its own team.
    const auto teamAt = [&](int slot) { return slot < kFirstRoundSlots ? slot : picked[slot]; };
    std::vector<int> missing;
    // Increasing order settles both feeder games before the game they feed: slot 64 is fed by
    // slots 0 and 1, and slot 96 by slots 64 and 65.
    for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
        picked[slot] = kNoPick;
        const std::string_view cell =
            cellOfSlot[slot] == nullptr ? std::string_view() : trimmed(*cellOfSlot[slot]);
        if (cell.empty()) {
            missing.push_back(slot);
            continue;
        }
        // Either side is negative when its feeder game has no pick or a wrong one, and then no
        // team can match on that side.
        const int upper = teamAt(2 * (slot - kFirstRoundSlots));
        const int lower = teamAt(2 * (slot - kFirstRoundSlots) + 1);
        // A cell spelled as the pool spells one of the two teams sent in, as an export
        // writes it, needs no folding.
        const int spelled = upper >= 0 && cell == initial[upper]   ? upper
                            : lower >= 0 && cell == initial[lower] ? lower
                                                                   : kNoPick;
        if (spelled != kNoPick) {
            picked[slot] = spelled;
            row.picks[slot - kFirstRoundSlots] = static_cast<std::int8_t>(spelled);
            continue;
        }
        // A cell with characters that Windows-1252 lacks folds to nothing and is reported as no
        // team.
        const auto key = foldedTeam(cell);
        const auto found = key ? teams.find(*key) : teams.end();
        if (found == teams.end()) {
            row.errors.push_back(gameLabel(slot) + ": \"" + std::string(cell) +
                                 "\" is no team of this pool");
            picked[slot] = kWrongPick;
            continue;
        }
        const std::vector<int>& candidates = found->second;
        // Of the teams whose names differ only in case, takes the one that was actually sent into
        // this game.
        const auto sent = std::find_if(candidates.begin(), candidates.end(),
                                       [&](int team) { return team == upper || team == lower; });
        if (sent != candidates.end()) {
            picked[slot] = *sent;
            row.picks[slot - kFirstRoundSlots] = static_cast<std::int8_t>(*sent);
            continue;
        }
        // The team exists but was not sent in; what follows only chooses the message.
        picked[slot] = kWrongPick;
        const auto inPart = std::find_if(candidates.begin(), candidates.end(),
                                         [&](int team) { return feederOf(team, slot) >= 0; });
        // When no candidate comes up through this game, the first one is named. Otherwise the
        // team's own feeder game is looked at: if it already holds a wrong pick, nothing more is
        // said.
        if (inPart == candidates.end()) {
            row.errors.push_back(gameLabel(slot) + ": " + initial[candidates.front()] +
                                 " does not play in this part of the bracket");
        } else if (picked[feederOf(*inPart, slot)] != kWrongPick) {
            // A wrong pick below has been told already.
            row.errors.push_back(gameLabel(slot) + ": " + initial[*inPart] +
                                 " did not win its earlier game in this row");
        }
    }
    // All 63 games empty gives one short warning. Otherwise the warning gives the count and at
    // most three labels, for example "5 games have no pick: A, B, C, ...".
    if (missing.size() == static_cast<std::size_t>(kPickGameCount)) {
        row.warnings.push_back("no game has a pick");
    } else if (!missing.empty()) {
        std::string text = std::to_string(missing.size()) +
                           (missing.size() == 1 ? " game has" : " games have") + " no pick: ";
        for (std::size_t i = 0; i < missing.size() && i < kMissingLabelsShown; ++i) {
            text += (i == 0 ? "" : ", ") + gameLabel(missing[i]);
        }
        if (missing.size() > kMissingLabelsShown) {
            text += ", ...";
        }
        row.warnings.push_back(text);
    }
}

}  // namespace

// Copies the teams in slots 0-63, then writes each accepted pick with the initial bracket's
// spelling; a game without a pick keeps the slot's default value.
BracketSlots PicksRow::bracket(const BracketSlots& initial) const {
    BracketSlots slots;
    std::copy_n(initial.begin(), kFirstRoundSlots, slots.begin());
    for (int game = 0; game < kPickGameCount; ++game) {
        if (picks[game] != kNoTeam) {
            slots[kFirstRoundSlots + game] = initial[picks[game]];
        }
    }
    return slots;
}

// The number counts from the round's first slot: slot 96, the first of its round, gives "game 1".
std::string gameLabel(int slot) {
    if (slot == kChampionSlot) {
        return "Championship";
    }
    const PickRound& round = kPickRounds[static_cast<std::size_t>(pickRoundOfSlot(slot))];
    const std::string number = std::to_string(slot - round.firstSlot + 1);
    const std::string name(roundNameOfSlot(slot));
    // The round numbered kPickRoundCount - 2 holds the two finalists, so its slots are labelled as
    // teams, not games.
    if (round.number == kPickRoundCount - 2) {
        return name + " " + std::string(kEnDash) + " team " + number;
    }
    return name + " " + std::string(kEnDash) + " game " + number;
}

CsvRecords readCsvRecords(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::string converted;
    // The whole file is converted if any part of it is not valid UTF-8.
    if (!isValidUtf8(bytes)) {
        converted = cp1252ToUtf8(bytes);
        bytes = converted;
    }
    Collector collector;
    csv_parser parser{};
    // Strict mode makes libcsv reject a misplaced double quote, and strict finish rejects a quoted
    // cell left open at the end of the file.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        collector.out.problem = CsvProblem{0, "out of memory"};
        return std::move(collector.out);
    }
    int line = 0;
    std::size_t at = 0;
    bool failed = false;
    while (at < bytes.size() && !failed) {
        // Each chunk runs through its '\n', or to the end of the bytes when none is left. For
        // "a\nb", the first chunk is "a\n" (end 2); then find gives npos, min gives 2, and end is
        // 3.
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        const std::string_view chunk = bytes.substr(at, end - at);
        // Counts physical lines, so a quoted cell that spans lines does not shift the line numbers
        // of later records.
        ++line;
        // A record's line is the first non-blank line since the last record ended, so blank lines
        // before it do not count as its start.
        if (!collector.inRecord && chunk.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            collector.inRecord = true;
            collector.current.line = line;
        }
        // libcsv returns how many bytes it parsed; fewer than the chunk means a parse error.
        if (csv_parse(&parser, chunk.data(), chunk.size(), takeField, endRecord, &collector) !=
            chunk.size()) {
            failed = true;
        }
        at = end;
    }
    // Finishing hands over the last record when the file does not end with a line end.
    if (!failed && csv_fini(&parser, takeField, endRecord, &collector) != 0) {
        failed = true;
    }
    // The line reported is the last chunk read. The records parsed before the error are kept.
    if (failed) {
        collector.out.problem =
            CsvProblem{line, std::string("not a CSV file: ") + csv_strerror(csv_error(&parser)) +
                                 " (a double quote belongs at the start and end of a cell, and "
                                 "one inside a quoted cell is written twice)"};
    }
    // Reached on every path after a successful init.
    csv_free(&parser);
    return std::move(collector.out);
}

PicksTable readPicksTable(std::string_view bytes, const BracketSlots& initial) {
    PicksTable table;
    table.initial = initial;
    CsvRecords csv = readCsvRecords(bytes);
    if (csv.problem) {
        table.problem = csv.problem;
        return table;
    }
    if (csv.records.empty()) {
        table.problem = CsvProblem{1,
                                   "the file is empty: a table of picks has a header row and "
                                   "a row for each player"};
        return table;
    }
    // The first record is the header; blank lines before it are not records.
    Header header = readHeader(csv.records.front());
    if (header.problem) {
        table.problem = header.problem;
        return table;
    }
    if (csv.records.size() == 1) {
        table.problem = CsvProblem{csv.records.front().line,
                                   "the file holds the header alone, and no row of picks"};
        return table;
    }
    const TeamIndex teams = indexTeams(initial);
    // Usable names mapped to their lines; the comparison is exact, so letter case counts.
    std::unordered_map<std::string, int> lineOfName;
    table.rows.reserve(csv.records.size() - 1);
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const CsvRecord& record = csv.records[r];
        // Every record gets a row, errors or not, so the rows follow the file order.
        PicksRow& row = table.rows.emplace_back();
        row.line = record.line;
        row.player = std::string(trimmed(record.cells.front()));
        // Every game starts as kNoTeam; checkPicks sets only the picks it accepts.
        row.picks.fill(kNoTeam);
        if (std::string problem = playerProblem(row.player); !problem.empty()) {
            row.errors.push_back(std::move(problem));
        } else if (const auto [it, fresh] = lineOfName.emplace(row.player, row.line); !fresh) {
            row.errors.push_back(std::string(kPlayerColumn) + ": " + row.player +
                                 " is also the name of the row on line " +
                                 std::to_string(it->second));
        }
        const std::size_t columns = header.slotOfColumn.size();
        // A width mismatch is an error, but the picks are still checked so the row gets every
        // error it has.
        if (record.cells.size() != columns) {
            row.errors.push_back("the row has " + std::to_string(record.cells.size()) +
                                 " cells where the header has " + std::to_string(columns));
        }
        checkPicks(row, record, header.slotOfColumn, initial, teams);
    }
    return table;
}

namespace {

// One cell as CSV: in double quotes where it holds a comma, a double quote or a line end,
// or begins or ends with a blank; as it stands otherwise.
void appendCsvCell(std::string& out, std::string_view cell) {
    // A cell with a blank at either end counts as one that needs quotes, as does one holding a
    // comma, a double quote or a line end.
    const bool plain = cell.find_first_of(",\"\r\n") == std::string_view::npos &&
                       trimmed(cell).size() == cell.size();
    if (plain) {
        out += cell;
        return;
    }
    // The first call only measures the quoted size; the second writes into the room made for it.
    const std::size_t size = csv_write(nullptr, 0, cell.data(), cell.size());
    const std::size_t start = out.size();
    out.resize(start + size);
    (void)csv_write(out.data() + start, size, cell.data(), cell.size());
}

}  // namespace

// Every line, the last included, ends with CR LF.
std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        appendCsvCell(line, cells[i]);
    }
    return line + "\r\n";
}

// The byte order mark, the Player heading, then the labels of slots 64-126 in order.
std::string picksCsvHeader() {
    std::vector<std::string> cells;
    cells.reserve(kPickGameCount + 1);
    cells.emplace_back(kPlayerColumn);
    for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
        cells.push_back(gameLabel(slot));
    }
    return std::string(kByteOrderMark) + csvLine(cells);
}

// The span's fixed extent means every row has exactly one cell per game.
void appendPicksRow(std::string& out, std::string_view name,
                    std::span<const std::string_view, kPickGameCount> picks) {
    appendCsvCell(out, name);
    for (const std::string_view pick : picks) {
        out += ',';
        appendCsvCell(out, pick);
    }
    out += "\r\n";
}

// The views point into each player's slots and are appended before the next player replaces them.
std::string picksCsv(const std::vector<TableBracket>& players) {
    std::string out = picksCsvHeader();
    std::array<std::string_view, kPickGameCount> picks;
    for (const TableBracket& player : players) {
        std::copy(player.slots.begin() + kFirstRoundSlots, player.slots.end(), picks.begin());
        appendPicksRow(out, player.name, picks);
    }
    return out;
}

// Increasing order lets each game take its upper feeder's team: slot 64 takes slot 0's team, then
// slot 96 takes slot 64's, so the top team of each part wins all the way up.
std::string pickSheetCsv(const BracketSlots& initial) {
    TableBracket example{"Your name", initial};
    for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
        example.slots[slot] = example.slots[2 * (slot - kFirstRoundSlots)];
    }
    return picksCsv({example});
}

}  // namespace pelmora
