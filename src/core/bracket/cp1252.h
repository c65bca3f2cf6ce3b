#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Text files of the program are Windows-1252 bytes; inside the program text is UTF-8.

// Windows-1252 bytes to UTF-8. Every byte maps to one character.
[[nodiscard]] std::string cp1252ToUtf8(std::string_view bytes);

// The same conversion, appended to `out`, so that a caller can reuse its storage.
void appendCp1252AsUtf8(std::string& out, std::string_view bytes);

// UTF-8 to Windows-1252 bytes. A character that Windows-1252 lacks, or a byte that
// is not valid UTF-8, becomes "?".
[[nodiscard]] std::string utf8ToCp1252(std::string_view text);

// The same conversion, appended to `out`.
void appendUtf8AsCp1252(std::string& out, std::string_view text);

// True when `bytes` are well-formed UTF-8: no stray or missing continuation byte, no
// overlong form, no surrogate and nothing beyond U+10FFFF.
[[nodiscard]] bool isValidUtf8(std::string_view bytes);

// A name from outside the program's own files (a file name) as text: kept when it is
// UTF-8, else read as Windows-1252, the program's file encoding. Always valid UTF-8.
[[nodiscard]] std::string utf8OrCp1252(std::string_view bytes);

}  // namespace pelmora
