#include "core/bracket/pool_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/bracket/error_trap.h"
#include "core/bracket/text.h"

namespace pelmora {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return ".";
}

std::string initialBasePath() {
    return homeDirectory() + kSepStr + "bracketdata" + kSepStr;
}

std::string offeredBasePath() {
    return homeDirectory() + kSepStr + "BracketData" + kSepStr;
}

std::string withFinalSeparator(const std::string& directory) {
    if (directory.empty() || directory.back() == kSep) {
        return directory;
    }
    return directory + kSepStr;
}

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
        path.clear();
    }
    return path;
}

std::string poolFile(const AppState& state, const std::string& file) {
    return state.curPath + kSepStr + file;
}

bool isStorableTeamName(const std::string& name) {
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

bool isSafeName(const std::string& name) {
    return name != "." && name != ".." && name.find(kSep) == std::string::npos &&
           isStorableTeamName(name);
}

}  // namespace pelmora
