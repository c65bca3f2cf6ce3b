#include "backends/qt_network.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "core/bracket/text_file.h"
#include "flows/program/prompter.h"

namespace pelmora {

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The system's proxy settings, except for this machine: a server on the loopback
// address is always reached directly.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (isLoopbackHost(query.peerHostName())) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return systemProxyForQuery(query);
    }
};

}  // namespace

struct QtNetwork::Fetched {
    bool answered = false;  // the server sent a status line and headers
    int status = 0;         // the HTTP status, 0 without one
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool stalled = false;  // no progress for too long, or over the overall limit
    bool tooLarge = false;
    bool interrupted = false;  // the wait ended before the request did
    QByteArray body;
};

QtNetwork::QtNetwork(NetworkLimits limits)
    : m_limits(limits), m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setProxyFactory(new SystemProxyFactory);  // the manager owns it
}

QtNetwork::~QtNetwork() = default;

bool QtNetwork::networkAlive(const std::string& serverUrl) {
    if (isLoopbackHost(QUrl(QString::fromStdString(serverUrl)).host())) {
        return true;
    }
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack)) {
            return true;
        }
    }
    return false;
}

bool QtNetwork::openSession() {
    // The manager is the session; it always exists.
    return true;
}

bool QtNetwork::openUrl(const std::string& url) {
    const Fetched got = fetch(url, Purpose::Probe);
    return got.answered && !got.interrupted;
}

void QtNetwork::closeSession() {
    // Drop the connections the probe kept alive.
    m_manager->clearConnectionCache();
}

void QtNetwork::beginExchange() {
    m_exchangeLeft = m_limits.overallLimit;
    m_exchangeCancelled = false;
}

void QtNetwork::endExchange() {
    m_exchangeLeft.reset();
    m_exchangeCancelled = false;
}

void QtNetwork::abortRunning() {
    if (m_running != nullptr && m_running->isRunning()) {
        m_running->abort();
    }
}

void QtNetwork::interrupt() {
    m_interrupted = true;
    abortRunning();
}

void QtNetwork::cancelExchange() {
    m_exchangeCancelled = m_exchangeLeft.has_value();
    abortRunning();
}

namespace {

// The request of `url`, always from the network, never cached. The probe counts any
// answer, a redirection included; a download follows a redirection only to the same
// scheme, host and port.
QNetworkRequest requestFor(const std::string& url, bool probe) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromUtf8(kProgramTitle));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute,
        probe ? QNetworkRequest::ManualRedirectPolicy : QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

}  // namespace

// Why a fetch is no answer to store, if it is not.
std::optional<DownloadResult> QtNetwork::failureOf(const Fetched& got) {
    if (got.interrupted) {
        return DownloadResult::networkError(QNetworkReply::OperationCanceledError);
    }
    if (got.tooLarge) {
        return DownloadResult::networkError(QNetworkReply::UnknownContentError);
    }
    if (got.stalled) {
        return DownloadResult::networkError(QNetworkReply::TimeoutError);
    }
    if (got.answered && (got.status < 200 || got.status > 299)) {
        return DownloadResult::httpStatus(got.status);
    }
    if (got.error != QNetworkReply::NoError) {
        return DownloadResult::networkError(got.error);
    }
    if (!got.answered) {
        // Not an HTTP answer (another scheme): nothing is stored.
        return DownloadResult::networkError(QNetworkReply::ProtocolUnknownError);
    }
    return std::nullopt;
}

DownloadResult QtNetwork::downloadToFile(const std::string& url, const std::string& path) {
    const Fetched got = fetch(url, Purpose::Download);
    if (const auto failure = failureOf(got)) {
        return *failure;
    }
    const auto error =
        writeFileAtomic(path, std::string_view(got.body.constData(), got.body.size()));
    return error ? DownloadResult::systemError(error.value()) : DownloadResult::stored();
}

// Waits for one reply in a local event loop that takes no user input, and notes what
// came. The reply is ended when no progress comes for the stall limit, when the time
// allowed is over, or when the answer grows beyond the size limit; the probe ends it at
// its first status line.
class QtNetwork::ReplyWait {
public:
    ReplyWait(QNetworkReply* reply, Purpose purpose, const NetworkLimits& limits,
              std::chrono::milliseconds allowed, Fetched& got)
        : m_reply(reply), m_purpose(purpose), m_limits(limits), m_got(got) {
        m_stall.setSingleShot(true);
        m_stall.setInterval(limits.stallLimit);
        m_overall.setSingleShot(true);
        m_overall.setTimerType(Qt::PreciseTimer);
        m_overall.setInterval(allowed);
        watchTimers();
        watchReply();
    }
    ~ReplyWait() { detach(); }
    ReplyWait(const ReplyWait&) = delete;
    ReplyWait& operator=(const ReplyWait&) = delete;

