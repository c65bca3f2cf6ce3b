#pragma once

#include <string>

#include "flows/program/prompter.h"

namespace pelmora {

// The shared report of an input file that ended too early: "A file input error has
// occured.  It appears the file is corrupt: " followed by `text`.
[[nodiscard]] inline std::string fileInputErrorText(const std::string& text) {
    return "A file input error has occured.  It appears the file is corrupt: " + text;
}
inline void fileInputError(Prompter& prompter, const std::string& text) {
    prompter.message(fileInputErrorText(text));
}

}  // namespace pelmora
