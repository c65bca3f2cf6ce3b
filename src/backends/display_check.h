#pragma once

#include <optional>
#include <string>

namespace pelmora {

// Why the windows cannot open on an X display, said before Qt tries: without a display
// Qt's platform plugin ends the program with an abort and a page of text about plugins.
// `platform` and `display` are the -platform and -display options, empty when not given;
// the environment (QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY) fills in the rest. Nothing
// when the display opens, or when Qt is to use another platform than X.
[[nodiscard]] std::optional<std::string> displayProblem(const std::string& platform,
                                                        const std::string& display);

}  // namespace pelmora
