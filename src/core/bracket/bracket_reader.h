#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "core/result.h"

namespace pelmora {

// Reads fields of the file at `path` by the field-reading rule into `out`, from index 0,
// until `out` is full or the file ends, and gives the number of fields read; or the error
// of a file that could not be read at all. Entries not reached keep what they held.
Result<int> readFields(const std::string& path, std::span<std::string> out);

// The same, holding the file's bytes in `buffer`: a caller that reads many files passes
// one buffer to every call, so that its storage is reused.
Result<int> readFields(const std::string& path, std::span<std::string> out, std::string& buffer);

class OpenFolder;

// The fields of the file `name` in the open folder `folder` into `out` as views, each
// into `buffer` (which holds the file's bytes) or, for a field that had to be converted,
// into the entry of `storage` at its index. Entries of `out` not reached are empty.
Result<int> readFieldViews(const OpenFolder& folder, const std::string& name,
                           std::span<std::string_view> out, std::span<std::string> storage,
                           std::string& buffer);

}  // namespace pelmora
