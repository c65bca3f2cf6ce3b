#include "core/directory_listing.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <filesystem>


namespace pelmora {

namespace {

std::error_code list(const std::string& directory, bool wantDirectories,
                     std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec);
    if (ec) {
        return ec;
    }
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code typeError;
        bool isDirectory = entry.is_directory(typeError);
        bool isFile = entry.is_regular_file(typeError);
        if ((wantDirectories && isDirectory) || (!wantDirectories && isFile)) {
            names.push_back(std::move(name));
        }
    }
    // Each name lowered once, then sorted on that key (ties by the name itself).
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) {
        std::string key = name;
        for (char& c : key) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
    return {};
}

}  // namespace

std::error_code listFiles(const std::string& directory, std::vector<std::string>& names) {
    return list(directory, false, names);
}

std::error_code listSubdirectories(const std::string& directory, std::vector<std::string>& names) {
    return list(directory, true, names);
}

}  // namespace pelmora
