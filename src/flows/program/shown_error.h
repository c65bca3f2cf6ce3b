#pragma once

#include <string>
#include <system_error>
#include <utility>

#include "core/bracket/text_file.h"
#include "core/result.h"

namespace pelmora {

// Why a use case failed, as the user is to be shown it. The windows show `text`, the whole
// message as it has always read. The command line names the file instead: `path` is the
// file or folder the failure concerns and `problem` says what is wrong with it in plain
// words; both are empty where the text says all.
struct ShownError {
    ShownError() = default;
    explicit ShownError(std::string shownText) : text(std::move(shownText)) {}
    ShownError(std::string shownText, std::string filePath, std::string plainProblem)
        : text(std::move(shownText)), path(std::move(filePath)), problem(std::move(plainProblem)) {}

    std::string text;
    std::string path;
    std::string problem;
};

// A failure of the system on one file or folder: the windows' text, and for the command
// line the path and the system's description.
[[nodiscard]] inline ShownError systemFailure(std::string text, std::string path,
                                              const std::error_code& error) {
    return {std::move(text), std::move(path), describe(error)};
}

// Whether a reported problem stops what was asked for, or is only worth a word while the
// rest goes on (a player file left out of the season report).
enum class Gravity { Failure, Warning };

// What a use case gives back: its value, or what tells the user why it failed.
template <class T>
using Outcome = Result<T, ShownError>;

}  // namespace pelmora
