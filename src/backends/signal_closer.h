#pragma once

#include <csignal>
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace pelmora {

// Turns SIGINT, SIGTERM and SIGHUP into a call of `onSignal` on the Qt event loop, so
// that a request to end the program leaves through the same door as the close box. The
// signal handler only writes to a pipe; the event loop reads it. One closer can be
// active at a time; the previous handlers come back when it goes away.
class SignalCloser : public QObject {
    Q_OBJECT
public:
    // Holds SIGINT, SIGTERM and SIGHUP back in the calling thread (and in the threads it
    // starts from now on) until a closer is made: call it first thing in main, so that a
    // signal before the event loop exists is not lost and does not end the program
    // without its shut-down. The closer made later receives it.
    static void holdSignals();

    // Installs the handlers, then lets held signals through to them.
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;
    SignalCloser(const SignalCloser&) = delete;
    SignalCloser& operator=(const SignalCloser&) = delete;

    // False when the handlers could not be installed (another closer is active, or the
    // pipe could not be made).
    [[nodiscard]] bool active() const { return m_notifier != nullptr; }

private:
    void drain();

    std::function<void()> m_onSignal;
    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

}  // namespace pelmora
