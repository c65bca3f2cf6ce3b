#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace pelmora {

struct FieldsRead {
    std::error_code error;  // set when the file could not be read at all
    int count = 0;          // fields read before the end of the file
};

// Reads fields of the file at `path` by the field-reading rule into `out`, from index 0,
// until `out` is full or the file ends. Entries not reached keep what they held.
FieldsRead readFields(const std::string& path, std::span<std::string> out);

// The same, holding the file's bytes in `buffer`: a caller that reads many files passes
// one buffer to every call, so that its storage is reused.
FieldsRead readFields(const std::string& path, std::span<std::string> out, std::string& buffer);

class OpenFolder;

// The fields of the file `name` in the open folder `folder` into `out` as views, each
// into `buffer` (which holds the file's bytes) or, for a field that had to be converted,
// into the entry of `storage` at its index. Entries of `out` not reached are empty.
FieldsRead readFieldViews(const OpenFolder& folder, const std::string& name,
                          std::span<std::string_view> out, std::span<std::string> storage,
                          std::string& buffer);

}  // namespace pelmora
