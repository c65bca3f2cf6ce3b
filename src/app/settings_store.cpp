/*
 * Keeps registry-style keys and values in a UTF-8 text file. Each SettingsStore operation loads
 * the whole file into a list of keys, changes that list in memory and, when something changed,
 * writes all of it back through save. No state is kept between calls. Keys are matched by root
 * number and path, and values by name, all ignoring case. Errors are shown as messages through the
 * prompter, not returned.
 */
#include "app/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/pool_paths.h"
#include "core/text.h"
#include "core/text_file.h"

namespace pelmora {

namespace {

// Messages the changing operations show through the prompter when a key cannot be opened, or a
// change cannot be made or saved.
constexpr const char* kErrorCreatingKey = "Error: Creating Key!";
constexpr const char* kErrorOpeningKey = "Error: Opening Registry Key!";
constexpr const char* kErrorSettingString = "Error Setting String Value!";
constexpr const char* kErrorSettingLong = "Error Setting Long (DWORD) Value!";
constexpr const char* kErrorDeleting = "Error: Deleteing Key!";

// The first line of the file. The file then holds key lines "[<root in hex> <path>]",
// each followed by the lines "<name>=<type>:<data>" of its values. Names, paths and data
// are UTF-8 with "%", control characters and the separators that would end them written
// as "%" and two hex digits.
constexpr std::string_view kHeader = "pelmora settings 1";

// Only REG_SZ and REG_DWORD are given meaning by readValue and writeValue; any other type number
// read from the file is kept as it is.
struct Value {
    std::string name;
    int type = 0;
    std::string data;  // a text's characters, or a number's decimal digits
};

struct Key {
    std::uint32_t root = 0;
    std::string path;  // components joined by "\", no "\" at either end
    std::vector<Value> values;
};

using Keys = std::vector<Key>;

// Writes control characters, DEL, '%' and each character of special as '%' and two upper-case hex
// digits, and keeps all other bytes, UTF-8 ones included. For example, "a\tb" gives "a%09b", and
// "x=y" with special "=" gives "x%3Dy".
std::string escape(std::string_view text, std::string_view special) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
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

// Reverses escape. Each '%' needs exactly two hex digits after it, so "%4" and "%G1" make the
// whole text invalid, while "%25" gives "%".
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (ec != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// A key path in its stored form: the components between the "\" separators, empty ones
// dropped.
std::string normalisePath(std::string_view keyPath) {
    std::string out;
    std::size_t start = 0;
    // The loop runs while start is at most the size, so the part after the last separator is taken
    // too. "\A\\B\" becomes "A\B", and an empty or all-separator path becomes the root's empty
    // path.
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos) {
            end = keyPath.size();
        }
        if (end > start) {
            if (!out.empty()) {
                out += '\\';
            }
            out.append(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

// The whole text must be the number: blanks, a '+', a "0x" prefix, trailing characters, an empty
// text or a value outside T's range all give nothing.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// A whole number in the range of a 32-bit signed number, blanks around it and a sign
// allowed.
std::optional<std::int32_t> parseLong(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // from_chars takes a '-' but not a '+', so the '+' is removed here. "+-5" is refused, " +42\t"
    // gives 42, and "2147483648" gives nothing because it is out of range.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    return parseNumber<std::int32_t>(text);
}

// The header comes first. Each key line starts a new key, and each value line is added to the
// latest key. One bad line makes the whole text invalid, not just that line: a blank line, a value
// before any key, a path not in normalised form, or DWORD data that is not a 32-bit number.
std::optional<Keys> parse(std::string_view bytes) {
    Keys keys;
    bool headerSeen = false;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;  // every line of a whole file ends with LF
        }
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!headerSeen) {
            if (line != kHeader) {
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        // Value names escape '[', so only key lines start with it. The root is the hex number
        // before the first blank, and the path after it may hold blanks.
        if (!line.empty() && line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') {
                return std::nullopt;
            }
            line = line.substr(1, line.size() - 2);
            std::size_t blank = line.find(' ');
            if (blank == std::string_view::npos) {
                return std::nullopt;
            }
            auto root = parseNumber<std::uint32_t>(line.substr(0, blank), 16);
            auto path = unescape(line.substr(blank + 1));
            if (!root || !path || normalisePath(*path) != *path) {
                return std::nullopt;
            }
            keys.push_back({*root, *path, {}});
            continue;
        }
        std::size_t equals = line.find('=');
        // The ':' is searched for after the '=', so "n=1:a:b" has type 1 and data "a:b"; data
        // escapes no ':' of its own.
        std::size_t colon = line.find(':', equals == std::string_view::npos ? 0 : equals);
        if (keys.empty() || equals == std::string_view::npos || colon == std::string_view::npos) {
            return std::nullopt;
        }
        auto name = unescape(line.substr(0, equals));
        auto type = parseNumber<int>(line.substr(equals + 1, colon - equals - 1));
        auto data = unescape(line.substr(colon + 1));
        if (!name || !type || !data || (*type == REG_DWORD && !parseNumber<std::int32_t>(*data))) {
            return std::nullopt;
        }
        keys.back().values.push_back({*name, *type, *data});
    }
    if (!headerSeen) {
        return std::nullopt;
    }
    return keys;
}

// The root is written as eight hex digits, so 0x80000001 gives "80000001". Each field escapes the
// characters that would end it when parse reads it back.
std::string serialise(const Keys& keys) {
    std::string out(kHeader);
    out += '\n';
    for (const Key& key : keys) {
        char root[16];
        std::snprintf(root, sizeof root, "%08X", static_cast<unsigned>(key.root));
        out += '[';
        out += root;
        out += ' ';
        out += escape(key.path, "]");
        out += "]\n";
        for (const Value& value : key.values) {
            out += escape(value.name, "=:[");
            out += '=';
            out += std::to_string(value.type);
            out += ':';
            out += escape(value.data, "");
            out += '\n';
        }
    }
    return out;
}

// The store as the file holds it now; empty when the file is missing, unreadable or
// damaged.
Keys load(const std::string& path) {
    std::string bytes;
    if (readFileBytes(path, bytes)) {
        return {};
    }
    auto keys = parse(bytes);
    return keys ? std::move(*keys) : Keys{};
}

// Creates the folder above path first, unless the only separator is at index 0. It returns that
// step's error or the error writeFileAtomic returns.
std::error_code save(const std::string& path, const Keys& keys) {
    auto slash = path.rfind(kSep);
    if (slash != std::string::npos && slash > 0) {
        std::error_code ec;
        std::filesystem::create_directories(path.substr(0, slash), ec);
        if (ec) {
            return ec;
        }
    }
    return writeFileAtomic(path, serialise(keys));
}

Key* findKey(Keys& keys, std::uint32_t root, const std::string& normalised) {
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
        return k.root == root && equalsIgnoreCase(k.path, normalised);
    });
    return it == keys.end() ? nullptr : &*it;
}

Value* findValue(Key& key, const std::string& name) {
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const Value& v) { return equalsIgnoreCase(v.name, name); });
    return it == key.values.end() ? nullptr : &*it;
}

