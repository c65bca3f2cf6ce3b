/*
 * Serves scripted HTTP answers from a local TCP server. Each accepted connection gets its own
 * buffer, and serve runs on every readyRead until a whole request head has come. It then looks up
 * the path's Route and writes the answer in the chosen way.
 */
#include "support/network_test_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace pelmora::test {

NetworkTestServer::NetworkTestServer() {
    // Port 0 lets the system pick a free port, which baseUrl reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // A request can arrive in several reads, so each connection keeps its bytes; the
            // shared pointer keeps the buffer alive as long as the connection's slot.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this,
                             [this, socket, received] { serve(socket, received.get()); });
            // Every socket frees itself once its connection ends.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

NetworkTestServer::~NetworkTestServer() {
    m_server.close();
}

QByteArray NetworkTestServer::baseUrl() const {
    return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort());
}

quint16 NetworkTestServer::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void NetworkTestServer::serve(QTcpSocket* socket, QByteArray* received) {
    *received += socket->readAll();
    // Nothing is answered until the blank line that ends the headers; any request body is cleared
    // with the buffer and never read.
    const qsizetype end = received->indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QByteArray head = received->left(end);
    received->clear();
    // "GET /a.bkt HTTP/1.1" splits into three words, the second being the path "/a.bkt".
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.size() > 1 ? requestLine[1] : QByteArray();
    m_requests.append({path, head});

    // A path with no route gets 404 with an empty body.
    const Route answer = m_routes.value(path, Route{404, "Not Found", Behaviour::Answer, {}});
    if (answer.behaviour == Behaviour::NeverAnswer) {
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    if (!answer.location.isEmpty()) {
        out += "Location: " + answer.location + "\r\n";
    }
    if (answer.behaviour != Behaviour::AnswerWithoutLength) {
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    if (answer.behaviour == Behaviour::Drip) {
        // The timer is parented to the socket, so it goes when the socket is deleted.
        auto* drip = new QTimer(socket);
        socket->write(out);
        auto left = std::make_shared<QByteArray>(answer.body);
        QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, left] {
            socket->write(left->left(1));
            left->remove(0, 1);
            if (left->isEmpty()) {
                drip->stop();
                socket->disconnectFromHost();
            }
        });
        drip->start(m_dripInterval);
        return;
    }
    if (answer.behaviour == Behaviour::StallAfterPart) {
        // A 10-byte body announces Content-Length 10, sends 5 bytes and leaves the connection
        // open.
        socket->write(out + answer.body.left(answer.body.size() / 2));
        return;
    }
    // Both Answer and AnswerWithoutLength close after writing; without a length, the close marks
    // the body's end.
    socket->write(out + answer.body);
    socket->disconnectFromHost();
}

}  // namespace pelmora::test
