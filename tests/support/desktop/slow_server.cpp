/*
 * Serves fixed HTTP answers on a loopback port the kernel picks, on one background thread that
 * handles connections one at a time. The constructor binds, listens and reads back the port before
 * it starts the thread. The destructor wakes the thread through a pipe and joins it. Only after
 * that does it close the connections kept open for stalled routes. Requests are matched by exact
 * path against the routes in order.
 */
#include "support/desktop/slow_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora::desktop {

namespace {

// Stops at the first error or zero-byte send. MSG_NOSIGNAL keeps a client that already hung up
// from raising SIGPIPE.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

SlowServer::SlowServer(std::vector<Route> routes) : m_routes(std::move(routes)) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 from the zeroed address lets the kernel choose a free port, which getsockname then
    // reports.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    // The thread starts last, once every field it reads is set. On any earlier failure listening()
    // is false and no thread runs.
    m_thread = std::thread([this] { serve(); });
}

SlowServer::~SlowServer() {
    if (m_thread.joinable()) {
        // One byte on the wake pipe makes poll in serve return, so the join finishes. m_open is
        // touched only after the join because the server thread fills it.
        [[maybe_unused]] auto written = ::write(m_wake[1], "x", 1);
        m_thread.join();
    }
    for (int fd : m_open) {
        ::close(fd);
    }
    for (int fd : {m_listen, m_wake[0], m_wake[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string SlowServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void SlowServer::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A failed poll, such as one cut short by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        // The wake pipe is checked before accepting, so the thread ends even when a connection is
        // waiting.
        if (fds[1].revents != 0) {
            return;
        }
        const int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            answer(connection);
        }
    }
}

void SlowServer::answer(int connection) {
    std::string request;
    // Reads until the blank line that ends the headers, 64 KiB, five seconds without data, or the
    // client closing.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{connection, POLLIN, 0};
        char buffer[4096];
        if (::poll(&p, 1, 5000) <= 0) {
            break;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET <path> HTTP/1.1"
    const auto start = request.find(' ');
    // For "GET /a HTTP/1.1", start is 3 and end is 6, giving "/a". With no second space, substr
    // takes the rest of the request.
    const auto end = request.find(' ', start + 1);
    const std::string path =
        start == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    for (const Route& route : m_routes) {
        if (route.path != path) {
            continue;
        }
        // Announcing 1000 more bytes than are sent keeps the client waiting for the rest. The
        // first route with a matching path wins.
        const std::size_t announced = route.body.size() + (route.stall ? 1000 : 0);
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) +
                                "\r\nConnection: close\r\n\r\n" + route.body);
        if (route.stall) {
            m_open.push_back(connection);  // silent from now on, until the server goes
            // This counter is atomic because stalledRequests reads it from the test's thread.
            ++m_stalled;
            return;
        }
        ::close(connection);
        return;
    }
    sendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::close(connection);
}

}  // namespace pelmora::desktop
