// A seeded stream of random input against the real program, as a hostile tester would
// give it: clicks anywhere in the active window, keys, the wheel, menu choices, typed
// text, the window manager's close, Alt+F4 and signals, with the program started again
// whenever it ends. It stops at the first fault:
// - a crash, or an end with a status other than 0;
// - a hang: SIGTERM does not end the program within 5 s, or a start shows no window;
// - a start that ends before any input reached it;
// - a bracket file that does not hold the 127 fields the program reads, a season, points or
// recovery file
//   that does not read, a settings store that cannot be read, or a recovery file the
//   program set aside: each would come back as an error box about a file the program
//   wrote itself;
// - a bracket of the pool lost, a bracket file changed by a start or by a signal, or a
//   bracket with picks gone at one;
// - left-over picks that Restore does not put back, or that Escape or the close box
//   drops or does not answer.
//
// PELMORA_SOAK_SECONDS sets how long it runs (60 by default), PELMORA_SOAK_SEED the seed
// of the input stream (else kDefaultSeed, so that every run of the tests drives the
// program alike; longer runs pass seeds of their own). With
// PELMORA_SOAK_EVIDENCE naming a folder, a fault leaves there the program's windows as
// pictures and a copy of its home folder.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/field_reader.h"
#include "core/bracket/picks_recovery.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/prompter.h"
#include "flows/shell/settings_store.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"
#include "support/desktop/window_image.h"
#include "support/fake_prompter.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<std::uint64_t> numberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// The bytes of every bracket file under a folder, by path.
using BracketFiles = std::map<std::string, std::string>;

// True when a bracket file's bytes hold a pick: a team in a slot after the first round.
bool holdsPicks(const std::string& bytes) {
    FieldReader reader(bytes);
    for (int slot = 0; slot < kSlotCount && !reader.atEnd(); ++slot) {
        if (const std::string field = reader.next(); slot >= kFirstRoundSlots && !field.empty()) {
            return true;
        }
    }
    return false;
}

// True for a pool folder that a New Pool Wizard run left without its initial or results
// bracket: the run was killed in step 2, or a download failed. The program reports such
// a pool when it opens it, rightly.
bool halfMadePool(const std::string& folder) {
    std::error_code ignored;
    return !folder.empty() && fs::exists(folder + "/settings.bkt", ignored) &&
           (!fs::exists(folder + "/initial.bkt", ignored) ||
            !fs::exists(folder + "/results.bkt", ignored));
}

// The bracket files that differ between two looks, one a line; nothing when they are
// the same. A bracket without picks may go (a New Pool Wizard run ended as its Cancel
// would takes its pool with its blank brackets); one with picks is the user's work. With
// `poolBracketsMayAppear` (the program's end), a pool's initial or results bracket
// without picks may appear where there was none: a run's pool kept for the user's
// brackets gets those it lacks.
std::string changedFiles(const BracketFiles& before, const BracketFiles& after,
                         bool poolBracketsMayAppear = false) {
    std::string text;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            if (holdsPicks(bytes)) {
                text += "\n  gone: " + path;
            }
        } else if (now->second != bytes) {
            text += "\n  changed: " + path;
        }
    }
    for (const auto& [path, bytes] : after) {
        const std::string name = fs::path(path).filename().string();
        const bool poolBracket = name == "initial.bkt" || name == "results.bkt";
        if (before.count(path) == 0 &&
            !(poolBracketsMayAppear && poolBracket && !holdsPicks(bytes))) {
            text += "\n  new: " + path;
        }
    }
    return text;
}

bool isBracketFile(const fs::path& path) {
    return path.extension() == ".bkt" && path.filename() != "settings.bkt";
}

// The pool's players' brackets: whole, with the first team of each game going on, and
// one with the first two rounds picked.
BracketSlots playedOut(int depth) {
    BracketSlots slots;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        slots[s] = "Team " + std::to_string(s);
    }
    int roundStart = kFirstRoundSlots;
    int games = kFirstRoundSlots / 2;
    for (int round = 0; round < depth && games > 0; ++round) {
        const int childStart = roundStart - 2 * games;
        for (int g = 0; g < games; ++g) {
            slots[roundStart + g] = slots[childStart + 2 * g + (g % 3 == 0 ? 1 : 0)];
        }
        roundStart += games;
        games /= 2;
    }
    return slots;
}

