/*
 * Reads and writes sizes kept in the settings store as "<width>x<height>" text. parseStoredSize
 * checks the text and storedSizeText reads it from the store; storedSize chains the two.
 * keepStoredSize and forgetStoredSize change the value through a second SettingsStore on the same
 * file, built with a prompter that shows nothing.
 */
#include "flows/shell/stored_size.h"

#include <charconv>
#include <variant>

#include "core/bracket/text.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

namespace {

constexpr int kLargestSide = 32767;

// A Prompter that shows nothing and answers every question with its default.
class QuietPrompter final : public Prompter {
public:
    Answer message(const std::string& /*text*/, Buttons /*buttons*/,
                   const std::string& /*title*/) override {
        return Answer::Ok;
    }
    std::string input(const std::string& /*prompt*/, const std::string& /*title*/,
                      const std::string& /*defaultAnswer*/, InputPlacement /*placement*/) override {
        return {};
    }
    std::optional<std::string> saveFile(const SaveDialogRequest& /*request*/) override {
        return std::nullopt;
    }
};

}  // namespace

std::optional<StoredSize> parseStoredSize(const std::string& text) {
    // The first 'x' splits the sides: "1024x768" gives 1024 and 768, while "1024x768x1" fails
    // because the height's digits stop before the end.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    auto number = [](const char* first, const char* last) -> std::optional<int> {
        int n = 0;
        const auto [end, error] = std::from_chars(first, last, n);
        // Testing first == last before *first keeps an empty side, as in "x768", from being read.
        // A leading '-' parses but is rejected by n <= 0.
        if (error != std::errc() || end != last || first == last || *first == '+' || n <= 0 ||
            n > kLargestSide) {
            return std::nullopt;
        }
        return n;
    };
    const char* begin = text.data();
    const auto width = number(begin, begin + x);
    const auto height = number(begin + x + 1, begin + text.size());
    if (!width || !height) {
        return std::nullopt;
    }
    return StoredSize{*width, *height};
}

std::optional<std::string> storedSizeText(const Context& ctx, const char* valueName) {
    if (ctx.store == nullptr) {
        return std::nullopt;
    }
    const RegValue value = ctx.store->readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, valueName);
    // Only a value held as text counts; a value of any other kind gives nothing.
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) {
        return std::nullopt;
    }
    return stripNul(*text);
}

std::optional<StoredSize> storedSize(const Context& ctx, const char* valueName) {
    const auto text = storedSizeText(ctx, valueName);
    return text ? parseStoredSize(*text) : std::nullopt;
}

void keepStoredSize(const Context& ctx, const char* valueName, StoredSize size) {
    if (ctx.store == nullptr) {
        return;
    }
    QuietPrompter quiet;
    // The changes go through this store, not ctx.store, so a failing write reaches the quiet
    // prompter and no message is shown.
    SettingsStore store(ctx.store->filePath(), quiet);
    store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
    store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, valueName, REG_SZ,
                     std::to_string(size.width) + "x" + std::to_string(size.height));
}

void forgetStoredSize(const Context& ctx, const char* valueName) {
    // This also covers a missing store, so ctx.store is non-null below. A value that is not text
    // is left in place.
    if (!storedSizeText(ctx, valueName)) {
        return;
    }
    QuietPrompter quiet;
    SettingsStore store(ctx.store->filePath(), quiet);
    store.deleteValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, valueName);
}

}  // namespace pelmora
