#include "flows/shell/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/pool/wizard_flow.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/score_bracket.h"
#include "flows/shell/commands.h"
#include "flows/shell/display_mode.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

namespace {

constexpr int kUnreadLines = 67;

RegValue readSetting(const Context& ctx, const std::string& name) {
    if (ctx.store == nullptr) {
        return kValueMissing;
    }
    return ctx.store->readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name);
}

// A text setting as start-up reads it: the result as text, its final NUL removed.
std::string strippedSetting(const Context& ctx, const std::string& name) {
    return stripNul(regValueText(readSetting(ctx, name)));
}

// True when the settings store exists but cannot be read: the program then runs on with
// the settings a first run with the offered directory would have made.
bool storeUnreadable(const Context& ctx) {
    return ctx.store != nullptr && ctx.store->unreadable();
}

// Writes a file of the first run unless something of that name is already there: a
// base directory used before keeps its season file and brackets.
void writeUnlessPresent(const std::string& path, const std::vector<std::string>& lines) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return;
    }
    (void)writeFileAtomic(path, encodeLines(lines));
}

void writeSetting(Context& ctx, const std::string& name, const std::string& text) {
    if (ctx.store != nullptr) {
        ctx.store->writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name, REG_SZ, text);
    }
}

void createDirectory(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

// The one-time set-up of the data directory. Apart from the settings store's own
// messages, nothing that fails here is reported.
void firstRunSetup(Context& ctx) {
    AppState& state = ctx.state;
    writeSetting(ctx, kFirstRunValue, "yes");
    writeSetting(ctx, kLastBracketValue, kInitialBracket);

    const std::string answer = withFinalSeparator(ctx.prompter.input(
        kSetupPrompt, kSetupTitle, offeredBasePath(), InputPlacement::TopLeftAtScreenCentre));
    if (state.endRequested) {
        // Ended at the prompt: nothing is set up, and the next start asks again.
        if (ctx.store != nullptr) {
            ctx.store->deleteValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "FirstRun");
        }
        return;
    }
    writeSetting(ctx, kBaseFolderValue, answer);
    // The pool to reopen is the one made below, under the directory just confirmed.
    const std::string poolPath = answer + "season1" + kSepStr;
    writeSetting(ctx, kLastPathValue, poolPath);
    state.basePath = answer;

    createDirectory(state.basePath);
    ctx.prompter.message(kCreatedDirectory + state.basePath);
    createDirectory(poolPath);
    ctx.prompter.message(kCreatedDefaultSeason);

    writeUnlessPresent(state.basePath + kSettingsFile, firstRunSeasonLines());
    writeUnlessPresent(poolPath + kInitialFile, firstRunInitialLines());
    writeUnlessPresent(poolPath + kResultsFile, firstRunResultsLines());
}

void readSeasonFile(Context& ctx, bool report) {
    AppState& state = ctx.state;
    const std::string path = state.basePath + kSettingsFile;
    std::string seasonDir = state.options.seasonDir;
    const auto read = readFields(path, std::span<std::string>(&seasonDir, 1));
    if (!read) {
        if (report) {
            ctx.prompter.message(kSeasonFileError + path + ": " + describe(read.error()));
        }
        return;
    }
    state.options.seasonDir = seasonDir;
}

// The name under which the last bracket is reopened. Bracket names are compared exactly,
// but the main window's caption before any bracket is opened is "Initial", and that is
// what a first run stores as the last bracket: where the pool has no file of exactly that
// name, the one file whose name differs from it only in letter case is the bracket meant.
std::string reopenedName(const AppState& state, const std::string& bracket) {
    const auto files = listFiles(getcurPath(state));
    if (!files) {
        return bracket;
    }
    const std::string fileName = bracket + std::string(kBracketExtension);
    std::string match;
    int matches = 0;
    for (const auto& file : *files) {
        if (file == fileName) {
            return bracket;
        }
        if (equalsIgnoreCase(file, fileName)) {
            match = file.substr(0, file.size() - kBracketExtension.size());
            ++matches;
        }
    }
    return matches == 1 ? match : bracket;
}

