/*
 * Saves the bracket on show to its file in the current pool directory and loads a bracket file
 * into the slots, by name or by path, keeping the undo history, the scoring and the recovery file
 * in step. Each load greys the slots' colours first and ends by restarting the history through
 * startHistory. Each save or load ends in keepPicksForRecovery, which forgets the recovery file
 * once the picks are saved and rewrites it while they are unsaved.
 */
#include "flows/bracket/bracket_file.h"

#include <algorithm>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/picks_recovery.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/current_pool.h"
#include "flows/program/trapped_text.h"
#include "flows/scoring/score_bracket.h"

namespace pelmora {

namespace {

void greyPickFields(AppState& state) {
    std::fill(state.slotColours.begin() + 60, state.slotColours.end(), kLightGrey);
}

// A bracket was loaded into the slots: its history starts afresh, and its picks belong
// to the current pool.
void startHistory(Context& ctx) {
    AppState& state = ctx.state;
    // The pool path is set before keepPicksForRecovery, which stores it with the picks.
    state.history.reset(state.slots);
    state.bracketPoolPath = getcurPath(state);
    keepPicksForRecovery(ctx);
}

}  // namespace

bool isReservedName(const std::string& name) {
    return name == kInitialBracket || name == kResultsBracket;
}

std::string bracketPath(const AppState& state, const std::string& name) {
    return poolFile(state, name + std::string(kBracketExtension));
}

std::string bracketFileLine(const std::string& name) {
    return encodeLines({quoteIfNeeded(name)});
}

std::string bracketFileBytes(const BracketSlots& slots) {
    std::string bytes;
    for (const auto& name : slots) {
        bytes += bracketFileLine(name);
    }
    return bytes;
}

void saveBkt(Context& ctx, const std::string& name) {
    AppState& state = ctx.state;
    // Reserved brackets, and saves made with checkOnSave cleared, are written even with empty
    // slots; otherwise an empty slot asks first, and anything but Yes cancels.
    if (state.checkOnSave && !isReservedName(name)) {
        const bool incomplete = std::any_of(state.slots.begin(), state.slots.end(),
                                            [](const std::string& s) { return s.empty(); });
        if (incomplete && ctx.prompter.message(kNotFilledOut, Buttons::YesNo) != Answer::Yes) {
            return;
        }
    }
    // The name is set before the write, so it changes even when the write fails.
    state.setBracketName(name);
    const auto error = writeFileAtomic(bracketPath(state, name), bracketFileBytes(state.slots));
    if (error) {
        ctx.prompter.message("An error occured in Sub saveBkt(filename). " + describe(error));
        return;
    }
    state.checkOnSave = true;
    state.unsavedChanges = false;
    // With unsavedChanges cleared first, keepPicksForRecovery at the end forgets the recovery
    // file.
    state.history.markSaved(state.slots);
    state.bracketPoolPath = getcurPath(state);
    // Records that the wizard's new pool now holds a saved bracket; an empty createdPoolDir means
    // no wizard pool, so nothing is recorded.
    if (!state.wizard.createdPoolDir.empty() &&
        state.bracketPoolPath == state.wizard.createdPoolDir) {
        state.wizard.bracketSavedInPool = true;
    }
    keepPicksForRecovery(ctx);
}

void loadBkt(Context& ctx, const std::string& name) {
    AppState& state = ctx.state;
    greyPickFields(state);
    state.setBracketName(name);
    const std::string path = bracketPath(state, name);
    const auto read = readFields(path, state.slots);
    // The history restarts whether or not the read worked, on whatever the slots now hold.
    startHistory(ctx);
    if (!read) {
        ctx.prompter.message("Error from Sub loadBkt(filename) " + describe(read.error()) +
                             "     " + path);
        return;
    }
    // A short file is reported but still shown and scored.
    if (*read < kSlotCount) {
        ctx.prompter.message(path + kInvalidBracketFile);
    }
    if (!isReservedName(state.bracketName)) {
        scoreBracketOnShow(ctx);
    }
    // Picking is switched off for the initial bracket, whether named by kInitialBracket or by the
    // literal "Initial"; both compares are case-sensitive.
    state.options.advance =
        !(state.bracketName == kInitialBracket || state.bracketName == "Initial");
}

void loadBktpath(Context& ctx, const std::string& path) {
    AppState& state = ctx.state;
    if (state.unsavedChanges && ctx.prompter.message(kContinueLoadingText, Buttons::OkCancel,
                                                     kContinueLoadingTitle) != Answer::Ok) {
        return;
    }
    greyPickFields(state);
    const auto read = readFields(path, state.slots);
    if (!read) {
        startHistory(ctx);
        ctx.prompter.message("An error occured in Sub loadBktpath(path). " +
                             describe(read.error()) + "   " + path);
        return;
    }
    if (*read < kSlotCount) {
        ctx.prompter.message(path + kInvalidBracketFile);
    }
    Prompter& prompter = ctx.prompter;
    // The name is cut out of the path: the pool directory and separators go, then the reversed
    // ".bkt" is cut from the reversed name. For example, "Ann.bkt" reverses to "tkb.nnA", cutting
    // through "tkb." leaves "nnA", and reversing again gives "Ann".
    std::string name = DelFromLeft(getcurPath(state, prompter), path, prompter);
    state.setBracketName(name);
    name = DelFromLeft(kSepStr, name, prompter);
    state.setBracketName(name);
    name = ReverseString(name, prompter);
    state.setBracketName(name);
    name = DelFromLeft("tkb.", name, prompter);
    state.setBracketName(name);
    name = ReverseString(name, prompter);
    state.setBracketName(name);
    if (!isReservedName(state.bracketName)) {
        scoreBracketOnShow(ctx);
    }
    // Cleared before startHistory, so its keepPicksForRecovery forgets any recovery file of the
    // earlier picks.
    state.unsavedChanges = false;
    startHistory(ctx);
}

void keepPicksForRecovery(Context& ctx) {
    if (ctx.recovery == nullptr) {
        return;
    }
    const AppState& state = ctx.state;
    if (!state.unsavedChanges) {
        ctx.recovery->forget();
        return;
    }
    // Picks of a bracket with no pool path of its own are filed under the current pool.
    UnsavedPicks picks{state.bracketPoolPath.empty() ? getcurPath(state) : state.bracketPoolPath,
                       state.bracketName,
                       {},
                       state.slots};
    if (ctx.recovery->keepsAlready(picks)) {
        return;
    }
    // The time is filled in only when the file is to be written; a failed keep is ignored.
    picks.savedAt = localTimeNow();
    (void)ctx.recovery->keep(picks);
}

}  // namespace pelmora
