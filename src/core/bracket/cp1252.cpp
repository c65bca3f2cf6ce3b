/*
 * Converts text between Windows-1252 bytes and UTF-8, and checks whether bytes are well-formed
 * UTF-8. Both conversions copy runs of bytes below 0x80 unchanged, finding each run with
 * asciiPrefixLength, and convert only the bytes between runs. Going to UTF-8, each high byte is
 * one lookup in kHighForms, a table built at compile time from kHigh. Going back, each UTF-8
 * sequence is decoded to a code point and mapped through fromCodePoint, which gives '?' for
 * anything Windows-1252 lacks. utf8OrCp1252 combines the check with the first conversion.
 */
#include "core/bracket/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pelmora {

namespace {

// Code points of bytes 0x80-0x9F. The five bytes Windows-1252 leaves undefined map
// to the C1 control of the same number, as Windows itself does.
constexpr std::array<char32_t, 32> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up are their own code points, so only 0x80-0x9F need kHigh.
constexpr char32_t toCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        return kHigh[b - 0x80];
    }
    return b;
}

// The UTF-8 form of one byte from 0x80 up: two or three bytes.
struct Utf8Form {
    std::array<char, 3> bytes{};
    std::size_t size = 0;
};

// Only called with code points from 0x80 up, and every value in kHigh is below 0x10000, so two or
// three bytes always suffice. Example: 0xE9 is below 0x800, so it becomes 0xC0|3 = 0xC3 followed
// by 0x80|0x29 = 0xA9.
constexpr Utf8Form utf8Form(char32_t cp) {
    Utf8Form form;
    if (cp < 0x800) {
        form.bytes = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)),
                      0};
        form.size = 2;
    } else {
        form.bytes = {static_cast<char>(0xE0 | (cp >> 12)),
                      static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (cp & 0x3F))};
        form.size = 3;
    }
    return form;
}

// Entry i is the UTF-8 form of byte 0x80 + i, so converting a high byte needs no arithmetic at run
// time.
constexpr std::array<Utf8Form, 128> kHighForms = [] {
    std::array<Utf8Form, 128> forms{};
    for (std::size_t i = 0; i < forms.size(); ++i) {
        forms[i] = utf8Form(toCodePoint(static_cast<unsigned char>(0x80 + i)));
    }
    return forms;
}();

// Code points in the two identity ranges are their own byte. Others are searched for among the 32
// entries of kHigh, so the five C1 controls listed there come back to their own byte, while any
// other code point, including the remaining C1 controls, becomes '?'.
char fromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// How many bytes at the start of `text` are below 0x80: those read the same in both
// encodings.
std::size_t asciiPrefixLength(std::string_view text) {
    // The top bit of each of the eight bytes; a word ANDed with it is nonzero exactly when one of
    // its bytes is 0x80 or above.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = begin + text.size();
    // Eight bytes at a time until a word holds a high byte; then byte by byte.
    while (end - p >= 8) {
        std::uint64_t word;
        // memcpy reads eight bytes from any alignment without breaking aliasing rules.
        std::memcpy(&word, p, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        p += 8;
    }
    // Handles the last seven or fewer bytes, and finds the exact high byte inside a word that
    // stopped the fast loop.
    while (p < end && static_cast<unsigned char>(*p) < 0x80) {
        ++p;
    }
    return static_cast<std::size_t>(p - begin);
}

}  // namespace

// Alternates between an ASCII run and the run of high bytes after it until the input is used up.
// Example: "Caf\xE9" appends "Caf" and then 0xC3 0xA9.
void appendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t ascii = asciiPrefixLength(bytes);
        out.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) >= 0x80) {
            const Utf8Form& form = kHighForms[static_cast<unsigned char>(bytes.front()) - 0x80];
            out.append(form.bytes.data(), form.size);
            bytes.remove_prefix(1);
        }
    }
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Each input byte yields at least one output byte, so the input size is a lower bound on the
    // output size.
    out.reserve(bytes.size());
    appendCp1252AsUtf8(out, bytes);
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendUtf8AsCp1252(out, text);
    return out;
}

void appendUtf8AsCp1252(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t ascii = asciiPrefixLength(text.substr(i));
        out.append(text.data() + i, ascii);
        i += ascii;
        if (i == text.size()) {
            break;
        }
        auto b = static_cast<unsigned char>(text[i]);
        // 110xxxxx begins a two-byte sequence, 1110xxxx three and 11110xxx four. A stray
        // continuation byte, or a byte from 0xF8 up, gives -1.
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // When the sequence would run past the end, only the lead byte becomes '?', and scanning
        // resumes at the next byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. Example: C3
        // A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which fromCodePoint maps to byte 0xE9.
        char32_t cp = b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Only the lead byte is replaced. The bytes after it are read again, so each stray
        // continuation byte becomes its own '?'.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += fromCodePoint(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t ascii = asciiPrefixLength(bytes.substr(i));
        i += ascii;
        if (i == bytes.size()) {
            break;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The first byte gives the length and the range of the second byte.
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 (overlong forms), so the
        // two-byte range starts at 0xC2; bytes from 0xF5 up are rejected too.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong form
            high = b == 0xED ? 0x9F : 0xBF;  // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            low = b == 0xF0 ? 0x90 : 0x80;   // no overlong form
            high = b == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
        } else {
            return false;
        }
        // The lead byte needs `extra` further bytes after it. Example: E2 as the last byte but one
        // leaves one byte where two are needed.
        if (bytes.size() - i <= static_cast<std::size_t>(extra)) {
            return false;
        }
        // Only the second byte has the narrowed range. The bytes after it only have to be
        // continuation bytes.
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (int k = 2; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Valid UTF-8 is returned unchanged; otherwise every byte is read as Windows-1252, so a single bad
// byte changes how the whole name is read.
std::string utf8OrCp1252(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

}  // namespace pelmora
