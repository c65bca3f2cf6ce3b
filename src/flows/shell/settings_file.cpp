/*
 * Turns the settings store's file text into keys and values, and back again. parseSettings walks
 * the bytes line by line. A readable key line picks the current key, found or added through
 * keyFor. Each value line then goes into that key through addValue, so a repeated name replaces
 * the earlier value. serialiseSettings writes the header and then each key line followed by its
 * value lines, escaping the characters that parsing splits on, so parsing its text gives the same
 * keys back.
 */
#include "flows/shell/settings_file.h"

#include <cstdio>
#include <optional>

#include "core/bracket/text.h"

namespace pelmora {

namespace {

// Only the very first line is taken as the header; the same text anywhere else has no "=" and is
// counted as a skipped line.
constexpr std::string_view kHeader = "pelmora settings 1";

// A key path in its stored form: the components between the "\" separators, empty ones
// dropped.
std::string normalisePathImpl(std::string_view keyPath) {
    std::string out;
    std::size_t start = 0;
    // The loop runs once more with start equal to the size so that the last component is taken.
    // For example, "a\\\\b\\" gives the components "a", "" and "b" and then an empty tail, and the
    // result is "a\\b"; an empty path gives "".
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos) {
            end = keyPath.size();
        }
        if (end > start) {
            // The separator goes only between components, so the result never starts or ends with
            // one.
            if (!out.empty()) {
                out += '\\';
            }
            out.append(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

// Adds a value to a key, replacing one of the same name.
void addValue(SettingsKey& key, SettingsValue value) {
    // The search ignores case, so a replacement also takes the newer spelling of the name along
    // with the type and data.
    for (SettingsValue& existing : key.values) {
        if (equalsIgnoreCase(existing.name, value.name)) {
            existing = std::move(value);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

// The index of the key of that root and path, added when it is not there yet.
std::size_t keyFor(SettingsKeys& keys, std::uint32_t root, const std::string& path) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].root == root && equalsIgnoreCase(keys[i].path, path)) {
            return i;
        }
    }
    // New keys are added at the end, so keys keep the order in which they first appear in the
    // file.
    keys.push_back({root, path, {}});
    return keys.size() - 1;
}

// A key line "[<root> <path>]", without its brackets checked by the caller.
std::optional<std::pair<std::uint32_t, std::string>> parseKeyLine(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') {
        return std::nullopt;
    }
    // Drops the "[" (checked by the caller) and the "]" checked just above.
    line = line.substr(1, line.size() - 2);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    // The root is bare hex digits: from_chars takes no "0x" prefix, no sign and no blanks.
    auto root = parseSettingsNumber<std::uint32_t>(line.substr(0, blank), 16);
    auto path = percentUnescape(line.substr(blank + 1));
    // The path must already be in stored form, so a path such as "a\\\\b", or one ending in "\\",
    // makes the whole key line unreadable.
    if (!root || !path || normalisePathImpl(*path) != *path) {
        return std::nullopt;
    }
    return std::make_pair(*root, std::move(*path));
}

// The name runs up to the first "=", the type up to the first ":" after it, and the data is the
// rest, so the data may hold raw ":" and "=". Only the data of type 4 is checked, as a decimal
// 32-bit signed number.
std::optional<SettingsValue> parseValueLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t colon = line.find(':', equals);
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    auto name = percentUnescape(line.substr(0, equals));
    auto type = parseSettingsNumber<int>(line.substr(equals + 1, colon - equals - 1));
    auto data = percentUnescape(line.substr(colon + 1));
    if (!name || !type || !data || (*type == 4 && !parseSettingsNumber<std::int32_t>(*data))) {
        return std::nullopt;
    }
    return SettingsValue{std::move(*name), *type, std::move(*data)};
}

}  // namespace

std::string normaliseSettingsPath(std::string_view keyPath) {
    return normalisePathImpl(keyPath);
}

ParsedSettings parseSettings(std::string_view bytes) {
    ParsedSettings parsed;
    constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
    std::size_t current = kNoKey;
    bool firstLine = true;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // The line end is consumed together with the line; a last line without one takes the rest
        // of the bytes.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const bool header = firstLine && line == kHeader;
        // This is cleared after the first line whether or not that line was the header, so a file
        // without a header loses none of its lines.
        firstLine = false;
        if (header || line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            if (auto key = parseKeyLine(line)) {
                current = keyFor(parsed.keys, key->first, key->second);
            } else {
                // The values below a key that cannot be named go to the program's key.
                current = kNoKey;
                ++parsed.skippedLines;
            }
            continue;
        }
        auto value = parseValueLine(line);
        if (!value) {
            ++parsed.skippedLines;
            continue;
        }
        // The default key is created only when a value needs it, so a file holding only key lines
        // or empty lines gives no default key.
        if (current == kNoKey) {
            current = keyFor(parsed.keys, kDefaultSettingsRoot, kDefaultSettingsKey);
        }
        addValue(parsed.keys[current], std::move(*value));
    }
    return parsed;
}

std::string serialiseSettings(const SettingsKeys& keys) {
    std::string out(kHeader);
    out += '\n';
    for (const SettingsKey& key : keys) {
        char root[16];
        // Eight upper-case hex digits, which parseKeyLine reads back in base 16.
        std::snprintf(root, sizeof root, "%08X", static_cast<unsigned>(key.root));
        out += '[';
        out += root;
        out += ' ';
        out += percentEscape(key.path, "]");
        out += "]\n";
        for (const SettingsValue& value : key.values) {
            // "[" is escaped because a value line that starts with it would be read as a key line;
            // "=" and ":" are escaped because they end the name.
            out += percentEscape(value.name, "=:[");
            out += '=';
            out += std::to_string(value.type);
            out += ':';
            out += percentEscape(value.data, "");
            out += '\n';
        }
    }
    return out;
}

}  // namespace pelmora
