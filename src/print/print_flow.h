#pragma once

#include <string>
#include <vector>

#include "core/context.h"
#include "print/print_surface.h"

namespace pelmora {

// The entries of the bracket list for the files of a pool directory: each name less its
// last 4 characters, the pool settings file and the season report left out, and names
// shorter than 4 characters too.
[[nodiscard]] std::vector<std::string> bracketListEntries(const std::vector<std::string>& files);

// True for a file the score summary reports on: a ".bkt" file that is none of the pool's
// own brackets and settings (exact, case-sensitive).
[[nodiscard]] bool isPlayerBracket(const std::string& file);

// The print dialog becoming active: empties the status line, lists the current pool
// directory afresh and draws the bracket on show onto `preview`.
void Form_Activate(Context& ctx, PrintSurface& preview);

// "Print": the bracket on show on one landscape page.
void cmdPrint_Click(Context& ctx);

// "Print Selected Brackets": the score summary first when it is ticked, then each
// selected entry, in list order, loaded into the main window and printed.
void cmdPrintSelected_Click(Context& ctx);

// "Print All Brackets": selects every entry and prints the selection.
void cmdPrintAll_Click(Context& ctx);

// The score summary of every player bracket of the pool, as one document.
void printSummary(Context& ctx);

// "Cancel": hides the dialog.
void cmdCancel_Click(Context& ctx);

}  // namespace pelmora
