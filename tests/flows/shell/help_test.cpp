#include "flows/shell/help.h"

#include <gtest/gtest.h>

#include "flows/shell/command.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

// Each item of the Help menu shows one message box under its own title, and changes
// nothing else.
TEST(Help, EachItemShowsItsBoxUnderItsTitle) {
    const struct {
        Command command;
        const char* title;
        std::string text;
    } cases[] = {
        {Command::ShowHelp, "Pelmora Help", programHelpText()},
        {Command::ShowKeyboardShortcuts, "Keyboard Shortcuts", keyboardShortcutsText()},
        {Command::ShowAbout, "About Pelmora", aboutText("6.4.2")},
    };
    for (const auto& c : cases) {
        test::TestContext t;
        t.state.toolkitVersion = "6.4.2";
        const AppState before = t.state;
        runCommand(t.ctx, c.command);
        ASSERT_EQ(t.prompter.shown.size(), 1u) << c.title;
        EXPECT_EQ(t.prompter.shown[0].title, c.title);
        EXPECT_EQ(t.prompter.shown[0].text, c.text);
        EXPECT_EQ(t.state.bracketName, before.bracketName);
        EXPECT_EQ(t.state.unsavedChanges, before.unsavedChanges);
    }
}

TEST(Help, TheAboutBoxNamesTheVersionTheHomeAndTheToolkit) {
    const std::string text = aboutText("6.4.2");
    EXPECT_EQ(text.rfind("Pelmora " + std::string(PELMORA_VERSION) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find(kProgramHome), std::string::npos);
    EXPECT_NE(text.find("Qt 6.4.2"), std::string::npos);
    EXPECT_EQ(aboutText("").find("Qt"), std::string::npos);
}

// Every key the shortcuts box names is one the main window has (its menu test holds them).
TEST(Help, TheShortcutsBoxNamesTheProgramsKeys) {
    const std::string text = keyboardShortcutsText();
    for (const char* key :
         {"Ctrl+S\tSave Bracket", "Ctrl+Shift+S\tSave Bracket as...", "Ctrl+P\tPrint...",
          "Ctrl+Q\tExit", "Ctrl+Z\tUndo", "F1\tPelmora Help", "Space, Enter\tpick"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace pelmora
