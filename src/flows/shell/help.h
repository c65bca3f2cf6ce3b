#pragma once

#include <string>

#include "flows/program/context.h"

namespace pelmora {

// The Help menu: a short help, the keys of the program and the About box, each a message
// box with a title of its own.

inline constexpr const char* kHelpTitle = "Pelmora Help";
inline constexpr const char* kShortcutsTitle = "Keyboard Shortcuts";
inline constexpr const char* kAboutTitle = "About Pelmora";
// Where the program's home and its manual are.
inline constexpr const char* kProgramHome = "https://pelmora.example.org";

[[nodiscard]] std::string programHelpText();
[[nodiscard]] std::string keyboardShortcutsText();
// The program's name and version, what it is, its licence and home, and the version of
// the toolkit it runs on (`toolkitVersion`; left out when empty).
[[nodiscard]] std::string aboutText(const std::string& toolkitVersion);

void showHelp(Context& ctx);
void showKeyboardShortcuts(Context& ctx);
void showAbout(Context& ctx);

}  // namespace pelmora
