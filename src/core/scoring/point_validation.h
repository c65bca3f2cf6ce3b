#pragma once

#include <string>

namespace pelmora {

// The text a point field takes when it loses the input focus:
// - an empty text becomes "0";
// - otherwise the number the text begins with, written as plain decimal in the C locale
//   (shortest form that reads back as the same number, no blanks, no exponent). Blanks,
//   tabs and line feeds are skipped wherever they stand; the number is an optional sign,
//   digits with at most one decimal point and an optional exponent (E or D, optional sign,
//   digits), or a whole number after &H (hexadecimal) or &O (octal). Reading stops at the
//   first character that does not fit; a text with no leading number reads as 0;
// - a number too large to hold leaves the text as it was.
// So "12abc" gives "12", "abc" gives "0", "1.50" gives "1.5", "1e3" gives "1000" and
// "1 2" gives "12".
[[nodiscard]] std::string validatePointText(const std::string& text);

}  // namespace pelmora
