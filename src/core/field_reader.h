#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// Reads the fields of one of the program's text files, one at a time, in file order:
// - blanks and tabs before a field are skipped;
// - a field that then begins with a double quote runs to the next double quote (neither
//   quote belongs to it); anything after the closing quote up to the next comma or line
//   end is skipped;
// - any other field runs up to the next comma or line end, which is consumed; blanks at
//   its end are dropped;
// - a line ends at CR LF, a lone CR or a lone LF.
// So an empty line, or a line of blanks, is one empty field and a comma splits a line
// into two fields. Fields come back as UTF-8; the file holds Windows-1252 bytes.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : m_bytes(bytes) {}

    // True when the end of the file has been reached; test it before each field.
    [[nodiscard]] bool atEnd() const { return m_pos >= m_bytes.size(); }

    // The next field. At the end of the file it gives an empty text.
    std::string next();

    // The next field into `field`, whose storage is reused.
    void next(std::string& field);

    // The next field as a view: into the bytes read where they are the field as they
    // stand, otherwise into `storage`, which then holds the field. The view lasts as
    // long as both.
    std::string_view nextView(std::string& storage);

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace pelmora
