#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// A table of picks: a CSV file (RFC 4180) with one row per player. The first column is
// headed "Player", then one column per game, in slot order 64-126, headed by the game's
// label ("Round of 32 – game 1" ... "Championship") or its bare slot number. A cell holds
// the team picked, as the pool's initial bracket spells it (letter case and blanks around
// it do not count), or nothing for a game not picked yet. The file is UTF-8, with or
// without a byte order mark; a file that is not UTF-8 is read as Windows-1252.

inline constexpr const char* kPlayerColumn = "Player";
inline constexpr int kPickGameCount = kSlotCount - kFirstRoundSlots;
// No team: a game without a pick.
inline constexpr std::int8_t kNoTeam = -1;

// The label of the game whose winner stands in pick slot `slot` (64-126): "Round of 32 –
// game 1" for slot 64, "Round of 16 – game 1" for slot 96, "Quarterfinals – game N",
// "Semifinals – game N", "Final – team 1" and "Final – team 2" for the finalists, and
// "Championship" for slot 126.
[[nodiscard]] std::string gameLabel(int slot);

// A team name as a table's cells and the pool's initial bracket are matched: blanks
// around it dropped and letter case folded (as Windows-1252 bytes); nothing for a text
// that no team name can hold. Two names match when their keys are equal.
[[nodiscard]] std::optional<std::string> teamMatchKey(std::string_view name);

// One record of a CSV file: the line of the file it begins on (from 1) and its cells as
// UTF-8.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> cells;
};

// A CSV file that cannot be read as one: the line where it goes wrong, and why.
struct CsvProblem {
    int line = 0;
    std::string problem;
};

// The records of a CSV file, through libcsv. Lines that hold nothing at all are not
// records. A byte order mark is dropped; bytes that are not UTF-8 are read as
// Windows-1252.
struct CsvRecords {
    std::vector<CsvRecord> records;
    std::optional<CsvProblem> problem;  // the file is no CSV: `records` as far as it got
};
[[nodiscard]] CsvRecords readCsvRecords(std::string_view bytes);

// One row of a table of picks, checked against the pool's initial bracket.
struct PicksRow {
    int line = 0;        // the line of the file the row begins on
    std::string player;  // the name in the Player column, blanks around it dropped
    // The team the row picks in each game (slot 64 + i): the first-round slot of the
    // team, 0-63, or kNoTeam where the row picks nothing or what it picks is wrong.
    std::array<std::int8_t, kPickGameCount> picks{};
    // What keeps the row from being imported, each naming the game and the cell; and
    // what does not (games without a pick).
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    [[nodiscard]] bool ok() const { return errors.empty(); }

    // The bracket the row makes: the initial bracket's teams, then the picks as the
    // initial bracket spells them; empty where the row picks nothing.
    [[nodiscard]] BracketSlots bracket(const BracketSlots& initial) const;
};

// A whole table: its rows in file order, or what keeps the whole file from being read
// (no CSV, no header, a column nobody knows, no row of players).
struct PicksTable {
    std::vector<PicksRow> rows;
    BracketSlots initial;  // the bracket the rows were checked against
    std::optional<CsvProblem> problem;

    [[nodiscard]] bool ok() const { return !problem; }
};

// Reads a table of picks and checks every row against `initial` (slots 0-63 the teams).
// Each row gets every error it has:
// - a cell that names no team of the pool;
// - a team that this row did not send into the game: one that did not win its earlier
//   game in this row, or that does not play in that part of the bracket;
// - a player name that cannot name a player's bracket file (empty, ".", "..", a "/", a
//   double quote, a control character, or the name of one of the pool's own files);
// - a player name that an earlier row has too;
// - a row with fewer or more cells than the header.
// A game without a pick is a warning: the bracket is then incomplete, as a saved one may
// be.
[[nodiscard]] PicksTable readPicksTable(std::string_view bytes, const BracketSlots& initial);

// One player's bracket for a table of picks.
struct TableBracket {
    std::string name;
    BracketSlots slots;
};

// The table of picks of `players`, in the given order: UTF-8 with a byte order mark, CR
// LF line ends, the header with the games' labels, then one row per player. Read back
// with readPicksTable against the same initial bracket, each row gives the player's
// bracket again.
[[nodiscard]] std::string picksCsv(const std::vector<TableBracket>& players);

// The same table made row by row, for a caller that holds the picks elsewhere: the byte
// order mark and the header, then each player's row appended.
[[nodiscard]] std::string picksCsvHeader();
void appendPicksRow(std::string& out, std::string_view name,
                    std::span<const std::string_view, kPickGameCount> picks);

// A pick sheet for `initial`: the header and one example row, in which the team in the
// upper slot of each game wins it.
[[nodiscard]] std::string pickSheetCsv(const BracketSlots& initial);

// The cells of one CSV line, quoted where they need it, ended by CR LF.
[[nodiscard]] std::string csvLine(const std::vector<std::string>& cells);

}  // namespace pelmora
