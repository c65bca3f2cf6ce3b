#include "core/directory_listing.h"

#include <algorithm>
#include <filesystem>

#include "core/text.h"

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
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if (lessIgnoreCase(a, b)) {
            return true;
        }
        if (lessIgnoreCase(b, a)) {
            return false;
        }
        return a < b;
    });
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
