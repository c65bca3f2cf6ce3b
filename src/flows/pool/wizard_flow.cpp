#include "flows/pool/wizard_flow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "core/scoring/point_validation.h"
#include "core/scoring/score_rule.h"
#include "flows/bracket/bracket_file.h"
#include "flows/pool/download_flow.h"
#include "flows/program/current_pool.h"
#include "flows/program/file_input_error.h"
#include "flows/shell/commands.h"

namespace pelmora {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// The number of characters of a UTF-8 text.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The fields of a bracket file, each on its own line as it reads back.
std::string fieldLines(const std::array<std::string, kSlotCount>& fields, int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back(quoteIfNeeded(fields[static_cast<std::size_t>(i)]));
    }
    return encodeLines(lines);
}

// Remembers the current pool path before the wizard changes it for the first time in
// this run.
void rememberCurPath(AppState& state) {
    WizardState& w = state.wizard;
    if (!w.curPathSaved) {
        w.savedCurPath = getcurPath(state);
        w.curPathSaved = true;
    }
}

// Remembers the season file and season name before the hand-typed path rewrites them.
// A season file that exists but cannot be read is not remembered, so it is never
// replaced by a guess.
void rememberSeason(AppState& state) {
    WizardState& w = state.wizard;
    if (!w.seasonDirSaved) {
        w.savedSeasonDir = state.options.seasonDir;
        w.seasonDirSaved = true;
    }
    if (w.seasonFileSaved) {
        return;
    }
    std::string bytes;
    const auto error = readFileBytes(seasonFilePath(state), bytes);
    if (!error) {
        w.seasonFileExisted = true;
        w.savedSeasonFile = std::move(bytes);
        w.seasonFileSaved = true;
    } else if (error == std::errc::no_such_file_or_directory) {
        w.seasonFileExisted = false;
        w.savedSeasonFile.clear();
        w.seasonFileSaved = true;
    }
}

void forgetRun(WizardState& w) {
    w.createdPoolDir.clear();
    w.bracketSavedInPool = false;
    w.curPathSaved = false;
    w.seasonDirSaved = false;
    w.seasonFileSaved = false;
    w.savedSeasonFile.clear();
}

// Puts back the current pool path, the season name and the season file as they were
// before this run of the wizard changed them.
void putBack(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& w = state.wizard;
    if (w.curPathSaved) {
        setCurPath(state, w.savedCurPath);
    }
    if (w.seasonDirSaved) {
        state.options.seasonDir = w.savedSeasonDir;
    }
    if (w.seasonFileSaved) {
        const std::string path = seasonFilePath(state);
        std::error_code error;
        if (w.seasonFileExisted) {
            error = writeFileAtomic(path, w.savedSeasonFile);
        } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = lastError();
        }
        if (error) {
            ctx.prompter.message(describe(error) + "   " + path);
        }
    }
    forgetRun(w);
}

// A pool bracket before its teams are known: "Team 0" to "Team 63" in the first round,
// the later rounds empty.
std::string blankPoolBracketBytes() {
    std::vector<std::string> lines(kSlotCount);
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        lines[static_cast<std::size_t>(slot)] = "Team " + std::to_string(slot);
    }
    return encodeLines(lines);
}

// A pool folder that a run keeps gets the initial and results brackets it lacks (the run
// ended before step 2 wrote them, or a download failed), so that it opens as a pool.
void completeKeptPool(Context& ctx, const std::string& directory) {
    for (const char* file : {kInitialFile, kResultsFile}) {
        const std::string path = directory + kSepStr + file;
        if (::access(path.c_str(), F_OK) == 0 || errno != ENOENT) {
            continue;
        }
        if (const auto error = writeFileAtomic(path, blankPoolBracketBytes())) {
            ctx.prompter.message(describe(error) + "   " + path);
        }
    }
}

// True when the bracket on show belongs to the pool this run created.
bool showsBracketOfCreatedPool(const AppState& state) {
    return !state.wizard.createdPoolDir.empty() &&
           state.bracketPoolPath == state.wizard.createdPoolDir;
}

// Removes the pool folder this run created, unless a bracket was saved into it meanwhile
// or the bracket on show, with picks not yet saved, belongs to it (their recovery needs
// the pool): then the folder stays whole, and Cancel says so (`tell`).
void removeCreatedPool(Context& ctx, bool tell) {
    const AppState& state = ctx.state;
    const WizardState& w = state.wizard;
    if (w.createdPoolDir.empty()) {
        return;
    }
    const bool work =
        w.bracketSavedInPool || (state.unsavedChanges && showsBracketOfCreatedPool(state));
    if (!work) {
        deletePoolDir(ctx, w.createdPoolDir);
        return;
    }
    completeKeptPool(ctx, w.createdPoolDir);
    if (tell) {
        ctx.prompter.message(poolKeptText(w.createdPoolDir));
    }
}

