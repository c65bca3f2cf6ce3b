/*
 * Reads the leading fields of one file into a caller's array. The file's bytes come in whole
 * through readFileBytes or an OpenFolder, and a FieldReader then hands out fields in file order
 * until the array is full or the bytes run out. The count says how many entries were reached. In
 * the view form, the views point into `buffer` or into `storage`, so they last only while both are
 * left alone.
 */
#include "core/bracket_reader.h"

#include <algorithm>
#include <cassert>

#include "core/field_reader.h"
#include "core/text_file.h"

namespace pelmora {

// The buffer lives only for this call, which is safe here because next(field) leaves each field in
// its own string in `out`.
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
    // Each view may point into storage[i] when its field had to be converted, so every slot needs
    // its own string.
    assert(storage.size() >= out.size());
    // Entries not reached come back empty, unlike readFields, where they keep what they held.
    std::fill(out.begin(), out.end(), std::string_view());
    FieldsRead result;
    result.error = folder.readFileBytes(name, buffer);
    if (result.error) {
        return result;
    }
    FieldReader reader(buffer);
    for (std::size_t i = 0; i < out.size() && !reader.atEnd(); ++i) {
        out[i] = reader.nextView(storage[i]);
        ++result.count;
    }
    return result;
}

}  // namespace pelmora
