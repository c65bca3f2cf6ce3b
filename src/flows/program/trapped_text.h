#pragma once

#include <string>
#include <string_view>

#include "flows/program/prompter.h"

namespace pelmora {

// DelFromLeft and ReverseString (core/bracket/text.h) with their error traps: an error
// shows "An error occured in Function DelFromLeft. " or "An error occured in Function
// ReverseString. " followed by its description, and the result is empty.
[[nodiscard]] std::string DelFromLeft(std::string_view find, std::string_view text,
                                      Prompter& prompter);
[[nodiscard]] std::string ReverseString(std::string_view text, Prompter& prompter);

}  // namespace pelmora
