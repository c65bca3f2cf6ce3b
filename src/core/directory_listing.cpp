/*
 * Lists the entries of a directory whose names do not begin with a dot, either its regular files
 * or its subdirectories, and explains why a path is not a usable directory. Both listings go
 * through one helper that clears the output, walks the directory once and sorts the names it kept.
 * A failure to open the directory returns its error with `names` left empty.
 */
#include "core/directory_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "core/text.h"

namespace pelmora {

namespace {

std::error_code list(const std::string& directory, bool wantDirectories,
                     std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    // An empty path lists the working directory.
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec);
    if (ec) {
        return ec;
    }
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        // The two type tests share one error code whose value is never read. An entry whose type
        // cannot be read counts as neither kind and is left out. Links are followed, so a link to
        // a directory counts as a subdirectory.
        std::error_code typeError;
        bool isDirectory = entry.is_directory(typeError);
        bool isFile = entry.is_regular_file(typeError);
        if ((wantDirectories && isDirectory) || (!wantDirectories && isFile)) {
            names.push_back(std::move(name));
        }
    }
    // Names that differ only in case come in byte order, whatever the directory's.
    std::sort(names.begin(), names.end());
    sortIgnoringCase(names);
    return {};
}

}  // namespace

std::error_code listFiles(const std::string& directory, std::vector<std::string>& names) {
    return list(directory, false, names);
}

std::error_code listSubdirectories(const std::string& directory, std::vector<std::string>& names) {
    return list(directory, true, names);
}

std::error_code directoryError(const std::string& path) {
    struct stat st {};
    // stat follows links. A missing path gives its errno, such as ENOENT, as a generic error.
    if (::stat(path.c_str(), &st) != 0) {
        return {errno, std::generic_category()};
    }
    // An existing path that is not a directory gives not_a_directory. An empty code means the path
    // is a directory.
    if (!S_ISDIR(st.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

}  // namespace pelmora
