#pragma once

#include <QIcon>

namespace pelmora {

// The name of the program's desktop entry and icon.
inline constexpr const char* kDesktopId = "org.pelmora.Pelmora";

// The program's icon at 48 and 256 pixels.
[[nodiscard]] QIcon programIcon();

// Gives every window of the program the icon, and tells the window system which desktop
// entry the windows belong to. Runs once the application object exists.
void applyProgramIdentity();

}  // namespace pelmora