// One kind of input, with its share of the stream.
struct InputKind {
    const char* name;
    int weight;
};

enum class Kind {
    Click,
    PickSlot,
    Key,
    Type,
    Wheel,
    Menu,
    QuickBox,
    Wizard,
    Close,
    AltF4,
    Signal,
};

// The seed of a run that names none: the one the tests run with.
constexpr std::uint64_t kDefaultSeed = 101;

constexpr InputKind kKinds[] = {
    {"click", 24}, {"pick", 16},  {"key", 22},  {"type", 7},   {"wheel", 4},  {"menu", 12},
    {"box", 5},    {"wizard", 3}, {"close", 3}, {"alt+F4", 2}, {"signal", 3},
};

const char* const kKeys[] = {
    "Return",       "Return",    "Escape", "Escape", "Tab",        "shift+Tab",
    "Up",           "Down",      "Left",   "Right",  "space",      "Home",
    "End",          "BackSpace", "Delete", "ctrl+a", "ctrl+z",     "ctrl+y",
    "ctrl+shift+z", "alt+Down",  "alt+f",  "F10",    "Tab Return", "shift+Tab Return",
};

const char* const kTexts[] = {
    "Ann",      "Bob",     "Office", "results",    "initial",
    "Team 7",   "a,b",     "\"q\"",  "Zo\xc3\xab", "../up",
    "new pool", "12",      "-3.5",   " ",          "Lunch",
    "x.bkt",    "season1", "Cy",     "",           "Long name of a player in the pool",
};

const MenuCommand kCommands[] = {
    kNewPool,       kNewBracket,   kSaveBracket,   kSaveBracketAs, kPrint,        kSaveAsInitial,
    kLoadInitial,   kLoadResults,  kSaveAsResults, kExit,          kClearBracket, kUndo,
    kUpdateResults, kScoreBracket, kScoreSeason,   kOptions,       kStandings,
};

constexpr int kSignals[] = {SIGTERM, SIGTERM, SIGHUP, SIGINT, SIGKILL, SIGKILL};

// The pool box and the player box, in the main window's client area.
constexpr std::pair<int, int> kPoolBox{448, 648};
constexpr std::pair<int, int> kPlayerBox{600, 648};
// Places in the wizard's windows, in pixels of the window.
constexpr std::pair<int, int> kStep2Manual{76, 130};
constexpr std::pair<int, int> kStep2Next{312, 210};
constexpr std::pair<int, int> kStep3Next{292, 236};

// The numbers one input is made of, drawn in the same order whatever the program
// shows, so that a seed gives one stream of input.
struct Draw {
    Kind kind = Kind::Click;
    double x = 0;
    double y = 0;
    int pick = 0;
    int extra = 0;
    bool flag = false;
};

class Soak {
public:
    Soak(Desktop& desktop, PelmoraProgram& program, std::uint64_t seed)
        : m_desktop(desktop), m_program(program), m_random(seed) {}

    // Lays out the pools the program starts on: season1 with two players, Lunch with one.
    void setUp() {
        m_program.setUpFirstRunPool();
        const std::string base = m_program.baseDirectory();
        (void)writeFileAtomic(base + "season1/Ann.bkt", bracketFileBytes(playedOut(6)));
        (void)writeFileAtomic(base + "season1/Bob.bkt", bracketFileBytes(playedOut(2)));
        fs::create_directories(base + "Lunch");
        fs::copy_file(base + "season1/initial.bkt", base + "Lunch/initial.bkt");
        fs::copy_file(base + "season1/results.bkt", base + "Lunch/results.bkt");
        (void)writeFileAtomic(base + "Lunch/Cy.bkt", bracketFileBytes(playedOut(3)));
        m_program.setStoreValue("LastBracket", "Ann");
        m_program.setStoreValue("LastPool", "season1");
        for (const auto& [path, bytes] : bracketFiles()) {
            m_seeded.insert(path);
        }
    }

