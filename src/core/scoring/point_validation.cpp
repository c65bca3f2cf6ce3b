/*
 * Turns the text of a point field into plain decimal text. validatePointText first drops blanks,
 * tabs and line feeds wherever they stand. readLeadingNumber then reads the number at the start: a
 * decimal with an optional E or D exponent, or a whole number after &H or &O through readRadix.
 * plainDecimal writes that number back in fixed notation. When from_chars cannot hold the number,
 * magnitude tells an overflow, which keeps the text, from an underflow, which reads as 0.
 */
#include "core/scoring/point_validation.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>

namespace pelmora {

namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Hex letters in either case map to 10-15, and readRadix refuses any digit at or above its radix,
// so 8 and 9 end an octal number.
int digitValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A whole number after &H or &O; nothing when it does not fit in a double.
std::optional<double> readRadix(const std::string& s, std::size_t pos, int radix) {
    // Digits are added up in a double with no limit on their count, so a very long run can grow to
    // infinity, which the check below turns into nothing.
    double value = 0;
    for (; pos < s.size(); ++pos) {
        const int d = digitValue(s[pos]);
        // Reading stops at the first character that is not a digit of the radix, so "&H" with no
        // digits gives 0.
        if (d < 0 || d >= radix) {
            break;
        }
        value = value * radix + d;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The decimal exponent of the leading digit of `mantissa` (digits with at most one point,
// not all zero) scaled by 10^exponent: used to tell an overflow from an underflow.
long magnitude(const std::string& mantissa, long exponent) {
    const std::size_t point = mantissa.find('.');
    const std::size_t intEnd = point == std::string::npos ? mantissa.size() : point;
    std::size_t first = 0;
    while (first < intEnd && mantissa[first] == '0') {
        ++first;
    }
    if (first < intEnd) {
        // With a nonzero whole part, the leading digit stands intEnd - first - 1 places left of
        // the point: "0123.4" with exponent 5 gives (4 - 1) - 1 + 5 = 7, as 123.4e5 is 1.234e7.
        return static_cast<long>(intEnd - first) - 1 + exponent;
    }
    long zeros = 0;
    for (std::size_t i = intEnd + 1; i < mantissa.size() && mantissa[i] == '0'; ++i) {
        ++zeros;
    }
    // Otherwise the leading digit comes after the zeros that follow the point: "0.004" gives -(2 +
    // 1) = -3, as 0.004 is 4e-3. The caller only passes mantissas that are not all zero.
    return -(zeros + 1) + exponent;
}

// The leading number of `s` (skipped characters already removed); nothing when it is
// too large to hold.
std::optional<double> readLeadingNumber(const std::string& s) {
    std::size_t pos = 0;
    // A leading & selects &H or &O, and & with any other character reads as 0. A lone & has no
    // digit, so it also reads as 0 further down.
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = upper(s[1]);
        if (kind == 'H') {
            return readRadix(s, 2, 16);
        }
        if (kind == 'O') {
            return readRadix(s, 2, 8);
        }
        return 0.0;
    }
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    std::string mantissa;
    bool seenPoint = false;
    bool seenDigit = false;
    bool nonZero = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (isDigit(c)) {
            seenDigit = true;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        mantissa += c;
    }
    // No digit, or only zeros, reads as 0 and skips the exponent. This also makes "-0" and "-0.0"
    // come out as plain 0 rather than negative zero.
    if (!seenDigit || !nonZero) {
        return 0.0;
    }
    std::string exponentText;
    long exponent = 0;
    if (pos < s.size() && (upper(s[pos]) == 'E' || upper(s[pos]) == 'D')) {
        std::size_t e = pos + 1;
        bool expNegative = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            expNegative = s[e] == '-';
            ++e;
        }
        std::string digits;
        for (; e < s.size() && isDigit(s[e]); ++e) {
            digits += s[e];
            // The numeric exponent stops growing at a million so that it cannot overflow. All of
            // its digits are still kept in exponentText for from_chars; the capped value only
            // feeds magnitude.
            if (exponent < 1000000) {
                exponent = exponent * 10 + (s[e] - '0');
            }
        }
        if (!digits.empty()) {
            // A D exponent is rewritten as e, which from_chars reads. An E or D with no digits
            // after it is left out, so "1e" reads as 1.
            exponentText = std::string("e") + (expNegative ? "-" : "") + digits;
            exponent = expNegative ? -exponent : exponent;
        } else {
            exponent = 0;
        }
    }
    const std::string number = mantissa + exponentText;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::general);
    // An out-of-range result counts as an overflow when the leading digit sits at 10^0 or above,
    // and as an underflow otherwise: "1e400" gives nothing, while "1e-400" gives 0.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude(mantissa, exponent) >= 0) {
            return std::nullopt;
        }
        return 0.0;
    }
    if (ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The sign is applied only here, after from_chars has read the unsigned mantissa.
    return negative ? -value : value;
}

// Plain decimal, the shortest digits that read back as `value`.
std::string plainDecimal(double value) {
    // Both zeros give "0", so "-0" is never written.
    if (value == 0) {
        return "0";
    }
    // Enough for the longest fixed form of a double (about 330 characters).
    char buffer[512];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) {
        // An empty result makes validatePointText keep the text as it was.
        return {};
    }
    return std::string(buffer, end);
}

}  // namespace

std::string validatePointText(const std::string& text) {
    // Only a truly empty text is handled here. A text of blanks only squeezes to nothing and reads
    // as 0 further down.
    if (text.empty()) {
        return "0";
    }
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text) {
        if (!isSkipped(c)) {
            squeezed += c;
        }
    }
    const std::optional<double> value = readLeadingNumber(squeezed);
    if (!value) {
        // A number too large to hold returns the original text, blanks and all.
        return text;
    }
    const std::string written = plainDecimal(*value);
    return written.empty() ? text : written;
}

}  // namespace pelmora
