/*
 * Sorts a pool folder's file names into bracket files and players' bracket files and turns them
 * into bracket names. Both list functions run one filter through namesOf, so each keeps the input
 * order.
 */
#include "core/bracket/pool_files.h"

namespace pelmora {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

template <typename Keep>
std::vector<std::string> namesOf(const std::vector<std::string>& files, Keep keep) {
    std::vector<std::string> names;
    // Reserves room for every name even though the filter may drop some; an empty input gives an
    // empty list.
    names.reserve(files.size());
    for (const std::string& file : files) {
        if (keep(file)) {
            // Only names that passed `keep` reach here, so each ends in ".bkt" and loses exactly
            // those four characters: "alice.bkt" becomes "alice".
            names.push_back(bracketNameOf(file));
        }
    }
    return names;
}

}  // namespace

bool isPlayerBracketFile(std::string_view name) {
    if (name.find(kTempMarker) != std::string_view::npos || endsWith(name, kRecoveryExtension)) {
        return false;
    }
    return endsWith(name, kBracketExtension) && name != kSettingsFile && name != kInitialFile &&
           name != kResultsFile;
}

bool isBracketFile(std::string_view name) {
    return isPlayerBracketFile(name) || name == kInitialFile || name == kResultsFile;
}

std::string bracketNameOf(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.size() - kBracketExtension.size()));
}

std::vector<std::string> playerBracketNames(const std::vector<std::string>& files) {
    return namesOf(files, [](const std::string& file) { return isPlayerBracketFile(file); });
}

std::vector<std::string> bracketNames(const std::vector<std::string>& files) {
    return namesOf(files, [](const std::string& file) { return isBracketFile(file); });
}

}  // namespace pelmora
