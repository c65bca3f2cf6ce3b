/*
 * Tests a SignalCloser that turns SIGTERM, SIGINT and SIGHUP into a callback that runs later from
 * the Qt event loop, never inside the handler. The first test raises each signal in turn and spins
 * a local loop until the callback quits it. The second test checks that only one closer can be
 * active at a time, and that destroying it puts back the handlers that were there before.
 */
#include "backends/signal_closer.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace pelmora {
namespace {

// These live at namespace scope because QCoreApplication keeps references to argc and argv, so
// both must outlive every application object made from them.
int argc = 1;
char programName[] = "signal_closer_test";
char* argv[] = {programName, nullptr};

TEST(SignalCloser, EachEndingSignalCallsBackThroughTheEventLoop) {
    // Each test makes its own application object; only one may exist at a time, so it is destroyed
    // when the test ends.
    QCoreApplication app(argc, argv);
    QEventLoop loop;
    int calls = 0;
    SignalCloser closer([&] {
        ++calls;
        loop.quit();
    });
    ASSERT_TRUE(closer.active());
    // A guard against a callback that never comes: the loop then ends by itself.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int before = calls;
        ASSERT_EQ(std::raise(signal), 0);
        // Nothing runs inside the signal handler itself.
        EXPECT_EQ(calls, before);
        // Restarted for each signal, so a missing callback costs ten seconds and then fails the
        // next check instead of hanging.
        guard.start(10000);
        loop.exec();
        guard.stop();
        EXPECT_EQ(calls, before + 1);
    }
}

TEST(SignalCloser, OneAtATimeAndThePreviousHandlersComeBack) {
    QCoreApplication app(argc, argv);
    // SIGHUP is set to be ignored first so that the restored handler can be told apart; saved
    // keeps the handler from before the test and is put back at the end.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &saved), 0);
    {
        SignalCloser first([] {});
        SignalCloser second([] {});
        EXPECT_TRUE(first.active());
        // The first closer already holds the signals, so the second stays inactive.
        EXPECT_FALSE(second.active());
        struct sigaction now = {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    // With the first gone, a new closer can take over.
    SignalCloser third([] {});
    EXPECT_TRUE(third.active());
    ::sigaction(SIGHUP, &saved, nullptr);
}

}  // namespace
}  // namespace pelmora
