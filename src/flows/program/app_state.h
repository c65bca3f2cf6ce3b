#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/bracket/colour.h"
#include "core/bracket/pick_history.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/slot_layout.h"
#include "core/scoring/score_rule.h"
#include "core/scoring/standings.h"

namespace pelmora {

// A combo box with an editable text and a drop-down list (the pool and player boxes).
struct ComboState {
    std::string text;
    std::vector<std::string> items;
};

// The Options dialog's fields: the live points per round, the advance flag and the
// season name.
struct OptionsState {
    PointTexts points = kDefaultPoints;
    bool advance = true;  // advanceCheck
    // "Keep the screen size": the settings store's keepDisplay, in force from the next start.
    bool keepScreenSize = false;
    std::string seasonDir = "Season1";
};

// The four windows of the new-pool wizard.
struct WizardState {
    std::string poolName;
    PointTexts points = kDefaultPoints;
    bool downloadChosen = true;  // downloadChoice; false means manualChoice
    bool connectionFound = false;
    // Step 2's progress label, bar and "Next >>" button.
    std::string progressText = "Download Progress:";
    bool progressVisible = false;
    int progressValue = 0;
    bool progressBarVisible = false;
    bool nextEnabled = true;
    std::string nextCaption = "Next >>";
    // Step 3.
    std::string newPlayer;
    std::string fileListDirectory;
    bool step3NextEnabled = true;
    bool step3Created = false;
    bool step4Created = false;
    // The directory that step 1 created in this run: the only one Cancel removes.
    std::string createdPoolDir;
    // A bracket was saved into that directory from the main window while the run was
    // under way: the user's work, which no Cancel removes, so the directory stays.
    bool bracketSavedInPool = false;
    // What the wizard changed, so that Cancel can put it back.
    bool curPathSaved = false;
    std::string savedCurPath;
    bool seasonDirSaved = false;
    std::string savedSeasonDir;
    bool seasonFileSaved = false;
    bool seasonFileExisted = false;
    std::string savedSeasonFile;
};

// Where the downloads come from: the settings store values `downloadServer` and
// `probeSite`. The server serves "/initial.html" and "/results.html" below its base URL.
struct DownloadSettings {
    std::string serverUrl = "http://127.0.0.1:8080";
    std::string probeUrl = "http://example.com/";
};

// The season score window.
struct ScoreAllState {
    std::vector<std::string> list;  // List1, kept sorted without regard to case
    bool webVisible = false;
    std::string pagePath;            // the page the web view shows
    std::string dirPath;             // Dir1
    std::vector<std::string> files;  // File1: the files of Dir1 at the last run
    int pageWrites = 0;              // rises with every page written, so the view reloads it
};

// The standings window.
struct StandingsState {
    int requests = 0;  // rises with each request for a computation
    int computed = 0;  // rises with each computation that ends, failed ones included
    std::shared_ptr<const Standings> standings;  // the last computed; null after a failure
    std::string pagePath;                        // the page last written, or empty
    // The pool's results as the last computation read them, before any What if; null
    // after a failure.
    std::shared_ptr<const BracketSlots> results;
    // The winners fixed in the What if panel, by slot, and the pool they are for: another
    // pool's standings are computed without them.
    std::vector<GameResult> whatIf;
    std::string whatIfPool;
};

// The print dialog.
struct PrintState {
    std::vector<std::string> list;  // List1
    std::vector<bool> selected;
    int currentEntry = -1;
    bool includeScore = false;
    std::string status;
    std::vector<std::string> files;  // File1 at the last activation
    std::string outputNote;          // where the last document went
};

// The screen size in pixels when the program started; shut-down switches back to it.
// While the program has the display switched, the size it switched to: the windows are
// placed on a screen of that size, even before the window system has told them of it.
// With `keep` set (the --keep-display option or the store value keepDisplay) the screen
// is neither switched nor switched back.
struct DisplayState {
    int savedScreenWidth = 0;
    int savedScreenHeight = 0;
    int switchedWidth = 0;  // 0 while the display runs at the size the program found
    int switchedHeight = 0;
    bool keep = false;
};

// Where the main window's fields and labels stand right now, in pixels of its client
// area. The main window keeps it up to date as it lays itself out; printing reads it.
struct MainLayout {
    int clientWidth = 1016;
    int clientHeight = 675;
    std::array<Rect, kSlotCount> slots{};
    Rect bracketNameLabel{460, 48, 87, 37};
    Rect scoreLabel{472, 88, 57, 17};
};

// The one state object of the program: everything the windows show and edit.
// Windows display it and turn their events into calls of the flows; the flows
// act on it.
struct AppState {
    // Main window (Bracket).
    BracketSlots slots;
    std::array<Rgb, kSlotCount> slotColours = filledColours(kActiveBorder);
    bool firstRoundEditable = false;      // only the wizard's manual path makes 0-63 typeable
    std::string bracketName = "Initial";  // bracketNameLabel
    std::string seasonLabel = "Season1";  // seasonLabel
    std::string scoreText = "Score: ";    // scoreLabel
    bool unsavedChanges = false;
    bool checkOnSave = true;
    // The undo and redo steps of the picks of the bracket on show.
    PickHistory history;
    // The pool folder the bracket on show was loaded from or saved to: where its unsaved
    // picks belong, even while the wizard has moved the current pool on.
    std::string bracketPoolPath;
    int dragFromSlot = 0;
    int dragOverSlot = 0;
    bool dragActive = false;
    std::string basePath;
    std::string curPath;
    std::string poolListPath;  // the main window's hidden directory list
    std::string fileListPath;  // the main window's hidden file list
    ComboState quickPool{"Click to Change Pool", {}};
    ComboState quickPlayer{"Click to change Player", {}};
    bool connectionFound = false;  // the main window's probe result
    MainLayout layout = designedLayout();
    // The program was asked to end (a signal): dialogs answer Cancel, work in progress
    // winds up and nothing new starts.
    bool endRequested = false;
    // The version of the toolkit the windows run on, for the About box; empty without one.
    std::string toolkitVersion;

    OptionsState options;
    WizardState wizard;
    ScoreAllState scoreAll;
    PrintState print;
    StandingsState standings;
    DownloadSettings download;
    DisplayState display;

    // Sets bracketNameLabel; each change of it sets the advance flag: off for exactly
    // "initial", on for anything else.
    void setBracketName(const std::string& name) {
        if (name == bracketName) {
            return;
        }
        bracketName = name;
        options.advance = name != kInitialBracket;
    }

private:
    static MainLayout designedLayout() {
        MainLayout l;
        for (int s = 0; s < kSlotCount; ++s) {
            l.slots[s] = designedSlotPixels(s);
        }
        return l;
    }
    static std::array<Rgb, kSlotCount> filledColours(Rgb c) {
        std::array<Rgb, kSlotCount> a;
        a.fill(c);
        return a;
    }
};

}  // namespace pelmora
