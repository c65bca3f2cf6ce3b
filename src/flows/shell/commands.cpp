/*
 * Carries out the main window's File, Actions and Scoring commands. Most handlers run their body
 * through trapErrors with a fixed prefix; Save As uses catchError and builds its own message.
 * Commands that replace the picks on show call settleUnsavedPicks first and stop when it returns
 * false. Two scope guards put state back on every exit: FlagRestorer sets a flag to true, and
 * PoolPathFor restores the current pool path.
 */
#include "flows/shell/commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/current_pool.h"
#include "flows/program/error_trap.h"
#include "flows/scoring/score_bracket.h"

namespace pelmora {

namespace {

// Sets a flag again when the scope ends, however it ends.
class FlagRestorer {
public:
    explicit FlagRestorer(bool& flag) : m_flag(flag) {}
    // Sets true whatever the flag held before, so it suits only flags whose resting value is true.
    ~FlagRestorer() { m_flag = true; }
    FlagRestorer(const FlagRestorer&) = delete;
    FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
    bool& m_flag;
};

// These wrappers give void actions the error-code shape that trapErrors bodies return; they always
// report success.
std::error_code showWindow(Context& ctx, WindowId id) {
    ctx.windows.show(id);
    return {};
}

std::error_code saveAs(Context& ctx, const std::string& name) {
    saveBkt(ctx, name);
    return {};
}

std::error_code loadAs(Context& ctx, const std::string& name) {
    loadBkt(ctx, name);
    return {};
}

// Sets the current pool path for a while and puts it back when the scope ends.
class PoolPathFor {
public:
    // The previous path is read before the new one is set, and the destructor restores it even
    // when the body throws.
    PoolPathFor(AppState& state, const std::string& path)
        : m_state(state), m_saved(getcurPath(state)) {
        setCurPath(m_state, path);
    }
    ~PoolPathFor() { setCurPath(m_state, m_saved); }
    PoolPathFor(const PoolPathFor&) = delete;
    PoolPathFor& operator=(const PoolPathFor&) = delete;

private:
    AppState& m_state;
    std::string m_saved;
};

// Save Bracket: the bracket on show under its own name, into the pool it came from
// (the wizard moves the current pool on before the main window shows the new pool).
std::error_code saveUnderBracketName(Context& ctx) {
    AppState& state = ctx.state;
    const std::string name = state.bracketName;
    // An unsafe name is refused with a message and returned as no error.
    if (!isSafeName(name)) {
        ctx.prompter.message(refusedNameText("player", name));
        return {};
    }
    // Saved into the pool the bracket came from, or the current pool when none is recorded; the
    // current path is restored when this returns.
    const PoolPathFor inHome(
        state, state.bracketPoolPath.empty() ? getcurPath(state) : state.bracketPoolPath);
    return saveAs(ctx, name);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat, so a dangling symbolic link under that name still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::error_code newBracketFromInitial(Context& ctx) {
    AppState& state = ctx.state;
    if (!settleUnsavedPicks(ctx)) {
        return {};
    }
    // The initial bracket is loaded before the name is asked, so cancelling the prompt leaves it
    // on show.
    loadBkt(ctx, kInitialBracket);
    // With ctx.random() at 0.42317, the number is trunc(4231.7) = 4231, put after NewPlayer
    // through signedForm.
    const auto number = static_cast<std::int64_t>(std::trunc(ctx.random() * 10000.0));
    const std::string answer =
        ctx.prompter.input("Enter a Player Name for the new Bracket:", "Player name",
                           "NewPlayer" + signedForm(number));
    // An empty answer ends the command quietly, and so does a reserved name, with no message.
    if (answer.empty() || isReservedName(answer)) {
        return {};
    }
    if (!isSafeName(answer)) {
        ctx.prompter.message(refusedNameText("player", answer));
        return {};
    }
    // Replacing needs an explicit Yes; the default button is No.
    if (fileExists(bracketPath(state, answer)) &&
        ctx.prompter.message(replaceBracketText(answer), Buttons::YesNoDefaultNo) != Answer::Yes) {
        return {};
    }
    // checkOnSave is off for this save only; the guard sets it back to true even if saveBkt
    // throws.
    state.checkOnSave = false;
    const FlagRestorer restore(state.checkOnSave);
    saveBkt(ctx, answer);
    return {};
}

// Undo or Redo: the slots of the step, unsaved unless they are what the file holds,
// scored as a pick is.
void stepThroughHistory(Context& ctx,
                        std::optional<BracketSlots> (PickHistory::*step)(const BracketSlots&)) {
    AppState& state = ctx.state;
    // undo or redo, called through the member pointer, gives nothing when there is no step, and
    // the slots then stay as they are.
    auto slots = (state.history.*step)(state.slots);
    if (!slots) {
        return;
    }
    state.slots = std::move(*slots);
    // A step back to what the file holds clears the unsaved mark.
    state.unsavedChanges = !state.history.matchesSaved(state.slots);
    if (state.options.advance) {
        scoreBracketOnShow(ctx);
    }
    keepPicksForRecovery(ctx);
}

}  // namespace

std::string unsavedPicksText(const std::string& bracketName) {
    return "The picks in " + bracketName + " have not been saved.";
}

std::string replaceBracketText(const std::string& bracketName) {
    return bracketName + ".bkt already exists. Do you want to replace it?";
}

// True means the caller may go on. Clean picks pass at once; while the program is ending it
// refuses without asking. Save passes only if the save cleared the mark; Discard clears it and
// updates the recovery copy; any other answer stops.
bool settleUnsavedPicks(Context& ctx) {
    AppState& state = ctx.state;
    if (!state.unsavedChanges) {
        return true;
    }
    if (state.endRequested) {
        return false;
    }
    switch (ctx.prompter.message(unsavedPicksText(state.bracketName), Buttons::SaveDiscardCancel)) {
        case Answer::Save:
            saveBracket(ctx);
            return !state.unsavedChanges;
        case Answer::Discard:
            state.unsavedChanges = false;
            keepPicksForRecovery(ctx);
            return true;
        default:
            return false;
    }
}

void trapErrors(Context& ctx, std::string_view prefix,
                const std::function<std::error_code()>& body) {
    (void)trapErrors(ctx.prompter, prefix, body);
}

std::string refusedNameText(std::string_view kind, const std::string& name) {
    return "\"" + name + "\" cannot be used as a " + std::string(kind) +
           " name: a name may not be \".\" or \"..\", nor contain \"" + kSepStr +
           "\", a double quote or a control character.";
}

// Counts UTF-8 characters, not bytes: each step backs over continuation bytes to a lead byte.
// ("Zoë.bkt", 4) gives "Zoë"; text with fewer characters than count gives nullopt.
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

void startNewPool(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub newPool_Click(). ", [&] {
        // A run under way comes to the front: a second run would drop what the first
        // must put back or remove on Cancel, and leave its pool half made.
        for (const WindowId step : {WindowId::Wizard2, WindowId::Wizard3, WindowId::Wizard4}) {
            if (ctx.windows.isVisible(step)) {
                return showWindow(ctx, step);
            }
        }
        return showWindow(ctx, WindowId::Wizard1);
    });
}

