#pragma once

#include <span>
#include <string>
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

}  // namespace pelmora
