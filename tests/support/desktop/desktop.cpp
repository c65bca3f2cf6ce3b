/*
 * Puts up a private X desktop for GUI tests: an Xvfb server, and openbox started with a minimal
 * configuration written into a temporary directory. Helpers drive and inspect windows by running X
 * client tools. Every helper goes through run, which starts the tool with environment(), so it
 * sees only this desktop's DISPLAY and the temporary home. Helpers that wait poll through
 * waitUntil. Lookups by title match exactly, because xdotool's results are filtered through title.
 * The destructor stops the window manager before the server.
 */
#include "support/desktop/desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/desktop/xvfb_server.h"

namespace pelmora::desktop {

namespace {

// Openbox as a user has it, minus everything a test does not need.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Frame"><mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Titlebar"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
  </mouse>
</openbox_config>
)";

// Escapes regex metacharacters so that a title such as "Score (2)" is searched literally in the
// anchored pattern that windows builds.
std::string escapeRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Reads one id per non-empty line; base 0 lets stoul take decimal or 0x-prefixed hexadecimal, and
// a line that is not a number makes stoul throw.
std::vector<WindowId> parseIds(const std::string& output) {
    std::vector<WindowId> ids;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            ids.push_back(std::stoul(line, nullptr, 0));
        }
    }
    return ids;
}

// Strips only trailing line ends, keeping any spaces a title ends with.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

Desktop::Desktop(const std::string& screen)
    : m_dir(std::make_unique<test::TempDir>()), m_server(std::make_unique<XvfbServer>(screen)) {
    // Without a display name the server did not start; m_ready then stays false and no window
    // manager runs.
    if (m_server->name().empty()) {
        return;
    }
    const std::string config = m_dir->file("openbox.xml");
    // The temporary ofstream is flushed and closed at the end of this statement, before openbox
    // reads the file.
    std::ofstream(config) << kOpenboxConfig;
    m_windowManager = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--config-file", config, "--sm-disable"},
        environment(m_dir->path()), m_dir->file("openbox.log"));
    // The window manager is ready once it has announced itself on the root window.
    m_ready =
        m_windowManager->started() && waitUntil([this] {
            // running() is checked before each xprop, so an openbox that has exited never makes
            // the check true.
            return m_windowManager->running() &&
                   run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
                       std::string::npos;
        });
}

Desktop::~Desktop() {
    // The window manager goes before the X server it runs on.
    m_windowManager.reset();
    m_server.reset();
}

const std::string& Desktop::display() const {
    return m_server->name();
}

// Called for every tool run, it creates `home`/.runtime each time, ignoring errors, and restricts
// it to its owner; PATH comes from the test process, or is /usr/bin:/bin when that is unset.
std::vector<std::string> Desktop::environment(const std::string& home) const {
    namespace fs = std::filesystem;
    const std::string runtime = home + "/.runtime";
    std::error_code ignored;
    fs::create_directories(runtime, ignored);
    ::chmod(runtime.c_str(), 0700);
    const char* path = std::getenv("PATH");
    return {
        "DISPLAY=" + display(),
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_STATE_HOME=" + home + "/.local/state",
        "XDG_RUNTIME_DIR=" + runtime,
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
        "LANG=C.UTF-8",
        "QT_ACCESSIBILITY=0",
        "NO_AT_BRIDGE=1",
    };
}

bool Desktop::offerMode(int width, int height) const {
    // Timings of the common VESA mode; Xvfb shows any of them.
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    // For 1024 x 768 the modeline is 65.00 1024 1048 1184 1344 768 771 777 806: the width plus 24,
    // 160 and 320, and the height plus 3, 9 and 38.
    run({"xrandr", "--newmode", name, "65.00", w, std::to_string(width + 24),
         std::to_string(width + 160), std::to_string(width + 320), h, std::to_string(height + 3),
         std::to_string(height + 9), std::to_string(height + 38), "-hsync", "-vsync"});
    const CommandResult outputs = run({"xrandr", "--query"});
    // The output taken is the first one reported as " connected"; its name is the text from the
    // start of that line up to this match.
    const auto connected = outputs.output.find(" connected");
    if (connected == std::string::npos) {
        return false;
    }
    const auto lineStart = outputs.output.rfind('\n', connected);
    const std::string output =
        outputs.output.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                              connected - (lineStart == std::string::npos ? 0 : lineStart + 1));
    // The answer rests on the exit code of --addmode alone.
    return run({"xrandr", "--addmode", output, name}).code == 0;
}

std::pair<int, int> Desktop::screenSize() const {
    const CommandResult r = run({"xwininfo", "-root"});
    int width = 0;
    int height = 0;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        // "Width:" is 6 characters long and "Height:" 7, so atoi starts right after the label; a
        // missing line leaves 0.
        if (const auto at = line.find("Width:"); at != std::string::npos) {
            width = std::atoi(line.c_str() + at + 6);
        } else if (const auto at2 = line.find("Height:"); at2 != std::string::npos) {
            height = std::atoi(line.c_str() + at2 + 7);
        }
    }
    return {width, height};
}

CommandResult Desktop::run(const std::vector<std::string>& args) const {
    return runCommand(args, environment(m_dir->path()));
}

std::vector<WindowId> Desktop::windows(const std::string& title) const {
    const CommandResult found =
        run({"xdotool", "search", "--onlyvisible", "--name", "^" + escapeRegex(title) + "$"});
    std::vector<WindowId> exact;
    // xdotool matches without regard to case; the title must match exactly.
    for (WindowId w : parseIds(found.output)) {
        if (this->title(w) == title) {
            exact.push_back(w);
        }
    }
    return exact;
}