    // Runs input until `limit` has passed or a fault shows; the fault, or nothing.
    std::optional<std::string> run(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!m_finding && Clock::now() < deadline) {
            if (!m_program.running()) {
                startProgram();
                continue;
            }
            step(draw());
            if (!m_finding) {
                noticeEnd();
            }
        }
        if (!m_finding && m_program.running()) {
            endBySignal(SIGTERM);
        }
        return m_finding;
    }

    [[nodiscard]] int actions() const { return m_actions; }
    [[nodiscard]] int starts() const { return m_starts; }
    // The last inputs, oldest first, one a line.
    [[nodiscard]] std::string recentInput() const {
        std::string text;
        for (const auto& line : m_log) {
            text += line + "\n";
        }
        return text;
    }

private:
    Draw draw() {
        int total = 0;
        for (const auto& k : kKinds) {
            total += k.weight;
        }
        Draw d;
        int at = std::uniform_int_distribution<int>(0, total - 1)(m_random);
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            if (at < kKinds[i].weight) {
                d.kind = static_cast<Kind>(i);
                break;
            }
            at -= kKinds[i].weight;
        }
        d.x = std::uniform_real_distribution<double>(0, 1)(m_random);
        d.y = std::uniform_real_distribution<double>(0, 1)(m_random);
        d.pick = std::uniform_int_distribution<int>(0, 1 << 20)(m_random);
        d.extra = std::uniform_int_distribution<int>(0, 1 << 20)(m_random);
        d.flag = std::uniform_int_distribution<int>(0, 3)(m_random) == 0;
        return d;
    }

    void note(const std::string& text) {
        ++m_actions;
        m_log.push_back("#" + std::to_string(m_actions) + " " + text);
        if (m_log.size() > 100) {
            m_log.pop_front();
        }
    }

    void fail(const std::string& text) {
        if (m_finding) {
            return;
        }
        m_finding = text;
        if (const auto dir = std::getenv("PELMORA_SOAK_EVIDENCE"); dir != nullptr && *dir != 0) {
            keepEvidence(dir);
        }
    }

    // What the program shows at a fault and the files under its home, into `dir`: each
    // window as a PPM picture (window-<n>.ppm, with its title in window-<n>.txt) and a
    // copy of the home folder.
    void keepEvidence(const fs::path& dir) {
        std::error_code ignored;
        fs::create_directories(dir, ignored);
        int n = 0;
        for (WindowId w : m_desktop.windowsOf(m_program.pid())) {
            const auto image = captureWindow(m_desktop.display(), w);
            if (!image) {
                continue;
            }
            const std::string name = "window-" + std::to_string(n++);
            std::ofstream(dir / (name + ".txt")) << m_desktop.title(w) << "\n";
            std::ofstream picture(dir / (name + ".ppm"), std::ios::binary);
            picture << "P6\n" << image->width << " " << image->height << "\n255\n";
            for (const std::uint32_t pixel : image->pixels) {
                const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                                     static_cast<char>(pixel)};
                picture.write(rgb, 3);
            }
        }
        fs::copy(m_program.home(), dir / "home", fs::copy_options::recursive, ignored);
    }

    // The window input goes to: the active window when it is the program's, else one of
    // the program's windows, activated; 0 when the program shows none.
    WindowId target() {
        const std::vector<WindowId> own = m_desktop.windowsOf(m_program.pid());
        if (own.empty()) {
            return 0;
        }
        const WindowId active = m_desktop.activeWindow();
        if (std::find(own.begin(), own.end(), active) != own.end()) {
            return active;
        }
        const WindowId chosen = own.back();
        m_desktop.activate(chosen, 1s);
        return chosen;
    }

    // A window's title; a window keeps the title it first showed with.
    const std::string& titleOf(WindowId window) {
        auto known = m_titles.find(window);
        if (known == m_titles.end() || known->second.empty()) {
            known = m_titles.insert_or_assign(window, m_desktop.title(window)).first;
        }
        return known->second;
    }

    // The program's window titled `title`, or 0.
    WindowId windowTitled(const std::string& title) {
        for (WindowId w : m_desktop.windowsOf(m_program.pid())) {
            if (titleOf(w) == title) {
                return w;
            }
        }
        return 0;
    }
    WindowId mainWindow() { return windowTitled("Bracket"); }
    // A message box or question of the program, or 0.
    WindowId questionWindow() { return windowTitled(kProgramTitle); }

    void step(const Draw& d) {
        if (d.kind == Kind::Signal) {
            const int signal = kSignals[d.pick % std::size(kSignals)];
            note("signal " + std::to_string(signal));
            endBySignal(signal);
            return;
        }
        const WindowId window = target();
        if (window == 0) {
            // Between windows: the program is given a moment, and a hang shows as one.
            note("wait for a window");
            if (!waitUntil([&] { return !m_program.running() || target() != 0; }, 15s)) {
                fail("no window for 15 s while the program runs");
                endBySignal(SIGKILL);
            }
            return;
        }
        const auto g = m_desktop.geometry(window);
        const int width = g ? std::max(g->width, 1) : 1;
        const int height = g ? std::max(g->height, 1) : 1;
        const int x = static_cast<int>(d.x * width);
        const int y = static_cast<int>(d.y * height);
        const std::string title = titleOf(window);
        switch (d.kind) {
            case Kind::Click: {
                const int button = d.flag ? 3 : 1;
                note("click " + std::to_string(button) + " at " + std::to_string(x) + "," +
                     std::to_string(y) + " in " + title);
                m_desktop.click(window, x, y, button);
                break;
            }
            case Kind::PickSlot: {
                const WindowId main = mainWindow();
                const int slot = d.pick % kSlotCount;
                note("click slot " + std::to_string(slot));
                if (main != 0) {
                    MainWindow(m_desktop, main).clickSlot(slot);
                }
                break;
            }
            case Kind::Key: {
                const std::string keys = kKeys[d.pick % std::size(kKeys)];
                note("keys " + keys + " in " + title);
                for (std::size_t start = 0; start < keys.size();) {
                    const std::size_t end = keys.find(' ', start);
                    m_desktop.key(keys.substr(start, end - start));
                    start = end == std::string::npos ? keys.size() : end + 1;
                }
                break;
            }
            case Kind::Type: {
                const std::string text = kTexts[d.pick % std::size(kTexts)];
                note("type \"" + text + "\"" + (d.flag ? " and Return" : "") + " in " + title);
                if (d.extra % 2 == 0) {
                    m_desktop.key("ctrl+a");
                }
                m_desktop.type(text);
                if (d.flag) {
                    m_desktop.key("Return");
                }
                break;
            }
            case Kind::Wheel: {
                const int notches = (d.pick % 7) - 3 == 0 ? 4 : (d.pick % 7) - 3;
                note("wheel " + std::to_string(notches) + " in " + title);
                m_desktop.wheel(window, x, y, notches);
                break;
            }
            case Kind::Menu: {
                const MenuCommand& command = kCommands[d.pick % std::size(kCommands)];
                note("menu " + std::to_string(command.menu) + "." + std::to_string(command.item) +
                     "." + std::to_string(command.subItem));
                if (const WindowId main = mainWindow(); main != 0) {
                    MainWindow(m_desktop, main).choose(command);
                }
                break;
            }
            case Kind::QuickBox: {
                const bool pool = d.flag;
                const int moves = (d.pick % 5) - 2;
                note(std::string(pool ? "pool" : "player") + " box, " + std::to_string(moves) +
                     " down");
                const WindowId main = mainWindow();
                if (main == 0 || !m_desktop.activate(main, 1s)) {
                    break;
                }
                const auto place = pool ? kPoolBox : kPlayerBox;
                const auto [bx, by] =
                    MainWindow(m_desktop, main).clientPoint(place.first, place.second);
                m_desktop.click(main, bx, by);
                m_desktop.key("alt+Down");
                for (int i = 0; i < std::abs(moves); ++i) {
                    m_desktop.key(moves > 0 ? "Down" : "Up");
                }
                m_desktop.key("Return");
                break;
            }
            case Kind::Wizard:
                walkWizard(d);
                break;
            case Kind::Close:
                note("window manager's close of " + title);
                m_desktop.close(window);
                break;
            case Kind::AltF4:
                note("alt+F4 in " + title);
                m_desktop.key("alt+F4");
                break;
            case Kind::Signal:
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + d.extra % 60));
    }

    // The New Pool Wizard by hand up to a drawn step, leaving it there.
    void walkWizard(const Draw& d) {
        const int step = 1 + d.pick % 4;
        const std::string name = std::string(kTexts[d.extra % std::size(kTexts)]) + " pool";
        note("wizard to step " + std::to_string(step) + " as \"" + name + "\"");
        const WindowId main = mainWindow();
        if (main == 0 || !MainWindow(m_desktop, main).choose(kNewPool)) {
            return;
        }
        std::vector<WindowId> seen;
        const auto next = [&] {
            const WindowId w = m_desktop.waitForWindow("New Pool Wizard", 3s, seen);
            seen.push_back(w);
            return w;
        };
        WindowId w = next();
        if (w == 0 || step == 1 || !m_desktop.activate(w, 1s)) {
            return;
        }
        m_desktop.type(name);
        m_desktop.key("Return");
        if ((w = next()) == 0 || step == 2) {
            return;
        }
        m_desktop.click(w, kStep2Manual.first, kStep2Manual.second);
        m_desktop.click(w, kStep2Next.first, kStep2Next.second);
        if ((w = next()) == 0 || step == 3) {
            return;
        }
        m_desktop.click(w, kStep3Next.first, kStep3Next.second);
    }

    // Every bracket file under the home folder, by path.
    [[nodiscard]] BracketFiles bracketFiles() const {
        BracketFiles files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(m_program.home(), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && isBracketFile(it->path())) {
                files[it->path().string()] = test::readBytes(it->path().string());
            }
        }
        return files;
    }

    // The files the program wrote, read as it reads them; a fault found, or nothing.
    void checkFiles() {
        std::error_code error;
        for (fs::recursive_directory_iterator it(m_program.home(), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) {
                continue;
            }
            const fs::path& path = it->path();
            if (path.extension() == ".damaged") {
                fail("the program set aside its own recovery file " + path.string());
            } else if (path.extension() == ".recovery") {
                if (!readUnsavedPicks(test::readBytes(path.string()))) {
                    fail("the recovery file " + path.string() + " does not read");
                }
            } else if (path.extension() == ".bkt") {
                // The program reads 127 fields and no more: lines after them (the first
                // run writes some) are not read.
                BracketSlots fields;
                const auto read = readFields(path.string(), fields);
                const bool season = path.filename() == "settings.bkt";
                const int count = read ? *read : 0;
                if (!read || (season ? count < 1 : count != kSlotCount)) {
                    fail("the file " + path.string() + " reads as " + std::to_string(count) +
                         " fields");
                }
            }
        }
        const BracketFiles now = bracketFiles();
        for (const auto& path : m_seeded) {
            if (now.count(path) == 0) {
                fail("the bracket " + path + " is gone");
            }
        }
        test::FakePrompter prompter;
        const SettingsStore store(m_program.storePath(), prompter);
        if (store.unreadable()) {
            fail("the settings store does not read");
        }
    }

    // Checks how the last run ended, once it has: a crash or a status other than 0 is a
    // fault; the files are checked.
    void noticeEnd() {
        if (m_endChecked || m_program.running()) {
            return;
        }
        m_endChecked = true;
        const auto ended = m_program.waitForExit(1s);
        if (ended && (ended->signal != 0 || ended->code != 0)) {
            fail("the program ended with status " + std::to_string(ended->code) + ", signal " +
                 std::to_string(ended->signal));
        }
        checkFiles();
    }

    // Sends `signal` and waits for the end: SIGTERM, SIGHUP and SIGINT end the program
    // with status 0 within 5 s, and no signal changes a bracket file.
    void endBySignal(int signal) {
        // The input before may have asked for a save still under way: the files are
        // looked at once they have stopped changing.
        BracketFiles before = bracketFiles();
        for (int look = 0; look < 10; ++look) {
            std::this_thread::sleep_for(200ms);
            BracketFiles again = bracketFiles();
            if (again == before) {
                break;
            }
            before = std::move(again);
        }
        m_program.signal(signal);
        const auto ended = m_program.waitForExit(5s);
        m_endChecked = true;
        if (!ended) {
            fail("signal " + std::to_string(signal) + " did not end the program within 5 s");
            m_program.signal(SIGKILL);
            (void)m_program.waitForExit(5s);
            return;
        }
        if (signal == SIGKILL) {
            if (ended->signal != SIGKILL) {
                fail("the program ended before SIGKILL with status " + std::to_string(ended->code) +
                     ", signal " + std::to_string(ended->signal));
            }
        } else if (ended->signal != 0 || ended->code != 0) {
            fail("signal " + std::to_string(signal) + " ended the program with status " +
                 std::to_string(ended->code) + ", signal " + std::to_string(ended->signal));
        }
        if (const std::string changed = changedFiles(before, bracketFiles(), true);
            !changed.empty()) {
            fail("signal " + std::to_string(signal) + " changed a bracket file" + changed);
        }
        checkFiles();
    }

    [[nodiscard]] std::map<std::string, UnsavedPicks> leftOvers() const {
        std::map<std::string, UnsavedPicks> picks;
        for (const auto& path : m_program.recoveryFiles()) {
            if (auto read = readUnsavedPicks(test::readBytes(path))) {
                picks.emplace(path, *read);
            }
        }
        return picks;
    }

    // True when the bracket's file holds `picks` as they are: nothing to restore then.
    [[nodiscard]] static bool savedAlready(const UnsavedPicks& picks) {
        BracketSlots saved;
        const auto read = readFields(picks.poolPath + "/" + picks.bracketName + ".bkt", saved);
        return read && saved == picks.slots;
    }

    // True when a recovery file of the running program holds `picks`.
    [[nodiscard]] bool keptAgain(const UnsavedPicks& picks,
                                 const std::map<std::string, UnsavedPicks>& old) const {
        for (const auto& [path, kept] : leftOvers()) {
            if (old.count(path) == 0 && kept.bracketName == picks.bracketName &&
                kept.slots == picks.slots) {
                return true;
            }
        }
        return false;
    }

    // Starts the program and answers its first questions with one drawn answer; where
    // picks were left over, checks that the answer did what it says.
    void startProgram() {
        enum class Reply { Restore, Discard, Escape, CloseBox };
        const auto reply = static_cast<Reply>(std::uniform_int_distribution<int>(0, 3)(m_random));
        const char* replyNames[] = {"Restore", "Discard", "Escape", "close box"};
        const auto left = leftOvers();
        const BracketFiles before = bracketFiles();
        ++m_starts;
        note("start " + std::to_string(m_starts) + " with " + std::to_string(left.size()) +
             " left over, answered " + replyNames[static_cast<int>(reply)]);
        m_endChecked = false;
        m_titles.clear();
        if (!m_program.start()) {
            fail("the program did not start");
            return;
        }
        if (!waitUntil(
                [&] {
                    return !m_program.running() || mainWindow() != 0 ||
                           !m_desktop.windowsOf(m_program.pid()).empty();
                },
                15s)) {
            fail("a start showed no window within 15 s");
            endBySignal(SIGKILL);
            return;
        }
        if (!m_program.running()) {
            const auto ended = m_program.waitForExit(1s);
            fail("a start ended before any input" +
                 (ended ? " (status " + std::to_string(ended->code) + ", signal " +
                              std::to_string(ended->signal) + ")"
                        : std::string()));
            noticeEnd();
            return;
        }
        if (left.empty() && !halfMadePool(m_program.storeValue("LastPath").value_or(""))) {
            // Nothing was left over, and every file is the program's own: a start has
            // nothing to report.
            if (waitUntil([&] { return mainWindow() != 0; }) &&
                waitUntil([&] { return questionWindow() != 0; }, 1500ms)) {
                fail("a start showed a message box before any input (last pool path \"" +
                     m_program.storeValue("LastPath").value_or("") + "\", bracket \"" +
                     m_program.storeValue("LastBracket").value_or("") + "\", pool \"" +
                     m_program.storeValue("LastPool").value_or("") + "\")");
            }
            return;
        }
        // The boxes of the start: each gets the drawn answer (a box with OK alone takes
        // any as OK).
        for (int box = 0; box < 6; ++box) {
            WindowId question = 0;
            waitUntil(
                [&] {
                    question = questionWindow();
                    return question != 0 || !m_program.running();
                },
                box == 0 ? 5s : 1s);
            if (question == 0 || !m_desktop.activate(question, 2s)) {
                break;
            }
            switch (reply) {
                case Reply::Restore:
                    m_desktop.key("Return");
                    break;
                case Reply::Discard:
                    m_desktop.key("Tab");
                    m_desktop.key("Return");
                    break;
                case Reply::Escape:
                    m_desktop.key("Escape");
                    break;
                case Reply::CloseBox:
                    m_desktop.close(question);
                    break;
            }
            if (!m_desktop.waitForUnmapped(question, 3s)) {
                // Every box of the program takes Escape and the close box as its Cancel
                // (OK where it has no other button).
                fail(std::string("a box at the start stayed after ") +
                     replyNames[static_cast<int>(reply)]);
                return;
            }
        }
        if (!m_program.running()) {
            noticeEnd();
            return;
        }
        if (left.size() == 1 || reply != Reply::Restore) {
            if (const std::string changed = changedFiles(before, bracketFiles());
                !changed.empty()) {
                fail("the start changed a bracket file" + changed);
            }
        }
        for (const auto& [path, picks] : left) {
            const bool kept = fs::exists(path);
            switch (reply) {
                case Reply::Restore:
                    if (left.size() == 1 && !savedAlready(picks) &&
                        !waitUntil([&] { return keptAgain(picks, left); }, 3s)) {
                        fail("Restore did not put back the picks of " + path);
                    }
                    break;
                case Reply::Discard:
                    if (kept) {
                        fail("Discard kept the picks of " + path);
                    }
                    break;
                case Reply::Escape:
                case Reply::CloseBox:
                    if (!kept) {
                        fail(std::string(replyNames[static_cast<int>(reply)]) +
                             " dropped the picks of " + path);
                    }
                    break;
            }
        }
    }

    Desktop& m_desktop;
    PelmoraProgram& m_program;
    std::mt19937_64 m_random;
    std::set<std::string> m_seeded;
    std::map<WindowId, std::string> m_titles;
    std::deque<std::string> m_log;
    std::optional<std::string> m_finding;
    int m_actions = 0;
    int m_starts = 0;
    // True once the end of the last run has been checked.
    bool m_endChecked = true;
};

