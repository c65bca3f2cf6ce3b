#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "core/result.h"

namespace pelmora {

// A fresh listing of one directory: the names of its files, or of its subdirectories,
// hidden entries (names beginning with ".") left out, sorted by name without regard
// to letter case; or the error that stopped the listing.
Result<std::vector<std::string>> listFiles(const std::string& directory);

// The same listing, which on the way removes the temporaries that killed saves left in
// the directory (as a save there would first do), so that the directory is read once.
Result<std::vector<std::string>> listFilesRemovingStaleTemporaries(const std::string& directory);
Result<std::vector<std::string>> listSubdirectories(const std::string& directory);

// Why `path` cannot be listed as a directory (it is missing, unreachable or not a
// directory), or no error when it can.
[[nodiscard]] std::error_code directoryError(const std::string& path);

}  // namespace pelmora