// The key to change: an existing one, or the root itself, which always exists.
Key* openKey(Keys& keys, std::uint32_t root, const std::string& keyPath) {
    const std::string normalised = normalisePath(keyPath);
    if (Key* key = findKey(keys, root, normalised)) {
        return key;
    }
    // The root key may be absent from the file, so it is added to the list here. It reaches the
    // file only if the caller later saves.
    if (normalised.empty()) {
        keys.push_back({root, {}, {}});
        return &keys.back();
    }
    return nullptr;
}

}  // namespace

SettingsStore::SettingsStore(std::string storeFilePath, Prompter& prompter)
    : m_path(std::move(storeFilePath)), m_prompter(prompter) {}

// For "A\B\C" this adds "A", "A\B" and "A\B\C" in that order, each only if missing, and an empty
// path adds just the root. The file is written only when something was added.
void SettingsStore::createKey(std::uint32_t root, const std::string& keyPath) {
    Keys keys = load(m_path);
    const std::string normalised = normalisePath(keyPath);
    bool added = false;
    // The key and every key above it.
    for (std::size_t end = 0; end != std::string::npos;) {
        // The first search starts at index 1, which is safe because a normalised path never begins
        // with '\'. When no separator is left, end becomes npos, the whole path is taken and the
        // loop stops.
        end = normalised.find('\\', end + 1);
        const std::string path = normalised.substr(0, end);
        if (findKey(keys, root, path) == nullptr) {
            keys.push_back({root, path, {}});
            added = true;
        }
    }
    if (added && save(m_path, keys)) {
        m_prompter.message(kErrorCreatingKey);
    }
}

