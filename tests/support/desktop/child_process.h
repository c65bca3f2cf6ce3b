#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::desktop {

// How a child process ended.
struct ExitStatus {
    int code = -1;   // its exit status when it exited, else -1
    int signal = 0;  // the signal that ended it, else 0
};

// A program started in a process group of its own. It dies with the test process (even
// one killed outright) and, when still running, is stopped with its whole group when
// the object goes away, so nothing outlives a failed test.
class ChildProcess {
public:
    // `args[0]` is looked up in PATH; `environment` holds "NAME=value" entries and is the
    // child's whole environment. Its output (standard and error) goes to `outputFile`.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& outputFile = "/dev/null");
    // The same with the child's standard output and error on descriptors of the caller's.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 int outFd, int errFd);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    [[nodiscard]] pid_t pid() const { return m_pid; }

    // True while the process has not ended.
    [[nodiscard]] bool running();
    // Sends `signal` to the process (not to its group).
    void signal(int signal) const;
    // Waits up to `limit` for the end; nothing when it is still running then.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds limit);
    // Ends the whole group: SIGTERM, then SIGKILL after `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    bool reap(int options);

    pid_t m_pid = -1;
    std::optional<ExitStatus> m_status;
};

struct CommandResult {
    int code = -1;       // exit status; -1 when it did not start, was killed or timed out
    std::string output;  // what it wrote to its standard output
};

// Runs a short command to its end and collects its output; it is killed after `limit`.
CommandResult runCommand(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

}  // namespace pelmora::desktop
