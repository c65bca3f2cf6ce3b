/*
 * Lists one directory's regular files or its subdirectories through the POSIX directory calls,
 * then sorts the names by case-folded form. Ties between names that fold alike are broken by byte
 * order. When asked, it also deletes stale temporaries among the hidden entries, after the read
 * loop ends. directoryError reports why a path cannot be listed.
 */
#include "core/bracket/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "core/bracket/text.h"
#include "core/bracket/text_file.h"

namespace pelmora {

namespace {

// The kind of entry `e` of the open directory `d`: the entry's own type where the file
// system gives it, otherwise (or for a link) the type of what it leads to.
void entryKind(DIR* d, const dirent* e, bool& isDirectory, bool& isFile) {
    // When readdir already gives the type of a directory or regular file, no stat call is needed
    // for that entry.
    if (e->d_type == DT_DIR || e->d_type == DT_REG) {
        isDirectory = e->d_type == DT_DIR;
        isFile = e->d_type == DT_REG;
        return;
    }
    struct stat st {};
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
        // Flags 0 follows links, so a link to a directory counts as a directory. A link that
        // cannot be resolved counts as neither a file nor a directory.
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0) {
            isDirectory = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
            return;
        }
    }
    isDirectory = false;
    isFile = false;
}

Result<std::vector<std::string>> list(const std::string& directory, bool wantDirectories,
                                      bool removeStaleTemporaries = false) {
    std::vector<std::string> names;
    // An empty path means the current directory.
    DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
    if (d == nullptr) {
        return std::error_code(errno, std::generic_category());
    }
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        // Hidden entries, including "." and "..", are never listed. They are the only entries
        // tested as stale temporaries.
        if (e->d_name[0] == '.' || e->d_name[0] == '\0') {
            if (removeStaleTemporaries && isStaleTemporary(::dirfd(d), e->d_name)) {
                stale.emplace_back(e->d_name);
            }
            continue;
        }
        bool isDirectory = false;
        bool isFile = false;
        entryKind(d, e, isDirectory, isFile);
        if ((wantDirectories && isDirectory) || (!wantDirectories && isFile)) {
            names.emplace_back(e->d_name);
        }
    }
    // Deletion waits until readdir is done. Whether readdir reports an entry removed during the
    // scan is unspecified, so deleting afterwards keeps the listing well defined. Errors from
    // unlinkat are ignored.
    for (const auto& name : stale) {
        ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
    // Without regard to case; names that differ only in case come in byte order,
    // whatever the directory's. The folded names are kept one after another in one
    // string, each folded once.
    std::size_t total = 0;
    // The total size lets the folded buffer be allocated once, before any views into it are taken.
    for (const std::string& name : names) {
        total += name.size();
    }
    std::string folded;
    folded.reserve(total);
    for (const std::string& name : names) {
        appendFoldedCase(folded, name);
    }
    std::vector<std::pair<std::string_view, std::size_t>> keys;
    keys.reserve(names.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        keys.emplace_back(std::string_view(folded).substr(at, names[i].size()), i);
        at += names[i].size();
    }
    // Example: "Zed" and "zed" fold alike, so byte order decides, and "Zed" comes first because
    // 'Z' (0x5A) is below 'z' (0x7A).
    std::sort(keys.begin(), keys.end(), [&names](const auto& a, const auto& b) {
        if (const int order = a.first.compare(b.first); order != 0) {
            return order < 0;
        }
        return names[a.second] < names[b.second];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& key : keys) {
        // Moving out of names is fine here because each index appears in exactly one key.
        sorted.push_back(std::move(names[key.second]));
    }
    return sorted;
}

}  // namespace

Result<std::vector<std::string>> listFiles(const std::string& directory) {
    return list(directory, false);
}

Result<std::vector<std::string>> listFilesRemovingStaleTemporaries(const std::string& directory) {
    return list(directory, false, true);
}

Result<std::vector<std::string>> listSubdirectories(const std::string& directory) {
    return list(directory, true);
}

// stat follows links. Its errno is returned when the path is missing or unreachable, and a path
// that exists but is not a directory gives not_a_directory. An empty error code means the path can
// be listed.
std::error_code directoryError(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {errno, std::generic_category()};
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

}  // namespace pelmora
