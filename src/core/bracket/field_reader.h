#pragma once

#include <cstddef>
#include <span>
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

// The fields of `bytes` as views into them, for a file that holds only plain lines:
// no comma, double quote, tab or byte from 0x80 up, every CR right before an LF, and no
// line that begins or ends with a blank. Each line is then one field as it stands,
// which is what FieldReader gives for it, and this finds them at a fraction of the
// cost. Fills `out` from index 0 until it is full or the bytes end, and gives the number
// of fields read; gives -1 for bytes that are not plain up to there, with `out` then
// left in any state.
int plainFieldViews(std::string_view bytes, std::span<std::string_view> out);

}  // namespace pelmora
