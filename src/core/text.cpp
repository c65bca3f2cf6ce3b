/*
 * String helpers used by the program's flows: cutting a string through chosen characters,
 * reversing it, taking what follows the last path separator, printing a number in a sign-wide
 * column, and comparing without regard to ASCII case.
 */
#include "core/text.h"

#include <algorithm>
#include <cctype>

namespace pelmora {

std::string stripNul(std::string_view text) {
    if (!text.empty() && text.back() == '\0') {
        return std::string(text.substr(0, text.size() - 1));
    }
    return {};
}

// Only when `find` occurs whole is anything cut; then each of its characters in turn erases
// through its first occurrence. For example, find "ab" in "xxabyy" leaves "byy" and then "yy".
std::string DelFromLeft(std::string_view find, std::string_view text) {
    if (text.find(find) == std::string_view::npos) {
        return std::string(text);
    }
    std::string result(text);
    for (char c : find) {
        auto pos = result.find(c);
        if (pos != std::string::npos) {
            result.erase(0, pos + 1);
        }
    }
    return result;
}

std::string ReverseString(std::string_view text) {
    return {text.rbegin(), text.rend()};
}

std::string afterLastBackslash(std::string_view text) {
    auto pos = text.rfind(kSep);
    return std::string(pos == std::string_view::npos ? text : text.substr(pos + 1));
}

std::string signedForm(std::int64_t n) {
    // Non-negative numbers get a leading blank where a minus would stand, so -3 and 3 come out as
    // "-3" and " 3".
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

namespace {
int lowerAscii(char c) {
    // The cast through unsigned char keeps bytes above 127 from reaching tolower as negative
    // values.
    return std::tolower(static_cast<unsigned char>(c));
}
}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Case-blind ordering, so "abc" sorts before "ABD".
bool lessIgnoreCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return lowerAscii(x) < lowerAscii(y);
    });
}

}  // namespace pelmora
