/*
 * Carries SIGINT, SIGTERM and SIGHUP into the Qt event loop through a pipe. The handler writes one
 * byte per signal to the pipe's non-blocking write end. A QSocketNotifier on the read end calls
 * drain in the event loop, and drain empties the pipe and calls the callback. The atomic
 * activeWriteFd is both the handler's target and the claim that keeps a second closer from
 * installing. Handlers are installed before the held signals are unblocked, and the destructor
 * restores the earlier handlers before it closes the pipe.
 */
#include "backends/signal_closer.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <utility>

namespace pelmora {

namespace {

// Kept in step with m_previous[3]: index i of each refers to the same signal.
constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but static storage: the write end of the active
// closer's pipe, or -1.
std::atomic<int> activeWriteFd{-1};

// Saves and restores errno so that the interrupted code never sees a value changed by write. When
// the pipe is full, write fails and the byte is dropped; a byte already waiting still wakes drain.
void writeSignalByte(int signal) {
    const int savedErrno = errno;
    const int fd = activeWriteFd.load();
    if (fd >= 0) {
        const auto byte = static_cast<char>(signal);
        [[maybe_unused]] auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

void SignalCloser::holdSignals() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalCloser::SignalCloser(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    int fds[2];
    // Non-blocking, so the handler never stalls and drain's read loop ends once the pipe is empty.
    // If this fails, m_notifier stays null, active() is false, and held signals stay held.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    int expected = -1;
    // Succeeds only while no other closer owns the slot, which is -1.
    if (!activeWriteFd.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::drain);

    struct sigaction action = {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls cut short by a signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
    // Signals are unblocked only after the handlers are in place. A signal held since holdSignals
    // therefore reaches writeSignalByte, not the default action.
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The earlier handlers are restored first, then the slot is cleared. A handler still running at
// that point sees -1 instead of a descriptor that is about to be closed.
SignalCloser::~SignalCloser() {
    if (!active()) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    activeWriteFd.store(-1);
    delete m_notifier;
    ::close(m_readFd);
    ::close(m_writeFd);
}

// Reads until the pipe is empty, retrying after EINTR. Several signals that arrive before the
// event loop runs lead to a single callback.
void SignalCloser::drain() {
    char buffer[64];
    bool received = false;
    for (;;) {
        const ssize_t n = ::read(m_readFd, buffer, sizeof buffer);
        if (n > 0) {
            received = true;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    if (received && m_onSignal) {
        m_onSignal();
    }
}

}  // namespace pelmora