    // Runs the loop until the reply has finished or the loop was told to end; `running`
    // names the reply meanwhile.
    void run(QNetworkReply*& running) {
        if (!m_reply->isFinished()) {
            m_stall.start();
            m_overall.start();
            running = m_reply;
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
            running = nullptr;
        }
        m_stall.stop();
        m_overall.stop();
    }

    // True when the time allowed ran out.
    [[nodiscard]] bool overdue() const { return m_overdue; }

    // No more of the reply's signals reach the wait.
    void detach() { QObject::disconnect(m_reply, nullptr, &m_loop, nullptr); }

private:
    void stop() {
        if (m_reply->isRunning()) {
            m_reply->abort();
        }
    }

    void tooSlow() {
        m_got.stalled = true;
        stop();
    }

    void watchTimers() {
        QObject::connect(&m_stall, &QTimer::timeout, &m_loop, [this] { tooSlow(); });
        QObject::connect(&m_overall, &QTimer::timeout, &m_loop, [this] {
            m_overdue = true;
            tooSlow();
        });
    }

    void watchReply() {
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, &m_loop,
                         [this] { headersCame(); });
        QObject::connect(m_reply, &QNetworkReply::readyRead, &m_loop, [this] { bytesCame(); });
        QObject::connect(m_reply, &QNetworkReply::downloadProgress, &m_loop,
                         [this] { m_stall.start(); });
        QObject::connect(m_reply, &QNetworkReply::finished, &m_loop, &QEventLoop::quit);
    }

    void headersCame() {
        m_stall.start();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            return;
        }
        m_got.answered = true;
        m_got.status = status.toInt();
        if (m_purpose == Purpose::Probe) {
            stop();
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBytes) {
            m_got.tooLarge = true;
            stop();
        }
    }

    void bytesCame() {
        m_stall.start();
        m_got.body += m_reply->readAll();
        if (m_got.body.size() > m_limits.maxBytes) {
            m_got.tooLarge = true;
            stop();
        }
    }

    QNetworkReply* m_reply;
    Purpose m_purpose;
    const NetworkLimits& m_limits;
    Fetched& m_got;
    QEventLoop m_loop;
    QTimer m_stall;
    QTimer m_overall;
    bool m_overdue = false;
};

void QtNetwork::chargeExchange(std::chrono::milliseconds waited, bool overdue) {
    if (m_exchangeLeft) {
        *m_exchangeLeft = overdue ? std::chrono::milliseconds::zero() : *m_exchangeLeft - waited;
    }
}

QtNetwork::Fetched QtNetwork::fetch(const std::string& url, Purpose purpose) {
    Fetched got;
    if (m_interrupted || m_exchangeCancelled) {
        got.error = QNetworkReply::OperationCanceledError;
        return got;
    }
    const std::chrono::milliseconds allowed = m_exchangeLeft.value_or(m_limits.overallLimit);
    if (allowed <= std::chrono::milliseconds::zero()) {
        got.stalled = true;
        return got;
    }
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<QNetworkReply> reply(
        m_manager->get(requestFor(url, purpose == Purpose::Probe)));
    ReplyWait wait(reply.get(), purpose, m_limits, allowed, got);
    wait.run(m_running);
    chargeExchange(std::chrono::milliseconds(waited.elapsed()), wait.overdue());
    wait.detach();
    if (!reply->isFinished()) {
        // The wait ended early: the program is closing (its event loops were told to
        // end), or something else quit the loop. What came so far is no answer.
        got.interrupted = true;
        reply->abort();
        return got;
    }
    takeFinishedReply(*reply, purpose, got);
    return got;
}

void QtNetwork::takeFinishedReply(QNetworkReply& reply, Purpose purpose, Fetched& got) const {
    if (!got.tooLarge && !got.stalled && purpose == Purpose::Download &&
        reply.error() == QNetworkReply::NoError) {
        got.body += reply.readAll();
        got.tooLarge = got.body.size() > m_limits.maxBytes;
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        got.answered = true;
        got.status = status.toInt();
    }
    got.error = reply.error();
}

}  // namespace pelmora
