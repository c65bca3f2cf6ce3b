#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace pelmora {

// A fresh listing of one directory: the names of its files, or of its subdirectories,
// hidden entries (names beginning with ".") left out, sorted by name without regard
// to letter case.
std::error_code listFiles(const std::string& directory, std::vector<std::string>& names);

// The same listing, which on the way removes the temporaries that killed saves left in
// the directory (as a save there would first do), so that the directory is read once.
std::error_code listFilesRemovingStaleTemporaries(const std::string& directory,
                                                  std::vector<std::string>& names);
std::error_code listSubdirectories(const std::string& directory, std::vector<std::string>& names);

// Why `path` cannot be listed as a directory (it is missing, unreachable or not a
// directory), or no error when it can.
[[nodiscard]] std::error_code directoryError(const std::string& path);

}  // namespace pelmora
