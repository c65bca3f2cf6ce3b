#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flows/pool/network_port.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace pelmora {

// The limits of the requests: one ends after `stallLimit` without progress, an answer
// longer than `maxBytes` is refused, and the requests of one exchange (or a request of
// its own) end when they have waited `overallLimit` in all, however steadily bytes come.
struct NetworkLimits {
    std::chrono::milliseconds stallLimit{30000};
    std::int64_t maxBytes = 1024 * 1024;
    std::chrono::milliseconds overallLimit{120000};
};

// The downloads over Qt Network. Each request blocks the caller in a local event loop
// that keeps windows repainting but takes no user input.
//
// Failures of downloadToFile: an HTTP status when the server answered with one that is
// not a success; otherwise a network error, Qt's error number: a request ended for want
// of progress gives QNetworkReply::TimeoutError, as does one over the overall limit; an
// answer over the size limit QNetworkReply::UnknownContentError; a request whose wait was
// cut short (the program closing while it ran) QNetworkReply::OperationCanceledError, and
// nothing is written; an answer that is not HTTP QNetworkReply::ProtocolUnknownError; a
// file that cannot be written a system error with the system's error number.
//
// Create it after the application object: its requests run in the application's event
// loop.
class QtNetwork : public NetworkPort {
public:
    explicit QtNetwork(NetworkLimits limits = {});
    ~QtNetwork() override;
    QtNetwork(const QtNetwork&) = delete;
    QtNetwork& operator=(const QtNetwork&) = delete;

    [[nodiscard]] bool networkAlive(const std::string& serverUrl) override;
    bool openSession() override;
    bool openUrl(const std::string& url) override;
    void closeSession() override;

    // Ends the exchange that is running, if any, as failed, and fails every later one at
    // once: the program is ending.
    void interrupt();
    DownloadResult downloadToFile(const std::string& url, const std::string& path) override;
    void beginExchange() override;
    void endExchange() override;
    void cancelExchange() override;

private:
    struct Fetched;
    class ReplyWait;
    enum class Purpose { Probe, Download };
    Fetched fetch(const std::string& url, Purpose purpose);
    // Why a fetched download is no answer to store; none when it is one.
    static std::optional<DownloadResult> failureOf(const Fetched& got);
    // The rest of a finished reply's answer, its status and its error.
    void takeFinishedReply(QNetworkReply& reply, Purpose purpose, Fetched& got) const;
    // Takes the time one request waited from the running exchange's time.
    void chargeExchange(std::chrono::milliseconds waited, bool overdue);

    // Aborts the request that runs, if any: it ends with OperationCanceledError.
    void abortRunning();

    NetworkLimits m_limits;
    // The time the running exchange may still wait; none outside an exchange.
    std::optional<std::chrono::milliseconds> m_exchangeLeft;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply* m_running = nullptr;
    bool m_interrupted = false;
    bool m_exchangeCancelled = false;  // the running exchange was cancelled
};

}  // namespace pelmora
