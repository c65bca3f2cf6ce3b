#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The settings store's file. Its first line is "pelmora settings 1"; then come key lines
// "[<root in hex> <path>]", each followed by the lines "<name>=<type>:<data>" of its
// values. Names, paths and data are UTF-8 with "%", control characters and the
// separators that would end them written as "%" and two hex digits.

struct SettingsValue {
    std::string name;
    int type = 0;
    std::string data;  // a text's characters, or a number's decimal digits

    bool operator==(const SettingsValue&) const = default;
};

struct SettingsKey {
    std::uint32_t root = 0;
    std::string path;  // components joined by "\", no "\" at either end
    std::vector<SettingsValue> values;

    bool operator==(const SettingsKey&) const = default;
};

using SettingsKeys = std::vector<SettingsKey>;

// What a file holds, as far as it can be read.
struct ParsedSettings {
    SettingsKeys keys;
    // Lines that could not be read and were left out.
    std::size_t skippedLines = 0;
};

// The root and key that value lines belong to when no readable key line comes before
// them, as in a file written by hand.
inline constexpr std::uint32_t kDefaultSettingsRoot = 0x80000002u;
inline constexpr const char* kDefaultSettingsKey = "software\\Corvane\\bktdat";

// Reads every line that can be read. The first line may be missing, a last line without
// its line end is a line, a CR before a line end and empty lines are ignored. A value
// named again in the same key replaces the earlier one (compared without regard to
// case), and a key named again gathers its values in the first. A line that cannot be
// read is skipped and counted.
[[nodiscard]] ParsedSettings parseSettings(std::string_view bytes);

// The file's text for `keys`; parseSettings gives `keys` back from it.
[[nodiscard]] std::string serialiseSettings(const SettingsKeys& keys);

// A key path in its stored form: the components between the "\" separators, empty ones
// dropped.
[[nodiscard]] std::string normaliseSettingsPath(std::string_view keyPath);

// The whole of `text` as a number in `base`: no sign other than the type allows, no
// blanks, nothing before or after it.
template <typename T>
[[nodiscard]] std::optional<T> parseSettingsNumber(std::string_view text, int base = 10) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pelmora