TEST(SoakDesktop, RandomInputFindsNoFault) {
    const auto seconds = numberFromEnvironment("PELMORA_SOAK_SECONDS").value_or(60);
    const std::uint64_t seed = numberFromEnvironment("PELMORA_SOAK_SEED").value_or(kDefaultSeed);
    std::cout << "soak: seed " << seed << " (PELMORA_SOAK_SEED=" << seed << " replays it), "
              << seconds << " s" << std::endl;
    RecordProperty("seed", std::to_string(seed));

    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    Soak soak(desktop, program, seed);
    soak.setUp();
    const auto finding = soak.run(std::chrono::seconds(seconds));
    std::cout << "soak: seed " << seed << ", " << soak.actions() << " actions, " << soak.starts()
              << " starts, " << (finding ? 1 : 0) << " findings" << std::endl;
    EXPECT_FALSE(finding.has_value())
        << *finding << "\nseed " << seed << ", action " << soak.actions() << "; the last input:\n"
        << soak.recentInput() << "program output:\n"
        << program.output();
}

// Alt+F4 sent to a window closes it before the keys' releases arrive: the releases go
// to a window that is gone and the X server keeps keys held, so that the window
// manager's Alt+F4 can close the next window to appear. The harness lets no key stay
// held after a key press, nor at a start.
TEST(SoakHarness, NoKeyStaysHeldAfterAKeyPressOrAtAStart) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    desktop.run({"xdotool", "keydown", "alt", "F4"});
    EXPECT_EQ(desktop.heldKeys().size(), 2u);
    desktop.releaseHeldKeys();
    EXPECT_TRUE(desktop.heldKeys().empty());

    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const auto closeWith = [&](const std::function<void(WindowId)>& press) {
        ASSERT_TRUE(program.start());
        const WindowId main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(main));
        press(main);
        const auto ended = program.waitForExit();
        ASSERT_TRUE(ended) << program.output();
        EXPECT_EQ(ended->code, 0);
    };
    closeWith([&](WindowId) { desktop.key("alt+F4"); });
    EXPECT_TRUE(desktop.heldKeys().empty());

    // Keys sent straight to the window, as xdotool's --window does, and left held: the
    // next start still keeps its window.
    closeWith([&](WindowId main) {
        desktop.run({"xdotool", "key", "--window", std::to_string(main), "alt+F4"});
    });
    desktop.run({"xdotool", "keydown", "alt", "F4"});
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(desktop.heldKeys().empty());
    ASSERT_NE(desktop.waitForWindow("Bracket"), 0u) << program.output();
    EXPECT_FALSE(program.waitForExit(1500ms)) << "the start ended at once";
    program.signal(SIGTERM);
    EXPECT_TRUE(program.waitForExit());
}

}  // namespace
}  // namespace pelmora::desktop
