#pragma once

#include <optional>
#include <string>

#include "flows/program/context.h"

namespace pelmora {

// A size the program keeps in the settings store for itself, as "<width>x<height>": the
// screen size to switch back to, the size the Standings window was left at.
struct StoredSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const StoredSize&, const StoredSize&) = default;
};

// "<width>x<height>", each a whole number of pixels from 1 to 32767; nothing for any
// other text.
[[nodiscard]] std::optional<StoredSize> parseStoredSize(const std::string& text);

// The text of the store's value `valueName` as it is stored; nothing when the store, the
// value or its text is missing.
[[nodiscard]] std::optional<std::string> storedSizeText(const Context& ctx, const char* valueName);

// The size kept under `valueName`, when it is one.
[[nodiscard]] std::optional<StoredSize> storedSize(const Context& ctx, const char* valueName);

// Keeps `size` under `valueName`, or removes the value. This is the program's own
// bookkeeping, not a setting the user made: a store that cannot be changed shows no
// message for it (start-up and shut-down report such a store themselves).
void keepStoredSize(const Context& ctx, const char* valueName, StoredSize size);
void forgetStoredSize(const Context& ctx, const char* valueName);

}  // namespace pelmora
