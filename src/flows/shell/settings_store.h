#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "flows/program/prompter.h"
#include "flows/shell/settings_file.h"

namespace pelmora {

// A value read from the settings store: a number, a text, or empty.
using RegValue = std::variant<std::monostate, std::int32_t, std::string>;

// The root under which the program's key lives (the machine-wide root).
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
// The program's key.
inline constexpr const char* kSettingsKeyPath = "software\\Corvane\\bktdat\\";

// The names of the values under the program's key; as a store compares them without
// regard to letter case, each is written here once, as it is stored.
inline constexpr const char* kFirstRunValue = "FirstRun";
inline constexpr const char* kBaseFolderValue = "installDirectory";
inline constexpr const char* kLastPathValue = "LastPath";
inline constexpr const char* kLastPoolValue = "LastPool";
inline constexpr const char* kLastBracketValue = "LastBracket";
inline constexpr const char* kDownloadServerValue = "downloadServer";
inline constexpr const char* kProbeSiteValue = "probeSite";
// "yes" keeps the screen as it is: no switch to 1024 by 768 at start, none back at the end.
inline constexpr const char* kKeepDisplayValue = "keepDisplay";
// While the display is switched, the size to switch back to, as "<width>x<height>". A run
// that ends without its shut-down (killed, crashed) leaves it behind, and the next start
// switches back to that size first.
inline constexpr const char* kScreenToRestoreValue = "screenToRestore";
// The size the Standings window was last left at, as "<width>x<height>".
inline constexpr const char* kStandingsSizeValue = "standingsWindowSize";

// Value type codes.
inline constexpr int REG_SZ = 1;
inline constexpr int REG_DWORD = 4;

// The number a read gives when the key or the value does not exist.
inline constexpr std::int32_t kValueMissing = 2;

// The settings that survive from one run to the next: keys under a root, each holding
// named values that are texts or 32-bit numbers. Names of keys and values are compared
// without regard to letter case. Everything lives in one file that is read afresh by
// every operation and replaced whole by every change. Failures of changes are reported in
// message boxes and the caller carries on.
//
// A damaged file is read line by line: what can be read is kept, the file as it was is
// copied beside it (see damagedCopyPath) and replaced by what was read, and one message
// says so. A store that cannot be read at all (a directory, a FIFO) is reported once; it
// then reads as missing values with the system's error number and is never written over.
class SettingsStore {
public:
    SettingsStore(std::string storeFilePath, Prompter& prompter);

    // Creates the key (and the keys above it) when it does not exist.
    void createKey(std::uint32_t root, const std::string& keyPath);

    // A text value gives its characters followed by one NUL; a number value gives the
    // number; a missing key or value gives the number 2; a value of another type gives
    // empty. Never shows a message.
    [[nodiscard]] RegValue readValue(std::uint32_t root, const std::string& keyPath,
                                     const std::string& valueName) const;

    // Stores `value` under `valueName` in an existing key: as text for type 1, as a 32-bit
    // signed number for type 4 (the text must be a whole number in range). Any other type
    // stores nothing and reports nothing.
    void writeValue(std::uint32_t root, const std::string& keyPath, const std::string& valueName,
                    int type, const std::string& value);

    void deleteValue(std::uint32_t root, const std::string& keyPath, const std::string& valueName);

    // Deletes the subkey `subKeyName` of the key, with its values; a subkey that has
    // keys of its own is not deleted.
    void deleteKey(std::uint32_t root, const std::string& keyPath, const std::string& subKeyName);

    [[nodiscard]] const std::string& filePath() const { return m_path; }

    // Where a damaged file is kept aside: the store's path followed by ".damaged".
    [[nodiscard]] std::string damagedCopyPath() const;

    // True when the file exists but cannot be read (reported once, like every access).
    [[nodiscard]] bool unreadable() const;

private:
    // The store as the file holds it now into `keys`; false when the file cannot be read.
    bool load(SettingsKeys& keys) const;

    // The store into `keys` and, in it, the key a change goes to: null when the store
    // cannot be read, or (with its message) when the key does not exist.
    SettingsKey* keyToChange(SettingsKeys& keys, std::uint32_t root,
                             const std::string& keyPath) const;

    std::string m_path;
    Prompter& m_prompter;
    // Whether this store has reported damage or unreadability: one message per run.
    mutable bool m_reported = false;
    mutable std::error_code m_unreadable;
};

// Where the store lives: $XDG_CONFIG_HOME (else the home directory's .config) followed by
// "/Corvane/bktdat.conf".
[[nodiscard]] std::string defaultSettingsStorePath();

// A read result as text: a number as its decimal digits, a text unchanged, empty as "".
[[nodiscard]] std::string regValueText(const RegValue& value);

}  // namespace pelmora
