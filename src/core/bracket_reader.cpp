#include "core/bracket_reader.h"

#include "core/field_reader.h"
#include "core/text_file.h"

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

}  // namespace pelmora
