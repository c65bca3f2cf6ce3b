#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "flows/program/prompter.h"

namespace pelmora {

// An error caught while a procedure ran: its description and its number.
struct CaughtError {
    std::string description;
    int number = 0;
};

// Runs `body` and turns an error that it returns or throws into a CaughtError.
[[nodiscard]] std::optional<CaughtError> catchError(const std::function<std::error_code()>& body);

// The error trap of a procedure: runs `body`; an error that it returns or throws is shown
// in an OK message box as `prefix` followed directly by the error's description. True
// when `body` ran to its end without an error.
bool trapErrors(Prompter& prompter, std::string_view prefix,
                const std::function<std::error_code()>& body);

// The text shown for an error that no procedure trapped.
inline constexpr const char* kUnexpectedError = "An unexpected error occured. ";

// Where a window hands an event to the program: runs `handler`, and anything it throws
// is shown (kUnexpectedError and its description) instead of leaving the event handler,
// so the program goes on. Nothing leaves this, not even a failing message box.
void runHandler(Prompter& prompter, const std::function<void()>& handler);

struct Context;

// A window's command: runs `handler` on the program's state under runHandler, then shows
// the state as it left it in every window.
void runCommand(Context& ctx, void (*handler)(Context&));

}  // namespace pelmora
