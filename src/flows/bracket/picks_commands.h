#pragma once

#include <string>

#include "flows/program/context.h"

namespace pelmora {

// The File menu's tables of picks, for the current pool.

inline constexpr const char* kImportBracketsTitle = "Import Brackets";
inline constexpr const char* kCsvFilter = "CSV Files|*.csv|All Files|*.*";

// "Import Brackets...": a table of picks chosen in an open-file dialog, its rows shown
// with what is wrong with each, then on "Import" one bracket written per row without
// errors. When players of the table have a bracket in the pool already, one question:
// Replace All, Skip Existing or Cancel. A summary says what was written and skipped, and
// the player box lists the pool afresh.
void importBrackets(Context& ctx);

// "Export Picks...": every player's picks as a table, into a file chosen in a save dialog.
void exportPicksFile(Context& ctx);

// "Export Standings...": the standings as a table, into a file chosen in a save dialog.
void exportStandingsFile(Context& ctx);

// "Export Pick Sheet": the pick sheet as a table, into a file chosen in a save dialog,
// and beside it a PDF of the initial bracket with its later slots empty, drawn as a
// printed bracket is.
void exportPickSheetFiles(Context& ctx);

// The PDF's path for a pick sheet saved as `csvPath`: its ".csv" ending replaced by
// ".pdf", or ".pdf" added.
[[nodiscard]] std::string pickSheetPdfPath(const std::string& csvPath);

}  // namespace pelmora
