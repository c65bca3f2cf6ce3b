/*
 * Wraps the core DelFromLeft and ReverseString in trapErrors, so any failure is shown through the
 * prompter with a fixed prefix and the caller gets an empty string instead of a result.
 */
#include "flows/program/trapped_text.h"

#include "core/bracket/text.h"
#include "flows/program/error_trap.h"

namespace pelmora {

std::string DelFromLeft(std::string_view find, std::string_view text, Prompter& prompter) {
    std::string result;
    if (!trapErrors(prompter, "An error occured in Function DelFromLeft. ", [&] {
            result = DelFromLeft(find, text);
            return std::error_code{};
        })) {
        // Clearing here makes the failure result empty whatever the lambda left in result.
        result.clear();
    }
    return result;
}

std::string ReverseString(std::string_view text, Prompter& prompter) {
    std::string result;
    if (!trapErrors(prompter, "An error occured in Function ReverseString. ", [&] {
            result = ReverseString(text);
            return std::error_code{};
        })) {
        result.clear();
    }
    return result;
}

}  // namespace pelmora