void cancelRun(Context& ctx, WindowId step) {
    // Picks not yet saved in a bracket of the pool that Cancel removes are asked about
    // first; cancelling that question leaves the step open.
    if (showsBracketOfCreatedPool(ctx.state) && !settleUnsavedPicks(ctx)) {
        return;
    }
    removeCreatedPool(ctx, true);
    putBack(ctx);
    ctx.windows.hide(step);
}

// Gives every player's bracket file of the main window's file list the fields of the
// pool's initial bracket; the pool's own files and every other file keep theirs. Each
// failure is reported on its own and the copy goes on.
void copyInitialToPlayers(Context& ctx) {
    AppState& state = ctx.state;
    const auto names = listFiles(state.fileListPath);
    if (!names) {
        ctx.prompter.message(describe(names.error()) + "   " + state.fileListPath);
        return;
    }
    const std::string initialPath = poolFile(state, kInitialFile);
    for (const auto& name : *names) {
        if (!isPlayerBracketFile(name)) {
            continue;
        }
        const std::string path = state.fileListPath + kSepStr + name;
        ctx.prompter.message(path);
        std::array<std::string, kSlotCount> fields;
        const auto read = readFields(initialPath, fields);
        if (!read) {
            ctx.prompter.message(describe(read.error()) + "   " + initialPath);
            continue;
        }
        if (const auto error = writeFileAtomic(path, fieldLines(fields, *read))) {
            ctx.prompter.message(describe(error) + "   " + path);
            continue;
        }
        if (*read < kSlotCount) {
            fileInputError(ctx.prompter, initialPath);
        }
    }
}

}  // namespace

std::string poolKeptText(const std::string& directory) {
    return "The pool folder " + directory +
           " was kept: a bracket was saved into it while the New Pool Wizard ran.";
}

std::string refusedTeamText(const std::string& name) {
    return "\"" + name +
           "\" cannot be used as a team name: a name may not contain a double quote or a "
           "control character.";
}

std::string newPoolDirectory(const AppState& state) {
    return state.basePath + state.wizard.poolName;
}

std::string seasonFilePath(const AppState& state) {
    return state.basePath + kSettingsFile;
}

void wizardNameStepNext(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& w = state.wizard;
    const std::size_t length = characterCount(w.poolName);
    if (length == 0 || length > kMaxPoolNameLength) {
        return;
    }
    if (!isSafeName(w.poolName)) {
        ctx.prompter.message(refusedNameText("pool", w.poolName));
        return;
    }
    const std::string directory = newPoolDirectory(state);
    if (::mkdir(directory.c_str(), 0777) != 0) {
        const auto error = lastError();
        if (error == std::errc::file_exists) {
            ctx.prompter.message(describe(error) + kPoolExists);
        } else {
            ctx.prompter.message("An Error occured in NPWnext. " + describe(error));
        }
        return;
    }
    forgetRun(w);
    w.createdPoolDir = directory;
    const std::vector<std::string> lines(w.points.begin(), w.points.end());
    if (const auto error =
            writeFileAtomic(directory + kSepStr + kSettingsFile, encodeLines(lines))) {
        ctx.prompter.message("An Error occured in NPWnext. " + describe(error));
        return;
    }
    ctx.windows.hide(WindowId::Wizard1);
    ctx.windows.show(WindowId::Wizard2);
}

void onWizardPointFieldLeft(Context& ctx, int index) {
    std::string& text = ctx.state.wizard.points.at(static_cast<std::size_t>(index));
    text = validatePointText(text);
}

void wizardNameStepCancel(Context& ctx) {
    ctx.state.wizard.poolName.clear();
    ctx.windows.hide(WindowId::Wizard1);
}

void wizardSourceStepNext(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& w = state.wizard;
    if (w.downloadChosen) {
        w.progressText = "Downloading...";
        w.progressVisible = true;
        rememberCurPath(state);
        downloadPoolBrackets(ctx);
        return;
    }

    ctx.windows.hide(WindowId::Wizard2);
    const auto fail = [&](const std::error_code& error) {
        ctx.prompter.message("An error occured in NPWNXT.  " + describe(error) + " " +
                             getcurPath(state) + kSepStr + "<FileName>");
    };
    rememberSeason(state);
    if (const auto error =
            writeFileAtomic(seasonFilePath(state), encodeLines({quoteIfNeeded(w.poolName)}))) {
        fail(error);
        return;
    }
    state.options.seasonDir = w.poolName;
    rememberCurPath(state);
    setCurPath(state, newPoolDirectory(state));

    // Whole brackets, the later rounds empty: each reads back as a bracket even when the
    // teams are never typed in (the program ends before step 4 is done).
    const std::string blank = blankPoolBracketBytes();
    if (const auto error = writeFileAtomic(poolFile(state, kInitialFile), blank)) {
        fail(error);
        return;
    }
    if (const auto error = writeFileAtomic(poolFile(state, kResultsFile), blank)) {
        fail(error);
        return;
    }
    ctx.windows.show(WindowId::Wizard3);
}

void wizardSourceStepCancel(Context& ctx) {
    cancelRun(ctx, WindowId::Wizard2);
}

