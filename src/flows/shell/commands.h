#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "flows/program/context.h"

namespace pelmora {

// The main window's commands: one handler per menu item and button. Each runs to its
// end and reports its own errors; no error leaves a handler.

// The shared error report of the main window's handlers: runs `body`; an error that it
// returns or throws is shown in an OK message box as `prefix` followed directly by the
// error's description, and the handler ends there. Errors that the operations called
// by `body` report themselves never reach it.
void trapErrors(Context& ctx, std::string_view prefix,
                const std::function<std::error_code()>& body);

// The message shown when a name typed or chosen by the user cannot name a file of the
// pool directory (see isSafeName). `kind` is "player" or "pool".
[[nodiscard]] std::string refusedNameText(std::string_view kind, const std::string& name);

// `text` without its last `count` characters (UTF-8 code points); nothing when it has
// fewer than `count`.
[[nodiscard]] std::optional<std::string> dropLastCharacters(std::string_view text,
                                                            std::size_t count);

// The question asked before unsaved picks would be lost: "The picks in NAME have not
// been saved."
[[nodiscard]] std::string unsavedPicksText(const std::string& bracketName);

// The question asked before New Bracket replaces an existing player's file.
[[nodiscard]] std::string replaceBracketText(const std::string& bracketName);

// Before the bracket on show is replaced or cleared, or the program ends: when it has
// unsaved picks, asks Save, Discard or Cancel. Save saves it as Save Bracket does (its
// own questions included), into the pool it came from; Discard drops the picks. True
// when the caller may go on: nothing was unsaved, it saved, or the picks were dropped.
// False on Cancel, a save that did not happen, or while the program is ending (its
// picks then stay in the recovery file).
[[nodiscard]] bool settleUnsavedPicks(Context& ctx);

// File menu.
void startNewPool(Context& ctx);
void newBracket(Context& ctx);
void saveBracket(Context& ctx);
void saveBracketAs(Context& ctx);
void openPrintDialog(Context& ctx);
void saveAsInitialBracket(Context& ctx);
void loadInitialBracket(Context& ctx);
void loadResultsBracket(Context& ctx);
void saveAsResultsBracket(Context& ctx);
void exitProgram(Context& ctx);

// Actions and Scoring menus ("Score this Bracket" is scoreBracketOnShow, "Update Results
// Bracket" belongs to the downloads).
void clearBracket(Context& ctx);
// Undo and Redo of the picks and clearings of the bracket on show (Actions menu).
void undoPick(Context& ctx);
void redoPick(Context& ctx);
void openSeasonReport(Context& ctx);
void openOptions(Context& ctx);

// The two buttons of the command strip.
void newBracketButton(Context& ctx);
void saveBracketButton(Context& ctx);

}  // namespace pelmora