// Reopens the pool and the bracket of the last run.
void reopenLastBracket(Context& ctx, bool report) {
    AppState& state = ctx.state;
    setCurPath(state, strippedSetting(ctx, kLastPathValue));
    const auto pools = listSubdirectories(getcurPath(state));
    const std::error_code error = pools ? std::error_code() : pools.error();
    if (!error) {
        state.poolListPath = getcurPath(state);
    } else if (report) {
        ctx.prompter.message(kLastPoolError + getcurPath(state) + ": " + describe(error));
    }
    state.seasonLabel = strippedSetting(ctx, kLastPoolValue);
    const std::string bracket = strippedSetting(ctx, kLastBracketValue);
    if (error) {
        return;  // there is no bracket to load from a pool directory that is not there
    }
    state.fileListPath = state.poolListPath;
    loadBkt(ctx, reopenedName(state, bracket));
}

}  // namespace

std::vector<std::string> firstRunSeasonLines() {
    return {"season1"};
}

std::vector<std::string> firstRunInitialLines() {
    std::vector<std::string> lines;
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        lines.push_back("Team " + std::to_string(slot));
    }
    lines.insert(lines.end(), kUnreadLines, "    ");
    return lines;
}

std::vector<std::string> firstRunResultsLines() {
    std::vector<std::string> lines;
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        lines.push_back("Team " + std::to_string(slot));
    }
    lines.insert(lines.end(), kUnreadLines, " ");
    return lines;
}

void enterProgram(Context& ctx) {
    startDisplayMode(ctx);
}

void loadMainWindow(Context& ctx) {
    AppState& state = ctx.state;
    state.unsavedChanges = false;
    state.basePath = initialBasePath();
    state.checkOnSave = true;

    if (ctx.store != nullptr) {
        ctx.store->createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
    }
    // The first-run test reads the marker without removing anything: a missing value
    // reads as the number 2.
    const bool firstRun = regValueText(readSetting(ctx, kFirstRunValue)) == "2";
    if (firstRun) {
        firstRunSetup(ctx);
        if (state.endRequested) {
            return;  // the program ends; what the set-up did not finish, the next start does
        }
    }
    // After a set-up, what fails for the rest of the load is not reported.
    const bool report = !firstRun;

    const bool unreadable = storeUnreadable(ctx);
    if (unreadable) {
        state.basePath = offeredBasePath();
        setCurPath(state, state.basePath + "season1");
    } else {
        state.basePath = strippedSetting(ctx, kBaseFolderValue);
        setCurPath(state, strippedSetting(ctx, kLastPathValue));
    }
    state.poolListPath = state.basePath;
    state.fileListPath = getcurPath(state);

    readSeasonFile(ctx, report);
    state.seasonLabel = state.options.seasonDir + ":";

    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        state.slots[slot] = "team  " + std::to_string(slot);
    }

    ctx.windows.refreshAll();
    ctx.windows.hide(WindowId::Bracket);
    ctx.windows.show(WindowId::Bracket);

    if (unreadable) {
        // The pool of the settings a first run makes; its bracket named as a first run
        // leaves it.
        state.poolListPath = getcurPath(state);
        state.fileListPath = state.poolListPath;
        loadBkt(ctx, reopenedName(state, "Initial"));
    } else if (strippedSetting(ctx, kFirstRunValue) == "yes") {
        writeSetting(ctx, kFirstRunValue, "no");
        ctx.windows.show(WindowId::Welcome);
    } else {
        reopenLastBracket(ctx, report);
    }

    state.firstRoundEditable = false;
}

std::string recoveredPicksText(const UnsavedPicks& picks) {
    return "Pelmora found picks in " + picks.bracketName + " that were not saved (" +
           picks.savedAt + "). Restore them?";
}

std::string setAsideText(const std::string& path, const std::string& problem,
                         const std::string& newPath) {
    std::string text =
        "Pelmora could not restore the unsaved picks kept in " + path + ": " + problem + ".";
    if (!newPath.empty()) {
        text += " The file was set aside as " + newPath + ".";
    }
    return text;
}

