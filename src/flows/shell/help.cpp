/*
 * Builds the texts of the Help menu and shows each in an OK message box with its own title. The
 * About text takes the version from the PELMORA_VERSION macro, whose absence stops the build, and
 * the toolkit version from the app state.
 */
#include "flows/shell/help.h"

#include "flows/program/app_state.h"

#ifndef PELMORA_VERSION
#error "PELMORA_VERSION must name the program's version"
#endif

namespace pelmora {

// The literal pieces join into one string literal, and the program home is appended at run time,
// which is why the last step goes through std::string.
std::string programHelpText() {
    return "Pelmora runs a bracket pool on a 64-team tournament.\n"
           "\n"
           "Picking: click a team, or press Space or Enter on it, and it moves on to the next "
           "round. The arrow keys move between the teams of the chart; Tab moves between the "
           "buttons, the boxes and the chart.\n"
           "\n"
           "A pool: File > Start A New Pool... makes one. Choose a pool and a player in the "
           "boxes at the bottom of the window; New Bkt starts a player's bracket, Save Bkt "
           "saves it.\n"
           "\n"
           "Results: Setup > Load Results Bracket, pick the winners, then Setup > Save as "
           "Results Bracket; or Scoring > Update Results Bracket downloads them.\n"
           "\n"
           "Scoring: Scoring > Score this Bracket colours the picks; Score All Brackets for "
           "Season writes the season report; Standings and Chances... shows who can still "
           "win, what each player needs and which team to root for, and its What if page "
           "shows the standings with winners you choose for games not played yet.\n"
           "\n"
           "The manual: man pelmora, or " +
           std::string(kProgramHome);
}

// Each line pairs the keys with their action, separated by a tab; a blank line starts each group
// of keys.
std::string keyboardShortcutsText() {
    return "Ctrl+S\tSave Bracket\n"
           "Ctrl+Shift+S\tSave Bracket as...\n"
           "Ctrl+P\tPrint...\n"
           "Ctrl+Q\tExit\n"
           "Ctrl+Z\tUndo\n"
           "Ctrl+Shift+Z, Ctrl+Y\tRedo\n"
           "F1\tPelmora Help\n"
           "Alt+F, Alt+A, Alt+S, Alt+H\tthe File, Actions, Scoring and Help menus\n"
           "F10\tthe menu bar\n"
           "\n"
           "On the chart:\n"
           "Arrow keys\tmove between the teams\n"
           "Space, Enter\tpick the team (as a click)\n"
           "Tab, Shift+Tab\tmove between the buttons, the boxes and the chart\n"
           "Escape\tclose a dialog or window\n"
           "\n"
           "In Standings and Chances:\n"
           "Ctrl+1 to Ctrl+6\tsort by a column; again, the other way round\n"
           "Alt+P, Alt+W, Alt+G, Alt+L\tthe Picks, What if, Games and Player pages";
}

// The version macro is joined straight into the text after "Pelmora ", so it must expand to
// something a std::string can be concatenated with.
std::string aboutText(const std::string& toolkitVersion) {
    std::string text = std::string("Pelmora ") + PELMORA_VERSION +
                       "\n\n"
                       "Runs a bracket pool on a 64-team single-elimination tournament.\n\n"
                       "Proprietary software of the Pelmora developers.\n" +
                       kProgramHome;
    // An empty toolkit version, for example when none was recorded in the state, drops the whole
    // "Runs on" paragraph rather than printing it blank.
    if (!toolkitVersion.empty()) {
        text += "\n\nRuns on Qt " + toolkitVersion + ".";
    }
    return text;
}

void showHelp(Context& ctx) {
    ctx.prompter.message(programHelpText(), Buttons::Ok, kHelpTitle);
}

void showKeyboardShortcuts(Context& ctx) {
    ctx.prompter.message(keyboardShortcutsText(), Buttons::Ok, kShortcutsTitle);
}

void showAbout(Context& ctx) {
    // The toolkit version is read from the state when the box opens, not when the text was first
    // built.
    ctx.prompter.message(aboutText(ctx.state.toolkitVersion), Buttons::Ok, kAboutTitle);
}

}  // namespace pelmora
