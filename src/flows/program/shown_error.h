#pragma once

#include <string>

#include "core/result.h"

namespace pelmora {

// Why a use case failed, as the user is to be shown it: the whole text of its message.
// The caller decides where it goes (a message box, the command line's standard error,
// the log of a computation on another thread).
struct ShownError {
    std::string text;
};

// What a use case gives back: its value, or the text that tells the user why it failed.
template <class T>
using Outcome = Result<T, ShownError>;

}  // namespace pelmora