WindowId Desktop::waitForWindow(const std::string& title, std::chrono::milliseconds limit,
                                const std::vector<WindowId>& except) const {
    WindowId found = 0;
    // The result of waitUntil is not used: `found` stays 0 when the limit passes, and that 0 is
    // what callers test.
    waitUntil(
        [&] {
            for (WindowId w : windows(title)) {
                if (std::find(except.begin(), except.end(), w) == except.end()) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

bool Desktop::isMapped(WindowId window) const {
    const CommandResult r = run({"xwininfo", "-id", std::to_string(window)});
    // xwininfo gives a non-zero code for a window it cannot find, so waitForUnmapped also ends
    // when the window is destroyed.
    return r.code == 0 && r.output.find("Map State: IsViewable") != std::string::npos;
}

bool Desktop::waitForUnmapped(WindowId window, std::chrono::milliseconds limit) const {
    return waitUntil([&] { return !isMapped(window); }, limit);
}

bool Desktop::pressReturnIn(WindowId window) const {
    // A window id of 0 from a failed waitForWindow goes no further.
    if (window == 0 || !activate(window)) {
        return false;
    }
    key("Return");
    return waitForUnmapped(window, 5s);
}

bool Desktop::waitForNoWindow(const std::string& title, std::chrono::milliseconds limit) const {
    return waitUntil([&] { return windows(title).empty(); }, limit);
}

std::string Desktop::title(WindowId window) const {
    return trimmed(run({"xdotool", "getwindowname", std::to_string(window)}).output);
}

std::optional<Geometry> Desktop::geometry(WindowId window) const {
    const CommandResult r =
        run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
    if (r.code != 0) {
        return std::nullopt;
    }
    Geometry g;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, eq);
        // Each line of xdotool's --shell output has the form NAME=value; other names are skipped,
        // and a missing one leaves its field at 0.
        const int value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") {
            g.x = value;
        } else if (name == "Y") {
            g.y = value;
        } else if (name == "WIDTH") {
            g.width = value;
        } else if (name == "HEIGHT") {
            g.height = value;
        }
    }
    return g;
}

WindowId Desktop::activeWindow() const {
    const auto ids = parseIds(run({"xdotool", "getactivewindow"}).output);
    // When xdotool prints no id, the result is 0.
    return ids.empty() ? 0 : ids.front();
}

std::string Desktop::property(WindowId window, const std::string& name) const {
    const CommandResult r = run({"xprop", "-id", std::to_string(window), name});
    return r.code == 0 ? trimmed(r.output) : std::string();
}

std::vector<WindowId> Desktop::windowsOf(int pid) const {
    return parseIds(
        run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}).output);
}

bool Desktop::activate(WindowId window, std::chrono::milliseconds limit) const {
    run({"xdotool", "windowactivate", std::to_string(window)});
    // The activation request is sent only once; after that only its effect is polled.
    return waitUntil([&] { return activeWindow() == window; }, limit);
}

void Desktop::key(const std::string& keys) const {
    run({"xdotool", "key", "--delay", "20", keys});
    releaseHeldKeys();
}

std::vector<std::string> Desktop::heldKeys() const {
    std::vector<std::string> names;
    Display* x = XOpenDisplay(display().c_str());
    if (x == nullptr) {
        return names;
    }
    // XQueryKeymap fills 32 bytes with one bit per keycode from 0 to 255: keycode k is bit k%8 of
    // byte k/8, so keycode 64 is bit 0 of byte 8. X keycodes begin at 8.
    char keymap[32] = {};
    XQueryKeymap(x, keymap);
    for (int code = 8; code < 256; ++code) {
        if ((static_cast<unsigned char>(keymap[code / 8]) & (1u << (code % 8))) == 0) {
            continue;
        }
        // Group 0, level 0 is the unshifted symbol, whose name is what xdotool keyup is given.
        const KeySym symbol = XkbKeycodeToKeysym(x, static_cast<KeyCode>(code), 0, 0);
        const char* name = symbol != NoSymbol ? XKeysymToString(symbol) : nullptr;
        if (name != nullptr) {
            names.emplace_back(name);
        }
    }
    // A connection is opened and closed on every call; none is kept between calls.
    XCloseDisplay(x);
    return names;
}

void Desktop::releaseHeldKeys() const {
    const std::vector<std::string> held = heldKeys();
    if (held.empty()) {
        return;
    }
    std::vector<std::string> args{"xdotool", "keyup"};
    args.insert(args.end(), held.begin(), held.end());
    run(args);
}

void Desktop::type(const std::string& text) const {
    run({"xdotool", "type", "--delay", "10", text});
}

void Desktop::click(WindowId window, int x, int y, int button) const {
    run({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
         std::to_string(y), "click", std::to_string(button)});
}

void Desktop::wheel(WindowId window, int x, int y, int notches) const {
    // X buttons 4 and 5 are the wheel up and down; for example, notches -3 clicks button 5 three
    // times, 50 ms apart, and notches 0 passes a count of 0 on button 5.
    const int button = notches > 0 ? 4 : 5;
    const int count = notches > 0 ? notches : -notches;
    run({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
         std::to_string(y), "click", "--repeat", std::to_string(count), "--delay", "50",
         std::to_string(button)});
}

void Desktop::close(WindowId window) const {
    // -i makes wmctrl read the argument as a window id rather than a title.
    run({"wmctrl", "-i", "-c", std::to_string(window)});
}

}  // namespace pelmora::desktop
