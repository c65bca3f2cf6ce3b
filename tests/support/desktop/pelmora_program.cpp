/*
 * Runs the program under test as a child process in a throwaway home directory, and reads and
 * writes its settings store and files from outside. All paths derive from home(), which sits in
 * the temporary directory this object owns. The Desktop builds the child's environment for that
 * home. Store access opens a fresh SettingsStore on storePath() with a FakePrompter for each call,
 * so a value written by the test or by the child is seen by the next read. start may be called
 * again once the earlier run has ended.
 */
#include "support/desktop/pelmora_program.h"

#include <cstdlib>
#include <filesystem>

#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/startup.h"
#include "support/fake_prompter.h"

namespace pelmora::desktop {

PelmoraProgram::PelmoraProgram(const Desktop& desktop)
    : m_desktop(desktop), m_dir(std::make_unique<test::TempDir>()) {
    // Creating .config first lets the settings store under it be written before the program has
    // ever run.
    std::filesystem::create_directories(home() + "/.config");
}

PelmoraProgram::~PelmoraProgram() {
    // The child is released explicitly, while the temporary directory holding its home and output
    // file still exists.
    m_process.reset();
}

std::string PelmoraProgram::home() const {
    return m_dir->file("home");
}

std::string PelmoraProgram::baseDirectory() const {
    return home() + "/BracketData/";
}

std::string PelmoraProgram::printoutDirectory() const {
    return home() + "/Documents/Pelmora Printouts";
}

std::string PelmoraProgram::recoveryDirectory() const {
    return home() + "/.local/state/pelmora";
}

std::vector<std::string> PelmoraProgram::recoveryFiles() const {
    std::vector<std::string> files;
    std::error_code ignored;
    // The error_code form turns a missing directory into an empty list instead of an exception.
    // File order is whatever the directory yields.
    for (const auto& entry : std::filesystem::directory_iterator(recoveryDirectory(), ignored)) {
        if (entry.path().extension() == ".recovery") {
            files.push_back(entry.path().string());
        }
    }
    return files;
}

std::string PelmoraProgram::storePath() const {
    return home() + "/.config/Corvane/bktdat.conf";
}

void PelmoraProgram::setUpFirstRunPool() {
    const std::string base = baseDirectory();
    const std::string pool = base + "season1/";
    // The pool directory must exist before its files are written. The write results are not
    // checked.
    std::filesystem::create_directories(pool);
    (void)writeFileAtomic(base + "settings.bkt", encodeLines(firstRunSeasonLines()));
    (void)writeFileAtomic(pool + "initial.bkt", encodeLines(firstRunInitialLines()));
    (void)writeFileAtomic(pool + "results.bkt", encodeLines(firstRunResultsLines()));
    setStoreValue("FirstRun", "no");
    // Directory values keep their final separator, and the pool name keeps a trailing colon.
    setStoreValue("installDirectory", base);
    setStoreValue("LastPath", pool);
    setStoreValue("LastBracket", "initial");
    setStoreValue("LastPool", "season1:");
}

std::optional<std::string> PelmoraProgram::storeValue(const std::string& name) const {
    test::FakePrompter prompter;
    const SettingsStore store(storePath(), prompter);
    const RegValue value = store.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name);
    // A missing value and a value of another type both give nothing. A string passes through
    // stripNul before it is returned.
    if (!std::holds_alternative<std::string>(value)) {
        return std::nullopt;
    }
    return stripNul(std::get<std::string>(value));
}

void PelmoraProgram::setStoreValue(const std::string& name, const std::string& text) {
    test::FakePrompter prompter;
    SettingsStore store(storePath(), prompter);
    // The key is created first, so the write also works on a store that does not exist yet.
    store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
    store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name, REG_SZ, text);
}

bool PelmoraProgram::start(const std::vector<std::string>& args) {
    // A second start while the child still runs is refused.
    if (m_process && m_process->running()) {
        return false;
    }
    // PELMORA_PROGRAM in the environment runs another build of the program instead.
    const char* other = std::getenv("PELMORA_PROGRAM");
    // An empty PELMORA_PROGRAM counts as unset, so the build-time PELMORA_PROGRAM path is used.
    std::vector<std::string> command{other != nullptr && *other != 0 ? other : PELMORA_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    // Keys held from an earlier step are released, so the new run does not begin with one down.
    m_desktop.releaseHeldKeys();
    m_process = std::make_unique<ChildProcess>(command, m_desktop.environment(home()),
                                               m_dir->file("output.txt"));
    return m_process->started();
}

bool PelmoraProgram::running() {
    return m_process && m_process->running();
}

int PelmoraProgram::pid() const {
    // Returns -1 before the first start.
    return m_process ? static_cast<int>(m_process->pid()) : -1;
}

void PelmoraProgram::signal(int signal) {
    if (m_process) {
        m_process->signal(signal);
    }
}

std::optional<ExitStatus> PelmoraProgram::waitForExit(std::chrono::milliseconds limit) {
    if (!m_process) {
        return std::nullopt;
    }
    return m_process->waitForExit(limit);
}

std::string PelmoraProgram::output() const {
    return test::readBytes(m_dir->file("output.txt"));
}

}  // namespace pelmora::desktop
