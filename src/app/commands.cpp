/*
 * Runs the bracket window's menu and button commands. Most commands pass their work as a body to
 * trapErrors with their own message prefix, so a failure is reported there and goes no further.
 * The helpers in the unnamed namespace return an error code so they can serve as such bodies.
 * Before a save under a typed or chosen name, isSafeName is checked; a refused name gets a message
 * and ends the command without an error. newBracket uses FlagRestorer to turn checkOnSave off only
 * while it saves.
 */
#include "app/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/bracket_file.h"
#include "core/error_trap.h"
#include "core/pool_paths.h"
#include "core/text.h"
#include "core/text_file.h"

namespace pelmora {

namespace {

// Sets a flag again when the scope ends, however it ends.
class FlagRestorer {
public:
    // Holds a reference, so the flag must outlive the restorer. It always sets the flag to true,
    // whatever the flag was before the scope began.
    explicit FlagRestorer(bool& flag) : m_flag(flag) {}
    ~FlagRestorer() { m_flag = true; }
    FlagRestorer(const FlagRestorer&) = delete;
    FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
    bool& m_flag;
};

// Always returns an empty code, so a show is never reported as an error.
std::error_code showWindow(Context& ctx, WindowId id) {
    ctx.windows.show(id);
    return {};
}

// Wraps the void saveBkt so it fits a trapErrors body; the returned code is always empty.
std::error_code saveAs(Context& ctx, const std::string& name) {
    saveBkt(ctx, name);
    return {};
}

std::error_code loadAs(Context& ctx, const std::string& name) {
    loadBkt(ctx, name);
    return {};
}

// Save Bracket: the bracket on show under its own name.
std::error_code saveUnderBracketName(Context& ctx) {
    const std::string name = ctx.state.bracketName;
    // A refused name is told to the user and returns success, so trapErrors shows no second
    // message.
    if (!isSafeName(name)) {
        ctx.prompter.message(refusedNameText("player", name));
        return {};
    }
    return saveAs(ctx, name);
}

std::error_code newBracket(Context& ctx) {
    AppState& state = ctx.state;
    // The bracket saved as "initial" is loaded before the name is asked, so it stays loaded even
    // when the prompt is cancelled.
    loadBkt(ctx, "initial");
    // A random value of 0.12345 gives trunc(1234.5) = 1234, and the default answer becomes
    // "NewPlayer" followed by signedForm(1234).
    const auto number = static_cast<std::int64_t>(std::trunc(ctx.random() * 10000.0));
    const std::string answer =
        ctx.prompter.input("Enter a Player Name for the new Bracket:", "Player name",
                           "NewPlayer" + signedForm(number));
    // An empty answer, as from a cancelled prompt, or a reserved name ends the command silently
    // without saving.
    if (answer.empty() || isReservedName(answer)) {
        return {};
    }
    if (!isSafeName(answer)) {
        ctx.prompter.message(refusedNameText("player", answer));
        return {};
    }
    // checkOnSave is off only for this saveBkt call; the restorer sets it back to true even if
    // saveBkt throws.
    state.checkOnSave = false;
    const FlagRestorer restore(state.checkOnSave);
    saveBkt(ctx, answer);
    return {};
}

}  // namespace

// The code trapErrors returns is dropped; the user has already seen any message.
void trapErrors(Context& ctx, std::string_view prefix,
                const std::function<std::error_code()>& body) {
    (void)trapErrors(ctx.prompter, prefix, body);
}

std::string refusedNameText(std::string_view kind, const std::string& name) {
    return "\"" + name + "\" cannot be used as a " + std::string(kind) +
           " name: a name may not be \".\" or \"..\", nor contain \"" + kSepStr +
           "\", a double quote or a control character.";
}

// Counts UTF-8 characters, not bytes. For "ab\xC3\xA9" with count 1, the step back passes the
// continuation byte A9 and stops at C3, which leaves "ab". It returns nullopt when the text has
// fewer characters than count.
std::optional<std::string> dropLastCharacters(std::string_view text, std::size_t count) {
    std::size_t end = text.size();
    for (std::size_t dropped = 0; dropped < count; ++dropped) {
        if (end == 0) {
            return std::nullopt;
        }
        // Step back over continuation bytes to the first byte of the character.
        do {
            --end;
        } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    }
    return std::string(text.substr(0, end));
}

void newPool_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub newPool_Click(). ",
               [&] { return showWindow(ctx, WindowId::Wizard1); });
}

void newBracket_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub newBracket_Click(). ",
               [&] { return newBracket(ctx); });
}

// The inner trapErrors reports newBracket's errors, so this outer body always returns an empty
// code.
void cmdnewBracket_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub cmdnewBracket_Click() ", [&] {
        newBracket_Click(ctx);
        return std::error_code{};
    });
}

void save_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub save_Click(). ",
               [&] { return saveUnderBracketName(ctx); });
}

void cmdSave_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub cmdSave_Click(). ",
               [&] { return saveUnderBracketName(ctx); });
}

// Uses catchError rather than trapErrors, so its failure message is built here from the error's
// description and number.
void SaveAs_Click(Context& ctx) {
    const auto error = catchError([&]() -> std::error_code {
        SaveDialogRequest request;
        request.title = "Save As...";
        request.filter = "Bracket Files|*.bkt";
        request.defaultExtension = ".bkt";
        request.initialDirectory = getcurPath(ctx.state);
        request.fileName = ctx.state.bracketName;
        const auto chosen = ctx.prompter.saveFile(request);
        // A cancelled dialog gives nullopt and ends the command quietly.
        if (!chosen) {
            return {};
        }
        // Takes the part after the last backslash and drops kExtensionLength characters. A name
        // shorter than that becomes invalid_argument and shows the write-error message.
        const auto newName = dropLastCharacters(afterLastBackslash(*chosen), kExtensionLength);
        if (!newName) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        if (!isSafeName(*newName)) {
            ctx.prompter.message(refusedNameText("player", *newName));
            return {};
        }
        // The new name is shown in a message before the save.
        ctx.prompter.message(*newName);
        return saveAs(ctx, *newName);
    });
    if (error) {
        ctx.prompter.message("Error Writing file.  " + error->description + " Error in saveAs  " +
                             std::to_string(error->number));
    }
}

// Not wrapped in trapErrors, unlike the other commands.
void menuPrint_Click(Context& ctx) {
    ctx.windows.show(WindowId::Print);
}

void initial_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub initial_Click(). ",
               [&] { return saveAs(ctx, "initial"); });
}

void loadInitial_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub loadInitial_Click(). ",
               [&] { return loadAs(ctx, "initial"); });
}

void loadResults_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub loadResults_Click(). ",
               [&] { return loadAs(ctx, "results"); });
}

void results_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub results_Click() . ",
               [&] { return saveAs(ctx, "results"); });
}

void mnuexit_Click(Context& ctx) {
    ctx.windows.closeMain();
}

void clearBracket_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub clearBracket_Click(). ", [&] {
        // Every slot is emptied, the first-round teams among them.
        std::fill(ctx.state.slots.begin(), ctx.state.slots.end(), std::string());
        return std::error_code{};
    });
}

void scoreAll_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub scoreAll_Click(). ",
               [&] { return showWindow(ctx, WindowId::ScoreAll); });
}

void options_Click(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub options_Click(). ",
               [&] { return showWindow(ctx, WindowId::Options); });
}

}  // namespace pelmora
