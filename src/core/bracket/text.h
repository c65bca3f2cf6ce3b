#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The directory separator joined into paths. Paths are plain concatenations of texts.
inline constexpr char kSep = '/';
inline constexpr const char* kSepStr = "/";

// `text` without its final NUL; an empty text when the last character is not NUL.
[[nodiscard]] std::string stripNul(std::string_view text);

// If `find` occurs in `text`: for each character of `find` in turn, `text` becomes what
// follows the first occurrence of that character (unchanged when it does not occur).
// Otherwise `text` unchanged. Removes `find` from the front of a text that begins with it.
[[nodiscard]] std::string DelFromLeft(std::string_view find, std::string_view text);

// The characters of `text` in reverse order.
[[nodiscard]] std::string ReverseString(std::string_view text);

// The characters after the last separator of `text`, or all of it when it has none.
[[nodiscard]] std::string afterLastBackslash(std::string_view text);

// A number's decimal digits preceded by a blank when it is zero or positive, by a
// minus sign when it is negative: 42 -> " 42", -3 -> "-3".
[[nodiscard]] std::string signedForm(std::int64_t n);

// A UTF-8 text with every letter of Windows-1252 in its small form (A-Z, À-Þ but ×,
// Š, Œ, Ž, Ÿ); every other byte unchanged. The result has the length of `text`.
[[nodiscard]] std::string foldCase(std::string_view text);

// foldCase of `text` appended to `out`.
void appendFoldedCase(std::string& out, std::string_view text);

// Equality and ordering of texts without regard to the case of Windows-1252 letters.
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] bool lessIgnoreCase(std::string_view a, std::string_view b);

// Sorts `texts` in ascending order without regard to letter case (foldCase, then byte
// order, which is the order of the characters); texts that differ only in case keep
// their order. Each text is folded once.
void sortIgnoringCase(std::vector<std::string>& texts);

// `text` with every control character, "%" and each character of `special` written as
// "%" and two hex digits ("%25"), so that it fits on one line of a text file.
[[nodiscard]] std::string percentEscape(std::string_view text, std::string_view special = {});

// The text that percentEscape wrote; nothing when a "%" is not followed by two hex digits.
[[nodiscard]] std::optional<std::string> percentUnescape(std::string_view text);

}  // namespace pelmora
