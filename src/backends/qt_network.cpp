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
}

void QtNetwork::endExchange() {
    m_exchangeLeft.reset();
}

void QtNetwork::interrupt() {
    m_interrupted = true;
    if (m_running != nullptr && m_running->isRunning()) {
        m_running->abort();
    }
}

int QtNetwork::downloadToFile(const std::string& url, const std::string& path) {
    const Fetched got = fetch(url, Purpose::Download);
    if (got.interrupted) {
        return QNetworkReply::OperationCanceledError;
    }
    if (got.tooLarge) {
        return QNetworkReply::UnknownContentError;
    }
    if (got.stalled) {
        return QNetworkReply::TimeoutError;
    }
    if (got.answered && (got.status < 200 || got.status > 299)) {
        return got.status;
    }
    if (got.error != QNetworkReply::NoError) {
        return got.error;
    }
    if (!got.answered) {
        // Not an HTTP answer (another scheme): nothing is stored.
        return QNetworkReply::ProtocolUnknownError;
    }
    const auto error =
        writeFileAtomic(path, std::string_view(got.body.constData(), got.body.size()));
    return error ? -error.value() : 0;
}

QtNetwork::Fetched QtNetwork::fetch(const std::string& url, Purpose purpose) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromUtf8(kProgramTitle));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The probe counts any answer, a redirection included; a download follows a
    // redirection only to the same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         purpose == Purpose::Probe ? QNetworkRequest::ManualRedirectPolicy
                                                   : QNetworkRequest::SameOriginRedirectPolicy);

    Fetched got;
    if (m_interrupted) {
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
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_limits.stallLimit);
    QTimer overall;
    overall.setSingleShot(true);
    overall.setTimerType(Qt::PreciseTimer);
    overall.setInterval(allowed);
    bool overdue = false;
    std::unique_ptr<QNetworkReply> reply(m_manager->get(request));
    QNetworkReply* r = reply.get();
    const auto stop = [r] {
        if (r->isRunning()) {
            r->abort();
        }
    };

    const auto tooSlow = [&got, stop] {
        got.stalled = true;
        stop();
    };
    QObject::connect(&stall, &QTimer::timeout, &loop, tooSlow);
    QObject::connect(&overall, &QTimer::timeout, &loop, [&overdue, tooSlow] {
        overdue = true;
        tooSlow();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &loop, [&, r] {
        stall.start();
        const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            return;
        }
        got.answered = true;
        got.status = status.toInt();
        if (purpose == Purpose::Probe) {
            stop();
            return;
        }
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBytes) {
            got.tooLarge = true;
            stop();
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, &loop, [&, r] {
        stall.start();
        got.body += r->readAll();
        if (got.body.size() > m_limits.maxBytes) {
            got.tooLarge = true;
            stop();
        }
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, &loop, [&stall] { stall.start(); });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!r->isFinished()) {
        stall.start();
        overall.start();
        m_running = r;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_running = nullptr;
    }
    stall.stop();
    overall.stop();
    if (m_exchangeLeft) {
        *m_exchangeLeft = overdue ? std::chrono::milliseconds::zero()
                                  : *m_exchangeLeft - std::chrono::milliseconds(waited.elapsed());
    }
    if (!r->isFinished()) {
        // The wait ended early: the program is closing (its event loops were told to
        // end), or something else quit the loop. What came so far is no answer.
        got.interrupted = true;
        QObject::disconnect(r, nullptr, &loop, nullptr);
        r->abort();
        return got;
    }
    if (!got.tooLarge && !got.stalled && purpose == Purpose::Download &&
        r->error() == QNetworkReply::NoError) {
        got.body += r->readAll();
        got.tooLarge = got.body.size() > m_limits.maxBytes;
    }
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        got.answered = true;
        got.status = status.toInt();
    }
    got.error = r->error();
    QObject::disconnect(r, nullptr, &loop, nullptr);
    return got;
}

}  // namespace pelmora