void newBracket(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub newBracket_Click(). ",
               [&] { return newBracketFromInitial(ctx); });
}

void newBracketButton(Context& ctx) {
    // The button runs the menu command, whose own trapErrors handles its errors; this outer body
    // reports none.
    trapErrors(ctx, "An error occured in Sub cmdnewBracket_Click() ", [&] {
        newBracket(ctx);
        return std::error_code{};
    });
}

void saveBracket(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub save_Click(). ",
               [&] { return saveUnderBracketName(ctx); });
}

void saveBracketButton(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub cmdSave_Click(). ",
               [&] { return saveUnderBracketName(ctx); });
}

void saveBracketAs(Context& ctx) {
    const auto error = catchError([&]() -> std::error_code {
        SaveDialogRequest request;
        request.title = "Save As...";
        request.filter = "Bracket Files|*.bkt";
        request.defaultExtension = kBracketExtension;
        request.initialDirectory = getcurPath(ctx.state);
        request.fileName = ctx.state.bracketName;
        const auto chosen = ctx.prompter.saveFile(request);
        if (!chosen) {
            return {};
        }
        // The last count characters of the chosen file name are dropped as the extension; a name
        // shorter than that yields invalid_argument and the error message below.
        const auto newName =
            dropLastCharacters(afterLastBackslash(*chosen), kBracketExtension.size());
        if (!newName) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        if (!isSafeName(*newName)) {
            ctx.prompter.message(refusedNameText("player", *newName));
            return {};
        }
        ctx.prompter.message(*newName);
        return saveAs(ctx, *newName);
    });
    if (error) {
        ctx.prompter.message("Error Writing file.  " + error->description + " Error in saveAs  " +
                             std::to_string(error->number));
    }
}

void openPrintDialog(Context& ctx) {
    ctx.windows.show(WindowId::Print);
}

void saveAsInitialBracket(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub initial_Click(). ",
               [&] { return saveAs(ctx, kInitialBracket); });
}

void loadInitialBracket(Context& ctx) {
    // Loading replaces the picks on show, so unsaved ones are settled first.
    if (!settleUnsavedPicks(ctx)) {
        return;
    }
    trapErrors(ctx, "An error occured in Sub loadInitial_Click(). ",
               [&] { return loadAs(ctx, kInitialBracket); });
}

void loadResultsBracket(Context& ctx) {
    if (!settleUnsavedPicks(ctx)) {
        return;
    }
    trapErrors(ctx, "An error occured in Sub loadResults_Click(). ",
               [&] { return loadAs(ctx, kResultsBracket); });
}

void saveAsResultsBracket(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub results_Click() . ",
               [&] { return saveAs(ctx, kResultsBracket); });
}

void exitProgram(Context& ctx) {
    ctx.windows.closeMain();
}

void clearBracket(Context& ctx) {
    if (!settleUnsavedPicks(ctx)) {
        return;
    }
    trapErrors(ctx, "An error occured in Sub clearBracket_Click(). ", [&] {
        AppState& state = ctx.state;
        // The slots are recorded before they are emptied, so the history holds them for Undo.
        state.history.record(state.slots);
        std::fill(state.slots.begin(), state.slots.end(), std::string());
        keepPicksForRecovery(ctx);
        return std::error_code{};
    });
}

void undoPick(Context& ctx) {
    stepThroughHistory(ctx, &PickHistory::undo);
}

void redoPick(Context& ctx) {
    stepThroughHistory(ctx, &PickHistory::redo);
}

void openSeasonReport(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub scoreAll_Click(). ",
               [&] { return showWindow(ctx, WindowId::ScoreAll); });
}

void openOptions(Context& ctx) {
    trapErrors(ctx, "An error occured in Sub options_Click(). ",
               [&] { return showWindow(ctx, WindowId::Options); });
}

}  // namespace pelmora
