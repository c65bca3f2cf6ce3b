#pragma once

#include "flows/print/print_surface.h"
#include "flows/program/context.h"

namespace pelmora {

// The print dialog becoming active: empties the status line, lists the current pool
// directory afresh (the bracket list holds its bracket files: the players', "initial" and
// "results", by name) and draws the bracket on show onto `preview`.
void onPrintDialogActivated(Context& ctx, PrintSurface& preview);

// "Print": the bracket on show on one landscape page.
void printBracketOnShow(Context& ctx);

// "Print Selected Brackets": the score summary first when it is ticked, then each
// selected entry, in list order, loaded into the main window and printed.
void printSelectedBrackets(Context& ctx);

// "Print All Brackets": selects every entry and prints the selection.
void printAllBrackets(Context& ctx);

// The score summary of every player bracket of the pool, as one document.
void printSummary(Context& ctx);

// "Cancel": hides the dialog.
void closePrintDialog(Context& ctx);

}  // namespace pelmora
