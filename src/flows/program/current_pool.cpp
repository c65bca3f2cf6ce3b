/*
 * Keeps the current pool path in the state exactly as given and hands it back. The overloads
 * taking a Prompter run the same steps under trapErrors, so any error is shown with their prefix.
 * poolFile joins that path with a file name.
 */
#include "flows/program/current_pool.h"

#include "core/bracket/text.h"
#include "flows/program/error_trap.h"

namespace pelmora {

void setCurPath(AppState& state, const std::string& currentPath) {
    state.curPath = currentPath;
}

std::string getcurPath(const AppState& state) {
    return state.curPath;
}

void setCurPath(AppState& state, const std::string& currentPath, Prompter& prompter) {
    trapErrors(prompter, "An error occured in Sub setCurPath(currentPath). ", [&] {
        setCurPath(state, currentPath);
        return std::error_code{};
    });
}

std::string getcurPath(const AppState& state, Prompter& prompter) {
    std::string path;
    if (!trapErrors(prompter, "An error occured in Function getcurPath. ", [&] {
            path = getcurPath(state);
            return std::error_code{};
        })) {
        // A failed read gives an empty text rather than whatever was assigned before the error.
        path.clear();
    }
    return path;
}

std::string poolFile(const AppState& state, const std::string& file) {
    // With curPath "pools/Office" and file "results" this gives "pools/Office", the separator,
    // then "results"; an empty curPath gives the separator followed by the file.
    return state.curPath + kSepStr + file;
}

}  // namespace pelmora
