/*
 * Keeps the program's settings in one file through SettingsStore. Every operation first reloads
 * the whole file with load. Every change edits that loaded list and writes it whole with save.
 * Changes find their key through keyToChange, so a file that cannot be read is never written over.
 * load uses the mutable m_reported to tell about an unreadable or damaged file at most once per
 * store, and keeps the read error in m_unreadable for readValue. A damaged file is copied aside
 * and then rewritten with the lines that could be read. Failed changes reach the user only as
 * Prompter messages.
 */
#include "flows/shell/settings_store.h"

#include "flows/shell/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/bracket/cp1252.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"

namespace pelmora {

namespace {

constexpr const char* kErrorCreatingKey = "Error: Creating Key!";
constexpr const char* kErrorOpeningKey = "Error: Opening Registry Key!";
constexpr const char* kErrorSettingString = "Error Setting String Value!";
constexpr const char* kErrorSettingLong = "Error Setting Long (DWORD) Value!";
constexpr const char* kErrorDeleting = "Error: Deleteing Key!";

using Value = SettingsValue;
using Key = SettingsKey;
using Keys = SettingsKeys;

std::string normalisePath(std::string_view keyPath) {
    return normaliseSettingsPath(keyPath);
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
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    return parseSettingsNumber<std::int32_t>(text);
}

std::error_code save(const std::string& path, const Keys& keys) {
    auto slash = path.rfind(kSep);
    // The parent directories are created first. A separator at index 0 leaves nothing to create,
    // so it is skipped.
    if (slash != std::string::npos && slash > 0) {
        std::error_code ec;
        std::filesystem::create_directories(path.substr(0, slash), ec);
        if (ec) {
            return ec;
        }
    }
    return writeFileAtomic(path, serialiseSettings(keys));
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
    if (normalised.empty()) {
        keys.push_back({root, {}, {}});
        return &keys.back();
    }
    return nullptr;
}

}  // namespace

SettingsStore::SettingsStore(std::string storeFilePath, Prompter& prompter)
    : m_path(std::move(storeFilePath)), m_prompter(prompter) {}

std::string SettingsStore::damagedCopyPath() const {
    return m_path + ".damaged";
}

bool SettingsStore::load(Keys& keys) const {
    std::string bytes;
    const std::error_code error = readFileBytes(m_path, bytes);
    // A missing file is an empty store. It also clears any earlier read error, so a file that
    // later disappears reads as empty rather than as unreadable.
    if (error == std::errc::no_such_file_or_directory) {
        m_unreadable.clear();
        return true;  // no store yet: an empty one
    }
    if (error) {
        // The error is kept on every failed load, even after the message has been shown, because
        // readValue returns its number.
        m_unreadable = error;
        if (!m_reported) {
            m_reported = true;
            m_prompter.message("The settings file " + m_path +
                               " cannot be read: " + describe(error) +
                               ". Pelmora goes on with its default settings and leaves that "
                               "file as it is.");
        }
        return false;
    }
    m_unreadable.clear();
    ParsedSettings parsed = parseSettings(bytes);
    // The readable part is used even when lines were skipped.
    keys = std::move(parsed.keys);
    if (parsed.skippedLines > 0 && !m_reported) {
        // The file as it was is kept aside, then replaced by what could be read, so that
        // the damage is reported once.
        m_reported = true;
        const std::string copy = damagedCopyPath();
        std::string text =
            "Some lines of the settings file " + m_path + " cannot be read and were left out.";
        // When the copy fails, the damaged file is not rewritten, so its unreadable lines stay in
        // it. The result of the rewrite itself is ignored.
        if (const auto copyError = writeFileAtomic(copy, bytes)) {
            text += " The file could not be copied to " + copy + ": " + describe(copyError) + ".";
        } else {
            text += " The file as it was is kept as " + copy + ".";
            (void)writeFileAtomic(m_path, serialiseSettings(keys));
        }
        m_prompter.message(text);
    }
    return true;
}

// This loads afresh, so the answer reflects the file as it is now. A first call may show the
// one-time message.
bool SettingsStore::unreadable() const {
    Keys keys;
    return !load(keys);
}

void SettingsStore::createKey(std::uint32_t root, const std::string& keyPath) {
    Keys keys;
    // load has already reported an unreadable file, so nothing more is shown here.
    if (!load(keys)) {
        return;
    }
    const std::string normalised = normalisePath(keyPath);
    bool added = false;
    // The key and every key above it.
    for (std::size_t end = 0; end != std::string::npos;) {
        end = normalised.find('\\', end + 1);
        const std::string path = normalised.substr(0, end);
        if (findKey(keys, root, path) == nullptr) {
            keys.push_back({root, path, {}});
            added = true;
        }
    }
    // The file is written only when a key was added; save returns a nonzero error code on failure.
    if (added && save(m_path, keys)) {
        m_prompter.message(kErrorCreatingKey);
    }
}

RegValue SettingsStore::readValue(std::uint32_t root, const std::string& keyPath,
                                  const std::string& valueName) const {
    Keys keys;
    if (!load(keys)) {
        // The store cannot be read: the system's error number, as the platform gives
        // for a key it cannot open.
        return static_cast<std::int32_t>(m_unreadable.value());
    }
    Key* key = findKey(keys, root, normalisePath(keyPath));
    Value* value = key != nullptr ? findValue(*key, valueName) : nullptr;
    if (value == nullptr) {
        return kValueMissing;
    }
    if (value->type == REG_SZ) {
        // The trailing NUL is part of the returned text.
        return value->data + '\0';
    }
    if (value->type == REG_DWORD) {
        // Data of type 4 that is not a valid number falls through to the empty result.
        if (auto number = parseSettingsNumber<std::int32_t>(value->data)) {
            return *number;
        }
    }
    return std::monostate{};
}

Key* SettingsStore::keyToChange(Keys& keys, std::uint32_t root, const std::string& keyPath) const {
    if (!load(keys)) {
        return nullptr;
    }
    Key* key = openKey(keys, root, keyPath);
    if (key == nullptr) {
        m_prompter.message(kErrorOpeningKey);
    }
    return key;
}

void SettingsStore::writeValue(std::uint32_t root, const std::string& keyPath,
                               const std::string& valueName, int type, const std::string& value) {
    Keys keys;
    Key* key = keyToChange(keys, root, keyPath);
    if (key == nullptr) {
        return;
    }
    // The type is checked only after the key lookup, so an unknown type for a missing key still
    // shows the key-opening message.
    if (type != REG_SZ && type != REG_DWORD) {
        return;
    }
    const char* failure = type == REG_SZ ? kErrorSettingString : kErrorSettingLong;
    std::string data = value;
    if (type == REG_DWORD) {
        auto number = parseLong(value);
        if (!number) {
            m_prompter.message(failure);
            return;
        }
        // The number is stored in its canonical form: for example, " +007 " is stored as "7".
        data = std::to_string(*number);
    }
    if (Value* existing = findValue(*key, valueName)) {
        // An existing value keeps the spelling of its stored name but may change type.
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
    Keys keys;
    Key* key = keyToChange(keys, root, keyPath);
    if (key == nullptr) {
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

void SettingsStore::deleteKey(std::uint32_t root, const std::string& keyPath,
                              const std::string& subKeyName) {
    Keys keys;
    Key* key = keyToChange(keys, root, keyPath);
    if (key == nullptr) {
        return;
    }
    const std::string subKey = normalisePath(subKeyName);
    // The subkey name is normalised and joined under the key's path. A root key has an empty path
    // and so adds no separator.
    std::string path = key->path.empty() ? subKey : key->path + "\\" + subKey;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
        return k.root == root && equalsIgnoreCase(k.path, path);
    });
    // The trailing separator makes "a\\bc" not count as a subkey of "a\\b". Only keys stored in
    // the file are seen.
    const std::string below = path + "\\";
    const bool hasSubkeys = std::any_of(keys.begin(), keys.end(), [&](const Key& k) {
        return k.root == root && k.path.size() > below.size() &&
               equalsIgnoreCase(std::string_view(k.path).substr(0, below.size()), below);
    });
    // An empty subkey name, a missing subkey and a subkey with keys below it all show the same
    // message and change nothing.
    if (subKey.empty() || it == keys.end() || hasSubkeys) {
        m_prompter.message(kErrorDeleting);
        return;
    }
    keys.erase(it);
    if (save(m_path, keys)) {
        m_prompter.message(kErrorDeleting);
    }
}

std::string defaultSettingsStorePath() {
    std::string config;
    // XDG_CONFIG_HOME is used only when it is an absolute path.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else {
        config = homeDirectory() + "/.config";
    }
    return config + "/Corvane/bktdat.conf";
}

std::string regValueText(const RegValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*number);
    }
    // Text from readValue keeps its trailing NUL here.
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

}  // namespace pelmora