namespace {

std::string bracketFileOf(const UnsavedPicks& picks) {
    return picks.poolPath + kSepStr + picks.bracketName + std::string(kBracketExtension);
}

// Why left-over picks cannot be put back, or nothing when they can.
std::optional<std::string> restoreProblem(const LeftOverPicks& left) {
    if (!left.picks) {
        return "the file is damaged";
    }
    const UnsavedPicks& picks = *left.picks;
    if (directoryError(picks.poolPath)) {
        return "the pool folder " + picks.poolPath + " is gone";
    }
    if (!isSafeName(picks.bracketName)) {
        return "the file is damaged";
    }
    // A bracket that has no file (it was never saved, or its load failed before the
    // picks) comes back onto an empty bracket; anything but a file in its place does not.
    const std::string file = bracketFileOf(picks);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) {
        return "the bracket file " + file + " is gone";
    }
    return std::nullopt;
}

// Opens the pool and bracket of `picks` and puts the picks back, unsaved: one undo step
// takes the bracket back to what its file holds.
void restorePicks(Context& ctx, const UnsavedPicks& picks) {
    AppState& state = ctx.state;
    std::string pool = picks.poolPath;
    while (pool.size() > 1 && pool.back() == kSep) {
        pool.pop_back();
    }
    setCurPath(state, pool);
    state.poolListPath = pool;
    state.fileListPath = pool;
    state.seasonLabel = afterLastBackslash(pool);
    if (::access(bracketFileOf(picks).c_str(), F_OK) == 0) {
        loadBkt(ctx, picks.bracketName);
    } else {
        // No file to load: the picks go onto an empty bracket of that name, which Save
        // Bracket writes.
        state.slots = BracketSlots{};
        state.setBracketName(picks.bracketName);
        state.history.reset(state.slots);
        state.bracketPoolPath = getcurPath(state);
    }
    state.history.record(state.slots);
    state.slots = picks.slots;
    state.unsavedChanges = !state.history.matchesSaved(state.slots);
    // Kept before the scoring, whose message box (a pool without results, say) may wait
    // for an answer as long as the user likes.
    keepPicksForRecovery(ctx);
    if (state.options.advance) {
        scoreBracketOnShow(ctx);
    }
}

}  // namespace

void offerRecoveredPicks(Context& ctx) {
    if (ctx.recovery == nullptr) {
        return;
    }
    PicksRecovery& recovery = *ctx.recovery;
    for (const LeftOverPicks& left : recovery.claimLeftOvers()) {
        if (ctx.state.endRequested) {
            recovery.releaseLeftOver(left.path);
            continue;
        }
        if (const auto problem = restoreProblem(left)) {
            // Where it cannot be renamed, the file is not said to be set aside.
            const auto setAside = recovery.setAside(left.path);
            ctx.prompter.message(setAsideText(left.path, *problem, setAside ? *setAside : ""));
            continue;
        }
        switch (ctx.prompter.message(recoveredPicksText(*left.picks), Buttons::RestoreDiscard)) {
            case Answer::Restore:
                // Picks restored a moment ago are not dropped for these without a word.
                if (!settleUnsavedPicks(ctx)) {
                    recovery.releaseLeftOver(left.path);
                    break;
                }
                restorePicks(ctx, *left.picks);
                // This run's own recovery file holds them now.
                recovery.removeLeftOver(left.path);
                break;
            case Answer::Discard:
                recovery.removeLeftOver(left.path);
                break;
            default:
                recovery.releaseLeftOver(left.path);  // asked again at the next start
                break;
        }
        ctx.windows.refreshAll();
    }
}

void unloadMainWindow(Context& ctx) {
    abandonWizardRun(ctx);
    const AppState& state = ctx.state;
    writeSetting(ctx, kLastPathValue, getcurPath(state));
    writeSetting(ctx, kLastBracketValue, state.bracketName);
    writeSetting(ctx, kLastPoolValue, state.seasonLabel);
    keepPicksForRecovery(ctx);
    restoreDisplayMode(ctx);
}

}  // namespace pelmora
