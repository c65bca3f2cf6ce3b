/*
 * Reads a bracket file's fields into a span that the caller gives, either as owned strings or as
 * views. Each file is read whole into a buffer first. readFieldViews tries plainFieldViews, and
 * only on a negative count reads by FieldReader, whose converted fields go into storage.
 */
#include "core/bracket/bracket_reader.h"

#include <algorithm>
#include <cassert>

#include "core/bracket/field_reader.h"
#include "core/bracket/text_file.h"

namespace pelmora {

Result<int> readFields(const std::string& path, std::span<std::string> out) {
    std::string buffer;
    return readFields(path, out, buffer);
}

Result<int> readFields(const std::string& path, std::span<std::string> out, std::string& buffer) {
    if (const std::error_code error = readFileBytes(path, buffer)) {
        return error;
    }
    FieldReader reader(buffer);
    int count = 0;
    for (auto& field : out) {
        // At the file's end the loop stops, and the entries after it keep their old contents.
        if (reader.atEnd()) {
            break;
        }
        reader.next(field);
        ++count;
    }
    return count;
}

Result<int> readFieldViews(const OpenFolder& folder, const std::string& name,
                           std::span<std::string_view> out, std::span<std::string> storage,
                           std::string& buffer) {
    // View i may point into storage[i], so storage needs an entry for each view.
    assert(storage.size() >= out.size());
    if (const std::error_code error = folder.readFileBytes(name, buffer)) {
        // On a read failure every view is cleared, so none points into the buffer's old bytes.
        std::fill(out.begin(), out.end(), std::string_view());
        return error;
    }
    int count = plainFieldViews(buffer, out);
    if (count < 0) {
        // Not plain lines: read by the whole rule.
        count = 0;
        FieldReader reader(buffer);
        for (std::size_t i = 0; i < out.size() && !reader.atEnd(); ++i) {
            out[i] = reader.nextView(storage[i]);
            ++count;
        }
    }
    // Views past the last field read are emptied, whichever path filled the rest.
    std::fill(out.begin() + count, out.end(), std::string_view());
    return count;
}

}  // namespace pelmora
