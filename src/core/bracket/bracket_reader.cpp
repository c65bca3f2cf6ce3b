#include "core/bracket/bracket_reader.h"

#include <algorithm>
#include <cassert>

#include "core/bracket/field_reader.h"
#include "core/bracket/text_file.h"

namespace pelmora {

FieldsRead readFields(const std::string& path, std::span<std::string> out) {
    std::string buffer;
    return readFields(path, out, buffer);
}

FieldsRead readFields(const std::string& path, std::span<std::string> out, std::string& buffer) {
    FieldsRead result;
    result.error = readFileBytes(path, buffer);
    if (result.error) {
        return result;
    }
    FieldReader reader(buffer);
    for (auto& field : out) {
        if (reader.atEnd()) {
            break;
        }
        reader.next(field);
        ++result.count;
    }
    return result;
}

FieldsRead readFieldViews(const OpenFolder& folder, const std::string& name,
                          std::span<std::string_view> out, std::span<std::string> storage,
                          std::string& buffer) {
    assert(storage.size() >= out.size());
    FieldsRead result;
    result.error = folder.readFileBytes(name, buffer);
    int count = result.error ? 0 : plainFieldViews(buffer, out);
    if (count < 0) {
        // Not plain lines: read by the whole rule.
        count = 0;
        FieldReader reader(buffer);
        for (std::size_t i = 0; i < out.size() && !reader.atEnd(); ++i) {
            out[i] = reader.nextView(storage[i]);
            ++count;
        }
    }
    std::fill(out.begin() + count, out.end(), std::string_view());
    result.count = count;
    return result;
}

}  // namespace pelmora