void abandonWizardRun(Context& ctx) {
    if (ctx.state.wizard.createdPoolDir.empty()) {
        return;  // no run, or one past step 3: its pool is whole
    }
    removeCreatedPool(ctx, false);
    putBack(ctx);
}

void onWizardPlayersStepShown(Context& ctx) {
    WizardState& w = ctx.state.wizard;
    if (w.step3Created) {
        return;
    }
    w.step3Created = true;
    w.fileListDirectory = getcurPath(ctx.state) + kSepStr;
}

void addWizardPlayer(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& w = state.wizard;
    if (w.newPlayer.empty()) {
        return;
    }
    if (!isSafeName(w.newPlayer)) {
        ctx.prompter.message(refusedNameText("player", w.newPlayer));
        return;
    }
    const auto report = [&](const std::error_code& error) {
        ctx.prompter.message("Error in addPlayer.  " + describe(error) + " " + getcurPath(state) +
                             kSepStr + "Fname");
    };
    const std::string directory = newPoolDirectory(state);
    std::array<std::string, kSlotCount> fields;
    const auto read = readFields(directory + kSepStr + kInitialFile, fields);
    if (!read) {
        report(read.error());
        return;
    }
    // On the hand-typed path the player's bracket stays blank (every field empty) until
    // step 4 fills it.
    const std::string bytes = w.downloadChosen ? fieldLines(fields, *read)
                                               : encodeLines(std::vector<std::string>(kSlotCount));
    if (const auto error = writeFileAtomic(
            directory + kSepStr + w.newPlayer + std::string(kBracketExtension), bytes)) {
        report(error);
        return;
    }
    if (w.downloadChosen && *read < kSlotCount) {
        fileInputError(ctx.prompter, "NPW3_CopyNewPlayer" + signedForm(*read));
        return;
    }
    w.fileListDirectory = directory + kSepStr;
    w.newPlayer.clear();
    w.step3NextEnabled = true;
}

void wizardPlayersStepNext(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& w = state.wizard;
    // The main window moves on to the new pool's bracket.
    if (!settleUnsavedPicks(ctx)) {
        return;
    }
    ctx.windows.hide(WindowId::Wizard3);
    forgetRun(w);
    // From here on the main window works in the new pool.
    state.quickPool.text = w.poolName;
    state.seasonLabel = w.poolName;
    if (!w.downloadChosen) {
        clearBracket(ctx);
        // The empty bracket to fill in is the new pool's initial bracket, with a history
        // of its own: the bracket shown before belongs to the pool left behind.
        state.setBracketName(kInitialBracket);
        state.history.reset(state.slots);
        state.bracketPoolPath = getcurPath(state);
        ctx.prompter.message(kFillInInitial);
        ctx.windows.show(WindowId::Wizard4);
        state.firstRoundEditable = true;
        return;
    }
    state.fileListPath = getcurPath(state);
    state.quickPlayer.text = kInitialBracket;
    loadBkt(ctx, kInitialBracket);
    ctx.prompter.message(kPoolReady);
}

void wizardPlayersStepCancel(Context& ctx) {
    cancelRun(ctx, WindowId::Wizard3);
}

void onWizardInitialStepShown(Context& ctx) {
    WizardState& w = ctx.state.wizard;
    if (w.step4Created) {
        return;
    }
    w.step4Created = true;
    ctx.state.options.advance = false;
}

void saveWizardInitialBracket(Context& ctx) {
    AppState& state = ctx.state;
    const auto firstRoundEnd = state.slots.begin() + kFirstRoundSlots;
    if (std::any_of(state.slots.begin(), firstRoundEnd,
                    [](const std::string& team) { return team.empty(); })) {
        ctx.prompter.message(kFillOutAll64);
        return;
    }
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        const std::string& team = state.slots[static_cast<std::size_t>(slot)];
        if (!isStorableTeamName(team)) {
            ctx.prompter.message(refusedTeamText(team));
            return;
        }
    }
    state.options.advance = true;
    saveBkt(ctx, kInitialBracket);
    saveBkt(ctx, kResultsBracket);
    ctx.prompter.message(kSavedAsInitial);
    ctx.windows.hide(WindowId::Wizard4);
    loadBkt(ctx, kResultsBracket);
    state.fileListPath = getcurPath(state);
    if (!state.wizard.downloadChosen) {
        copyInitialToPlayers(ctx);
    }
}

void deletePoolDir(Context& ctx, const std::string& directory) {
    const auto report = [&](const std::error_code& error) {
        ctx.prompter.message(describe(error) + "   " + ctx.state.basePath +
                             ctx.state.wizard.poolName);
    };
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != fs::file_type::directory) {
            files.push_back(it->path());
        }
    }
    if (error) {
        report(error);
        return;
    }
    for (const auto& file : files) {
        if (::unlink(file.c_str()) != 0) {
            report(lastError());
            return;
        }
    }
    if (::rmdir(directory.c_str()) != 0) {
        report(lastError());
    }
}

}  // namespace pelmora
