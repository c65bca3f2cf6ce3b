#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop/child_process.h"
#include "support/desktop/desktop.h"
#include "support/temp_dir.h"

namespace pelmora::desktop {

// The built `pelmora` program run as a user would on a Desktop: a home directory of its
// own (settings store, documents folder), started, signalled and restarted as a child
// process whose files the test reads back. PELMORA_PROGRAM in the environment runs
// another build of the program (e.g. an older one, to see a test fail without a fix).
//
//     Desktop desktop;
//     ASSERT_TRUE(desktop.ready());
//     PelmoraProgram program(desktop);
//     program.setUpFirstRunPool();
//     ASSERT_TRUE(program.start());
//     const WindowId main = desktop.waitForWindow("Bracket");
//     ASSERT_NE(main, 0u) << program.output();
//     desktop.close(main);
//     ASSERT_TRUE(program.waitForExit());
//     EXPECT_EQ(program.storeValue("LastBracket"), "initial");
class PelmoraProgram {
public:
    explicit PelmoraProgram(const Desktop& desktop);
    ~PelmoraProgram();
    PelmoraProgram(const PelmoraProgram&) = delete;
    PelmoraProgram& operator=(const PelmoraProgram&) = delete;

    // The home directory, without a final separator.
    [[nodiscard]] std::string home() const;
    // The base directory the first run offers: home followed by "/BracketData/".
    [[nodiscard]] std::string baseDirectory() const;
    // Where printouts go without a printer.
    [[nodiscard]] std::string printoutDirectory() const;
    [[nodiscard]] std::string storePath() const;
    // Where the program keeps unsaved picks against a crash.
    [[nodiscard]] std::string recoveryDirectory() const;
    // The recovery files there (unsaved picks of a run), by path.
    [[nodiscard]] std::vector<std::string> recoveryFiles() const;

    // Lays out what a finished first run leaves: the store (not a first run any more,
    // base directory, last pool "season1" with its bracket "initial") and the pool's files.
    void setUpFirstRunPool();
    // A text value of the settings store, or nothing when it is missing.
    [[nodiscard]] std::optional<std::string> storeValue(const std::string& name) const;
    void setStoreValue(const std::string& name, const std::string& text);

    // Starts the program (again, once the last run ended), with no key held on the
    // desktop; false when it did not start.
    bool start(const std::vector<std::string>& args = {});
    [[nodiscard]] bool running();
    // The process id of the last start, or -1.
    [[nodiscard]] int pid() const;
    void signal(int signal);
    // The end of the program within `limit`, or nothing while it still runs.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds limit = kWaitLimit);
    // What the program wrote to its standard output and error, over all its runs.
    [[nodiscard]] std::string output() const;

private:
    const Desktop& m_desktop;
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace pelmora::desktop
