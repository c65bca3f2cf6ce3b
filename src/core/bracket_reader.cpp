#include "core/bracket_reader.h"

#include "core/field_reader.h"
#include "core/text_file.h"

namespace pelmora {

FieldsRead readFields(const std::string& path, std::span<std::string> out) {
    FieldsRead result;
    std::string bytes;
    result.error = readFileBytes(path, bytes);
    if (result.error) {
        return result;
    }
    FieldReader reader(bytes);
    for (auto& field : out) {
        if (reader.atEnd()) {
            break;
        }
        field = reader.next();
        ++result.count;
    }
    return result;
}

}  // namespace pelmora
