/*
 * Starts Xvfb with -displayfd, so the server picks a free display and writes its number down a
 * pipe. The process is kept only when that number arrives. readDisplayNumber turns it into the
 * display name that name() hands out.
 */
#include "support/desktop/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "support/desktop/child_process.h"

// The POSIX environment list, read by currentEnvironment.
extern char** environ;

namespace pelmora::desktop {

namespace {

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

// The display number the server writes, one line, once it accepts connections.
std::string readDisplayNumber(int fd, ChildProcess& server) {
    std::string digits;
    // Gives up after 20 s or once the server has ended. Bytes are read one at a time so nothing
    // past the newline is taken. For example, "5\n" yields ":5", and an empty line yields an empty
    // name.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && server.running()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) {
            return {};  // the server ended before it was ready
        }
        if (c == '\n') {
            return digits.empty() ? std::string() : ":" + digits;
        }
        digits += c;
    }
    return {};
}

}  // namespace

XvfbServer::XvfbServer(const std::string& screen) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The server writes its display number to its standard output.
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten",
                                 "tcp", "-noreset"},
        currentEnvironment(), fds[1], null);
    ::close(fds[1]);
    ::close(null);
    // The parent's copy of the write end is already closed, so a read sees end of file once the
    // server exits.
    if (m_process->started()) {
        m_name = readDisplayNumber(fds[0], *m_process);
    }
    ::close(fds[0]);
    // With no name, the process object is dropped straight away rather than when this object is
    // destroyed.
    if (m_name.empty()) {
        m_process.reset();
    }
}

XvfbServer::~XvfbServer() = default;

}  // namespace pelmora::desktop
