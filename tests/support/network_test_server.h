#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>

namespace pelmora::test {

// A small HTTP server on 127.0.0.1 for the network tests. It runs in the test's own
// thread: the client's local event loop serves it while a request waits. Each answer
// closes its connection.
class NetworkTestServer : public QObject {
public:
    enum class Behaviour {
        Answer,               // status line, Content-Length, body
        AnswerWithoutLength,  // status line and body, the end marked by closing
        NeverAnswer,          // reads the request and stays silent
        StallAfterPart,       // headers announce the body, half of it comes, then nothing
        Drip,                 // headers, then the body one byte per drip interval
    };
    struct Route {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        QByteArray location;  // a Location header, for redirections
    };
    struct Request {
        QByteArray path;
        QByteArray head;  // request line and headers as received
    };

    NetworkTestServer();
    ~NetworkTestServer() override;

    void route(const QByteArray& path, int status, const QByteArray& body,
               Behaviour behaviour = Behaviour::Answer, const QByteArray& location = {}) {
        m_routes[path] = {status, body, behaviour, location};
    }
    // The time between two bytes of a dripping answer.
    void setDripInterval(std::chrono::milliseconds interval) { m_dripInterval = interval; }
    // The base URL, "http://127.0.0.1:<port>".
    [[nodiscard]] QByteArray baseUrl() const;
    [[nodiscard]] const QList<Request>& requests() const { return m_requests; }

    // A port on 127.0.0.1 where nothing listens: a connection to it is refused.
    [[nodiscard]] static quint16 closedPort();

private:
    void serve(QTcpSocket* socket, QByteArray* received);

    QTcpServer m_server;
    QMap<QByteArray, Route> m_routes;
    QList<Request> m_requests;
    std::chrono::milliseconds m_dripInterval{50};
};

}  // namespace pelmora::test
