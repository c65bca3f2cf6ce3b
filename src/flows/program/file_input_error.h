#pragma once

#include <string>

#include "core/bracket/bracket_slots.h"
#include "core/bracket/text.h"
#include "flows/program/prompter.h"

namespace pelmora {

// The shared report of an input file that ended too early: "A file input error has
// occured.  It appears the file is corrupt: " followed by `text`.
[[nodiscard]] inline std::string fileInputErrorText(const std::string& text) {
    return "A file input error has occured.  It appears the file is corrupt: " + text;
}
// A bracket file that ended after `fieldsRead` of its fields: the shared report with
// `routine` and the count in signed form, and for the command line the file and the count.
[[nodiscard]] inline ShownError shortBracketFile(const std::string& routine,
                                                 const std::string& path, int fieldsRead) {
    return {fileInputErrorText(routine + signedForm(fieldsRead)), path,
            "ends after " + std::to_string(fieldsRead) + " of the " + std::to_string(kSlotCount) +
                " entries of a bracket"};
}

// The same for a player file that the season report and the standings leave out.
[[nodiscard]] inline ShownError leftOutBracketFile(const std::string& routine,
                                                   const std::string& path, int fieldsRead) {
    ShownError shown = shortBracketFile(routine, path, fieldsRead);
    shown.problem += "; left out";
    return shown;
}

inline void fileInputError(Prompter& prompter, const std::string& text) {
    prompter.message(fileInputErrorText(text));
}

}  // namespace pelmora
