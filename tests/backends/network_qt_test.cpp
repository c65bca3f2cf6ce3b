/*
 * Exercises QtNetwork against a local NetworkTestServer whose routes answer with a status, a body
 * and a behaviour such as never answering, stalling, dripping bytes or redirecting. Downloads must
 * be stored byte for byte, and each kind of failure must give its own result and leave the earlier
 * file untouched with no other file beside it. Probes must count any answer. The stall, size and
 * overall time limits, and the end of the event loop, must cut requests short.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "backends/qt_network.h"
#include "support/network_test_server.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::NetworkTestServer;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Behaviour = NetworkTestServer::Behaviour;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Short limits, so that a stalled request ends quickly; the size limit stays 1 MiB.
constexpr NetworkLimits kTestLimits{300ms, 1024 * 1024, 120s};

// The s suffix keeps the whole literal, the embedded NUL and the tail after it included. Storage
// that stopped at a NUL, changed the CRLFs or re-encoded the two high bytes would not compare
// equal.
const QByteArray kInitial =
    QByteArray::fromStdString("Duke\r\nYale\r\nSt. Mary's, Calif.\r\n\xe9\xe8\0tail"s);

}  // namespace

// How a failing comparison shows a result.
void PrintTo(const DownloadResult& result, std::ostream* out) {
    // Indexed by the kind's value, so this order has to follow the order of DownloadResult's
    // kinds. PrintTo sits in pelmora, outside the unnamed namespace, so Google Test finds it by
    // argument-dependent lookup.
    static const char* const kKinds[] = {"stored", "HTTP status", "network error", "system error"};
    *out << kKinds[static_cast<int>(result.kind)] << " " << result.code;
}

namespace {

class QtNetworkTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string url(const char* path) const {
        return (server.baseUrl() + path).toStdString();
    }
    // Lists the directory so the tests can see that no temporary or partial file is left beside
    // the results.
    [[nodiscard]] std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // argc and argv are members declared before app because QCoreApplication needs them valid for
    // its whole life. app comes before the server and the network object, so it is made first and
    // destroyed last.
    int argc = 1;
    char name[8] = "network";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    NetworkTestServer server;
    QtNetwork network{kTestLimits};
    TempDir dir;
};

TEST_F(QtNetworkTest, BothBracketsAreStoredExactlyAsServed) {
    const QByteArray results(127 * 12, 'r');
    server.route("/initial.html", 200, kInitial);
    server.route("/results.html", 200, results);

    EXPECT_EQ(network.downloadToFile(url("/initial.html"), dir.file("initial.bkt")),
              DownloadResult::stored());
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::stored());

    EXPECT_EQ(readBytes(dir.file("initial.bkt")), kInitial.toStdString());
    EXPECT_EQ(readBytes(dir.file("results.bkt")), results.toStdString());
    // Exactly two files: nothing temporary remains after a successful store.
    EXPECT_EQ(filesInDir().size(), 2u);
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(request.head.startsWith("GET ")) << request.head.toStdString();
        EXPECT_TRUE(request.head.contains("User-Agent: Pelmora\r\n")) << request.head.toStdString();
        EXPECT_TRUE(request.head.contains("Cache-Control: no-cache\r\n"))
            << request.head.toStdString();
    }
}

TEST_F(QtNetworkTest, AnAnswerWithoutLengthUpToTheLimitIsStoredWhole) {
    const QByteArray body(1024 * 1024, 'x');
    // Exactly 1 MiB with no Content-Length is still stored, so a body equal to the size limit is
    // allowed.
    server.route("/results.html", 200, body, Behaviour::AnswerWithoutLength);
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::stored());
    EXPECT_EQ(readBytes(dir.file("results.bkt")), body.toStdString());
}

TEST_F(QtNetworkTest, AFailedDownloadGivesItsCodeAndLeavesTheOldFileWhole) {
    const QByteArray big(5 * 1024 * 1024, 'b');
    server.route("/broken.html", 500, "Internal error");
    server.route("/silent.html", 200, "", Behaviour::NeverAnswer);
    server.route("/half.html", 200, kInitial, Behaviour::StallAfterPart);
    server.route("/big.html", 200, big);
    server.route("/big-unannounced.html", 200, big, Behaviour::AnswerWithoutLength);
    const std::string elsewhere =
        "http://127.0.0.1:" + std::to_string(NetworkTestServer::closedPort()) + "/results.html";
    // A redirection to another server is not followed, so the 302 itself is the result.
    server.route("/moved.html", 302, "", Behaviour::Answer, QByteArray::fromStdString(elsewhere));
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(NetworkTestServer::closedPort()) + "/initial.html";

    struct Case {
        std::string url;
        DownloadResult result;
    };
    const auto networkError = [](QNetworkReply::NetworkError error) {
        return DownloadResult::networkError(error);
    };
    // No route is set for /initial.html here, so it answers 404. A refused connection, a server
    // that never answers and one that stops mid-body each end as network errors. A 5 MiB body is
    // rejected whether or not its length is announced.
    const std::vector<Case> cases{
        {url("/initial.html"), DownloadResult::httpStatus(404)},
        {url("/broken.html"), DownloadResult::httpStatus(500)},
        {refused, networkError(QNetworkReply::ConnectionRefusedError)},
        {url("/silent.html"), networkError(QNetworkReply::TimeoutError)},
        {url("/half.html"), networkError(QNetworkReply::TimeoutError)},
        {url("/big.html"), networkError(QNetworkReply::UnknownContentError)},
        {url("/big-unannounced.html"), networkError(QNetworkReply::UnknownContentError)},
        {url("/moved.html"), DownloadResult::httpStatus(302)},
    };
    const std::string old = "old results\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The old file is written afresh for every case, so each case on its own must leave it
        // whole.
        writeBytes(dir.file("results.bkt"), old);
        EXPECT_EQ(network.downloadToFile(c.url, dir.file("results.bkt")), c.result);
        EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"results.bkt"});
    }
}

TEST_F(QtNetworkTest, AnHttpStatus301AndTheNetworkError301AreToldApart) {
    // Qt's ProtocolUnknownError is 301, the number of the HTTP status "Moved Permanently".
    static_assert(QNetworkReply::ProtocolUnknownError == 301);
    const std::string elsewhere =
        "http://127.0.0.1:" + std::to_string(NetworkTestServer::closedPort()) + "/results.html";
    server.route("/moved.html", 301, "", Behaviour::Answer, QByteArray::fromStdString(elsewhere));
    const std::string old = "old results\r\n";
    writeBytes(dir.file("results.bkt"), old);

    const DownloadResult moved =
        network.downloadToFile(url("/moved.html"), dir.file("results.bkt"));
    const DownloadResult otherScheme =
        network.downloadToFile("gopher://127.0.0.1/results.html", dir.file("results.bkt"));

    EXPECT_EQ(moved, DownloadResult::httpStatus(301));
    EXPECT_EQ(otherScheme, DownloadResult::networkError(QNetworkReply::ProtocolUnknownError));
    EXPECT_NE(moved, otherScheme);
    // Both show the same number, so only the result's kind keeps them apart.
    EXPECT_EQ(moved.shownNumber(), otherScheme.shownNumber());  // the message shows " 301"
    EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
    // Only one request arrived: the gopher URL never reached the server, and the redirection was
    // not followed.
    EXPECT_EQ(server.requests().size(), 1);  // the other scheme never reached the server
}

TEST_F(QtNetworkTest, ARedirectionOnTheSameServerIsFollowed) {
    // A redirection to the same server is followed to its end.
    server.route("/results.html", 301, "", Behaviour::Answer, server.baseUrl() + "/r2.html");
    server.route("/r2.html", 200, kInitial);
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::stored());
    EXPECT_EQ(readBytes(dir.file("results.bkt")), kInitial.toStdString());
}

TEST_F(QtNetworkTest, AFileThatCannotBeWrittenGivesTheNegatedSystemError) {
    server.route("/results.html", 200, kInitial);
    // The parent directory does not exist, so opening the file fails with ENOENT.
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("missing/results.bkt")),
              DownloadResult::systemError(ENOENT));
}

TEST_F(QtNetworkTest, TheProbeCountsAnyAnswerOfTheSite) {
    server.route("/", 200, "<html></html>");
    server.route("/moved", 301, "", Behaviour::Answer, "http://elsewhere.invalid/");
    server.route("/silent", 200, "", Behaviour::NeverAnswer);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(NetworkTestServer::closedPort()) + "/";
    struct Case {
        std::string url;
        bool answers;
    };
    // Any HTTP answer counts, even a 404 from an unknown route or an unfollowed 301; only silence
    // and a refused connection do not.
    const std::vector<Case> cases{
        {url("/"), true},        {url("/missing"), true}, {url("/moved"), true},
        {url("/silent"), false}, {refused, false},
    };
    // Probes need an open session, which is closed afterwards.
    ASSERT_TRUE(network.openSession());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(network.openUrl(c.url), c.answers);
    }
    network.closeSession();
    // The refused probe never arrived; the four are the other probes.
    EXPECT_EQ(server.requests().size(), 4);  // the redirection was not followed
}

TEST_F(QtNetworkTest, AServerThatDripsBytesFailsAtTheOverallLimit) {
    // A byte every 50 ms never lets the 300 ms stall limit trip; only the overall limit
    // ends these requests.
    QtNetwork dripped{{300ms, 1024 * 1024, 1s}};
    server.setDripInterval(50ms);
    // 2000 bytes at 50 ms each would take about 100 s. The 1 s overall limit ends the request, and
    // 900 ms leaves room for timer slack.
    server.route("/results.html", 200, QByteArray(2000, 'r'), Behaviour::Drip);
    const std::string old = "old results\r\n";
    writeBytes(dir.file("results.bkt"), old);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dripped.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::networkError(QNetworkReply::TimeoutError));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 900ms);  // not the stall limit
    EXPECT_LT(took, 10s);
    EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"results.bkt"});
}

TEST_F(QtNetworkTest, TheOverallLimitCoversEveryRequestOfAnExchange) {
    // The dripped answer takes about 1.05 s: within the 2 s of a request alone, but not
    // after three probes of a silent site have used 1.5 s of the exchange's 2 s.
    QtNetwork limited{{500ms, 1024 * 1024, 2s}};
    server.setDripInterval(15ms);
    const QByteArray body(70, 'r');
    server.route("/results.html", 200, body, Behaviour::Drip);
    server.route("/silent", 200, "", Behaviour::NeverAnswer);
    const std::string old = "old results\r\n";

    writeBytes(dir.file("results.bkt"), old);
    // Outside an exchange, the same download has its own 2 s and is stored.
    EXPECT_EQ(limited.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::stored());
    EXPECT_EQ(readBytes(dir.file("results.bkt")), body.toStdString());

    writeBytes(dir.file("results.bkt"), old);
    limited.beginExchange();
    for (int probe = 0; probe < 3; ++probe) {
        EXPECT_FALSE(limited.openUrl(url("/silent")));
    }
    EXPECT_EQ(limited.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::networkError(QNetworkReply::TimeoutError));
    EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
    // Once the exchange has used up its time, its next request fails at once.
    EXPECT_FALSE(limited.openUrl(url("/")));
    limited.endExchange();

    // The next exchange has the whole limit again.
    limited.beginExchange();
    EXPECT_EQ(limited.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::stored());
    limited.endExchange();
    EXPECT_EQ(readBytes(dir.file("results.bkt")), body.toStdString());
}

TEST_F(QtNetworkTest, AnInterruptedDownloadLeavesTheOldFileByteForByte) {
    std::string old;
    for (int slot = 0; slot < 127; ++slot) {
        old += "Team " + std::to_string(slot) + "\r\n";
    }
    writeBytes(dir.file("results.bkt"), old);
    server.setDripInterval(20ms);
    // 5000 bytes at 20 ms each would take about 100 s, so the answer is still arriving when the
    // timer fires at 300 ms.
    server.route("/results.html", 200, QByteArray(5000, 'r'), Behaviour::Drip);
    server.route("/", 200, "<html></html>");

    // The program is told to end while the answer is still coming: every event loop,
    // the request's own included, is ended.
    QTimer::singleShot(300ms, &app, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::networkError(QNetworkReply::OperationCanceledError));
    EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"results.bkt"});

    // While the program is closing, a further request cannot wait for its answer: it
    // fails too, and writes nothing.
    EXPECT_FALSE(network.openUrl(url("/")));
    EXPECT_EQ(network.downloadToFile(url("/results.html"), dir.file("results.bkt")),
              DownloadResult::networkError(QNetworkReply::OperationCanceledError));
    EXPECT_EQ(readBytes(dir.file("results.bkt")), old);
}

TEST_F(QtNetworkTest, AServerOnThisMachineNeedsNoNetworkLink) {
    for (const char* serverUrl : {"http://127.0.0.1:8080", "http://localhost/", "http://[::1]:81",
                                  "http://127.3.2.1/brackets"}) {
        EXPECT_TRUE(network.networkAlive(serverUrl)) << serverUrl;
    }
}

}  // namespace
}  // namespace pelmora