// A missing key or value gives kValueMissing. A text comes back with a '\0' appended, and any type
// other than REG_SZ and REG_DWORD gives std::monostate.
RegValue SettingsStore::readValue(std::uint32_t root, const std::string& keyPath,
                                  const std::string& valueName) const {
    Keys keys = load(m_path);
    Key* key = findKey(keys, root, normalisePath(keyPath));
    Value* value = key != nullptr ? findValue(*key, valueName) : nullptr;
    if (value == nullptr) {
        return kValueMissing;
    }
    if (value->type == REG_SZ) {
        return value->data + '\0';
    }
    if (value->type == REG_DWORD) {
        if (auto number = parseNumber<std::int32_t>(value->data)) {
            return *number;
        }
    }
    return std::monostate{};
}

// Only an existing key or the root can take a value; no key is created here. A type other than
// REG_SZ or REG_DWORD is dropped with no message and no change.
void SettingsStore::writeValue(std::uint32_t root, const std::string& keyPath,
                               const std::string& valueName, int type, const std::string& value) {
    Keys keys = load(m_path);
    Key* key = openKey(keys, root, keyPath);
    if (key == nullptr) {
        m_prompter.message(kErrorOpeningKey);
        return;
    }
    if (type != REG_SZ && type != REG_DWORD) {
        return;
    }
    const char* failure = type == REG_SZ ? kErrorSettingString : kErrorSettingLong;
    std::string data = value;
    // The text is stored in canonical decimal, so " +007 " is stored as "7". Text that does not
    // parse shows the DWORD error and saves nothing.
    if (type == REG_DWORD) {
        auto number = parseLong(value);
        if (!number) {
            m_prompter.message(failure);
            return;
        }
        data = std::to_string(*number);
    }
    // A value found ignoring case keeps its stored name spelling and takes the new type and data.
    if (Value* existing = findValue(*key, valueName)) {
        existing->type = type;
        existing->data = std::move(data);
    } else {
        key->values.push_back({valueName, type, std::move(data)});
    }
    if (save(m_path, keys)) {
        m_prompter.message(failure);
    }
}

void SettingsStore::deleteValue(std::uint32_t root, const std::string& keyPath,
                                const std::string& valueName) {
    Keys keys = load(m_path);
    Key* key = openKey(keys, root, keyPath);
    if (key == nullptr) {
        m_prompter.message(kErrorOpeningKey);
        return;
    }
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const Value& v) { return equalsIgnoreCase(v.name, valueName); });
    if (it == key->values.end()) {
        m_prompter.message(kErrorDeleting);
        return;
    }
    key->values.erase(it);
    if (save(m_path, keys)) {
        m_prompter.message(kErrorDeleting);
    }
}

// Removes subKeyName, taken relative to keyPath, together with its values. The removal is refused
// with kErrorDeleting if the name is empty, if the key does not exist, or if any key lies below
// it.
void SettingsStore::deleteKey(std::uint32_t root, const std::string& keyPath,
                              const std::string& subKeyName) {
    Keys keys = load(m_path);
    Key* key = openKey(keys, root, keyPath);
    if (key == nullptr) {
        m_prompter.message(kErrorOpeningKey);
        return;
    }
    const std::string subKey = normalisePath(subKeyName);
    std::string path = key->path.empty() ? subKey : key->path + "\\" + subKey;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
        return k.root == root && equalsIgnoreCase(k.path, path);
    });
    // The trailing separator keeps "A\BC" from counting as below "A\B", while "A\B\C" does count.
    const std::string below = path + "\\";
    const bool hasSubkeys = std::any_of(keys.begin(), keys.end(), [&](const Key& k) {
        return k.root == root && k.path.size() > below.size() &&
               equalsIgnoreCase(std::string_view(k.path).substr(0, below.size()), below);
    });
    if (subKey.empty() || it == keys.end() || hasSubkeys) {
        m_prompter.message(kErrorDeleting);
        return;
    }
    keys.erase(it);
    if (save(m_path, keys)) {
        m_prompter.message(kErrorDeleting);
    }
}

// XDG_CONFIG_HOME is used only when it starts with '/'. Otherwise the file goes under .config in
// the home directory.
std::string defaultSettingsStorePath() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else {
        config = homeDirectory() + "/.config";
    }
    return config + "/Corvane/bktdat.conf";
}

// A text is returned as held, including any '\0' that readValue appended. Any other alternative
// gives an empty string.
std::string regValueText(const RegValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

}  // namespace pelmora
