/*
 * Checks before Qt starts whether an X display can be opened. It decides from the platform option,
 * QT_QPA_PLATFORM and WAYLAND_DISPLAY whether X is in use, then opens and at once closes the named
 * display as a test.
 */
#include "backends/display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace pelmora {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

constexpr const char* kCommandsNeedNone = " (the commands need none: see pelmora --help)";

}  // namespace

std::optional<std::string> displayProblem(const std::string& platform, const std::string& display) {
    const std::string chosen = platform.empty() ? environment("QT_QPA_PLATFORM") : platform;
    // A prefix test, so "xcb" and any platform name that starts with it count as X.
    if (!chosen.empty() && chosen.rfind("xcb", 0) != 0) {
        return std::nullopt;  // offscreen, Wayland...: Qt's own affair
    }
    // With no platform chosen, a Wayland session is left for Qt to pick.
    if (chosen.empty() && !environment("WAYLAND_DISPLAY").empty()) {
        return std::nullopt;
    }
    const std::string name = display.empty() ? environment("DISPLAY") : display;
    if (name.empty()) {
        return std::string("no display to open the windows on: DISPLAY is not set") +
               kCommandsNeedNone;
    }
    Display* opened = XOpenDisplay(name.c_str());
    if (opened == nullptr) {
        return "cannot open the display \"" + name + "\"" + kCommandsNeedNone;
    }
    XCloseDisplay(opened);
    return std::nullopt;
}

}  // namespace pelmora
