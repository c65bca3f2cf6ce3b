#include "flows/shell/display_mode.h"

#include <charconv>
#include <optional>
#include <string>
#include <variant>

#include "core/bracket/text.h"
#include "flows/shell/display_port.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

namespace {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

constexpr int kLargestScreenSide = 32767;

// The value as the store holds it; nothing when it is missing.
std::optional<std::string> storedSizeText(const Context& ctx) {
    if (ctx.store == nullptr) {
        return std::nullopt;
    }
    const RegValue value =
        ctx.store->readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kScreenToRestoreValue);
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) {
        return std::nullopt;
    }
    return stripNul(*text);
}

// "<width>x<height>", each a whole number of pixels; nothing for any other text.
std::optional<ScreenSize> parseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    auto number = [](const char* first, const char* last) -> std::optional<int> {
        int n = 0;
        const auto [end, error] = std::from_chars(first, last, n);
        if (error != std::errc() || end != last || first == last || *first == '+' || n <= 0 ||
            n > kLargestScreenSide) {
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
    return ScreenSize{*width, *height};
}

// Keeping the size to restore is the program's own bookkeeping, not a setting the user
// made: a store that cannot be changed is reported by start-up and shut-down, which
// write to it themselves, so these changes show no message of their own.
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

void keepSizeToRestore(const Context& ctx, const DisplayState& display) {
    if (ctx.store == nullptr) {
        return;
    }
    QuietPrompter quiet;
    SettingsStore store(ctx.store->filePath(), quiet);
    store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
    store.writeValue(
        HKEY_LOCAL_MACHINE, kSettingsKeyPath, kScreenToRestoreValue, REG_SZ,
        std::to_string(display.savedScreenWidth) + "x" + std::to_string(display.savedScreenHeight));
}

void forgetSizeToRestore(const Context& ctx) {
    if (!storedSizeText(ctx)) {
        return;
    }
    QuietPrompter quiet;
    SettingsStore store(ctx.store->filePath(), quiet);
    store.deleteValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kScreenToRestoreValue);
}

bool atProgramSize(DisplayPort& display) {
    return display.screenWidth() == kProgramScreenWidth &&
           display.screenHeight() == kProgramScreenHeight;
}

// setDisplayMode, telling whether the display now runs at the size asked for.
bool changeDisplayMode(Context& ctx, int width, int height, int bitsPerPixel) {
    DisplayPort* display = ctx.display;
    if (display == nullptr) {
        return false;
    }
    switch (display->changeMode(width, height, bitsPerPixel, false)) {
        case DisplayChange::RestartNeeded:
            if (ctx.prompter.message(kRebootText, Buttons::YesNo, kRebootTitle) == Answer::Yes) {
                display->restartComputer();
            }
            return false;
        case DisplayChange::Successful:
            display->changeMode(width, height, bitsPerPixel, true);
            display->broadcastChange(bitsPerPixel, width, height);
            return true;
        case DisplayChange::Failed:
            break;
    }
    return false;
}

}  // namespace

void startDisplayMode(Context& ctx) {
    if (ctx.display == nullptr || ctx.state.display.keep) {
        return;
    }
    DisplayState& saved = ctx.state.display;
    const std::optional<std::string> leftBehind = storedSizeText(ctx);
    // A screen still at the program's size was stranded there by a run that never shut
    // down; one at any other size has been set since, and is left as it is.
    if (leftBehind && atProgramSize(*ctx.display)) {
        if (const auto size = parseSize(*leftBehind)) {
            changeDisplayMode(ctx, size->width, size->height, ctx.display->bitsPerPixel());
        }
    }
    saved.savedScreenWidth = ctx.display->screenWidth();
    saved.savedScreenHeight = ctx.display->screenHeight();
    if (changeDisplayMode(ctx, kProgramScreenWidth, kProgramScreenHeight,
                          ctx.display->bitsPerPixel())) {
        saved.switchedWidth = kProgramScreenWidth;
        saved.switchedHeight = kProgramScreenHeight;
        if (saved.savedScreenWidth != kProgramScreenWidth ||
            saved.savedScreenHeight != kProgramScreenHeight) {
            keepSizeToRestore(ctx, saved);
            return;
        }
    }
    if (leftBehind) {
        forgetSizeToRestore(ctx);
    }
}

void setDisplayMode(Context& ctx, int width, int height, int bitsPerPixel) {
    changeDisplayMode(ctx, width, height, bitsPerPixel);
}

void restoreDisplayMode(Context& ctx) {
    DisplayState& saved = ctx.state.display;
    // Nothing was recorded when the display could not be asked at start.
    if (ctx.display == nullptr || saved.keep || saved.savedScreenWidth <= 0 ||
        saved.savedScreenHeight <= 0) {
        return;
    }
    if (changeDisplayMode(ctx, saved.savedScreenWidth, saved.savedScreenHeight,
                          ctx.display->bitsPerPixel())) {
        saved.switchedWidth = 0;
        saved.switchedHeight = 0;
        forgetSizeToRestore(ctx);
    }
}

}  // namespace pelmora
