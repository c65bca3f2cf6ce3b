/*
 * Finds the user's home directory and the base data directories under it, and puts a stored base
 * directory into its final-separator form. It also checks names typed by the user before they
 * become file names or fields of the program's files.
 */
#include "core/bracket/pool_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/bracket/text.h"

namespace pelmora {

std::string homeDirectory() {
    // HOME is used only when it is set and non-empty. Otherwise the password database entry of the
    // real user id is used, and "." when neither gives a directory.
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

bool isStorableTeamName(const std::string& name) {
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass, so UTF-8 letters are allowed.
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
