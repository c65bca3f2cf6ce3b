/*
 * Holds the text helpers for paths, case-insensitive comparison and one-line escaping. Case
 * folding works on UTF-8 bytes and never changes a text's length, so the comparisons and the sort
 * built on foldCase can compare folded texts byte by byte. percentUnescape undoes what
 * percentEscape wrote.
 */
#include "core/bracket/text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace pelmora {

std::string stripNul(std::string_view text) {
    if (!text.empty() && text.back() == '\0') {
        return std::string(text.substr(0, text.size() - 1));
    }
    return {};
}

std::string DelFromLeft(std::string_view find, std::string_view text) {
    // Nothing is cut unless `find` occurs as a whole. DelFromLeft("ab", "abcab") drops through the
    // first "a" to give "bcab", then through the first "b" to give "cab".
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
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

namespace {

// foldCase of the `size` bytes at `text`, in place.
void foldCaseInPlace(char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') {
                text[i] = static_cast<char>(c + 0x20);
            }
            continue;
        }
        // A lead byte in the last position has no second byte to read, so folding stops there.
        if (i + 1 >= size) {
            break;
        }
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // Each fold rewrites a two-byte sequence into another two-byte sequence, which keeps the
        // length. U+00C0-U+00DE become U+00E0-U+00FE by adding 0x20 to the second byte, and Š, Œ
        // and Ž sit one code point below their small forms.
        if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            text[i + 1] = static_cast<char>(next + 0x20);  // À-Þ but × (U+00C0-U+00DE)
            ++i;
        } else if (c == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) {
            text[i + 1] = static_cast<char>(next + 1);  // Š, Œ, Ž
            ++i;
        } else if (c == 0xC5 && next == 0xB8) {
            text[i] = static_cast<char>(0xC3);  // Ÿ (U+0178) to ÿ (U+00FF)
            text[i + 1] = static_cast<char>(0xBF);
            ++i;
        }
    }
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string out(text);
    foldCaseInPlace(out.data(), out.size());
    return out;
}

void appendFoldedCase(std::string& out, std::string_view text) {
    const std::size_t from = out.size();
    out.append(text);
    // Folds only the appended bytes; what `out` already held is left as it was.
    foldCaseInPlace(out.data() + from, text.size());
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Comparing sizes first is exact, because folding keeps the length.
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

bool lessIgnoreCase(std::string_view a, std::string_view b) {
    return foldCase(a) < foldCase(b);
}

void sortIgnoringCase(std::vector<std::string>& texts) {
    // Pairs each folded key with its original index, so each text is folded once and then moved
    // into place.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        keys.emplace_back(foldCase(texts[i]), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(texts[key.second]));
    }
    texts = std::move(sorted);
}

std::string percentEscape(std::string_view text, std::string_view special) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass unchanged. A newline becomes "%0A" and "%" becomes "%25",
        // so the output never holds a bare "%".
        if (u < 0x20 || u == 0x7F || c == '%' || special.find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow "%", so "%4" at the end fails.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // `end` must pass both digits, so "%4G" fails rather than decoding a single digit.
        if (ec != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

}  // namespace pelmora
