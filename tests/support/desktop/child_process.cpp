/*
 * Starts test programs as children, each leading a process group of its own, and watches, signals
 * and reaps them. spawn does the fork for both uses. ChildProcess keeps the pid and learns of the
 * end through reap, which stores the decoded status in m_status, so later calls to running, signal
 * and waitForExit use it without waiting again. stop, which the destructor also runs, ends the
 * whole group with SIGTERM and then SIGKILL. runCommand instead reads the child's standard output
 * through a pipe until end of file or its deadline, and then reaps the child itself.
 */
#include "support/desktop/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace pelmora::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the null-terminated char* array that execvpe takes; the pointers point into `texts`, so
// they hold only while those strings live unchanged.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (const auto& t : texts) {
        result.push_back(const_cast<char*>(t.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

// Forks and executes `args`; in the child only async-signal-safe calls run. `outFd` and
// `errFd` become the child's descriptors 1 and 2.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            int outFd, int errFd) {
    if (args.empty()) {
        return -1;
    }
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(environment);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        if (pid > 0) {
            ::setpgid(pid, pid);  // also here, so the group exists before fork returns
        }
        return pid;
    }
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between fork and prctl, the death signal would never come; the child then
    // has another parent and leaves at once.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    // Signals the test process ignores or blocks are the child's own business.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// Only one field is set: code for a normal exit, signal for a kill; any other status keeps the
// defaults -1 and 0.
ExitStatus decode(int status) {
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
    }
    return s;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment,
                           const std::string& outputFile) {
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) {
        return;
    }
    // One descriptor serves as both standard output and error; the child keeps its dup2 copies,
    // which lose O_CLOEXEC, while the parent's copy is closed here.
    m_pid = spawn(args, environment, out, out);
    ::close(out);
}

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, int outFd, int errFd)
    : m_pid(spawn(args, environment, outFd, errFd)) {}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::reap(int options) {
    // With no process, or with its end already recorded, this counts as ended, so waitpid is not
    // called again once the status is known.
    if (m_pid <= 0 || m_status) {
        return true;
    }
    int status = 0;
    pid_t r = 0;
    do {
        r = ::waitpid(m_pid, &status, options);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, r is 0 while the child still runs, which gives false.
    if (r == m_pid) {
        m_status = decode(status);
        return true;
    }
    return r < 0;  // not our child any more: count it as ended
}

bool ChildProcess::running() {
    return !reap(WNOHANG);
}

void ChildProcess::signal(int signal) const {
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, signal);
    }
}

std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (running()) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An ended child never gives nullopt: a child never started, or one that waitpid no longer
    // knows, yields an ExitStatus with the defaults -1 and 0.
    return m_status ? m_status : std::optional<ExitStatus>(ExitStatus{});
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
    if (m_pid <= 0) {
        return;
    }
    // The negative pid reaches the whole group that spawn made; a group still running after
    // `grace` is killed and then reaped with a blocking wait.
    if (running()) {
        ::kill(-m_pid, SIGTERM);
        if (!waitForExit(grace)) {
            ::kill(-m_pid, SIGKILL);
            reap(0);
        }
    }
}

CommandResult runCommand(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit) {
    CommandResult result;
    int fds[2];
    // With O_CLOEXEC, only the child's dup2 copy of the write end survives exec; closing the
    // parent's write end right after spawn lets read return 0 once the child's copies close.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return result;
    }
    const int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(args, environment, fds[1], err);
    ::close(fds[1]);
    ::close(err);
    if (pid <= 0) {
        ::close(fds[0]);
        return result;
    }
    const auto deadline = Clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A poll timeout or interruption loops back to recompute the time left; once the deadline
        // has passed, the loop ends as timed out.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // A killed child must still be reaped; its status is then ignored and code stays -1.
    if (timedOut) {
        ::kill(-pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timedOut && WIFEXITED(status)) {
        result.code = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace pelmora::desktop
