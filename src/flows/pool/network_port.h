#pragma once

#include <string>

#include "flows/pool/download_result.h"

namespace pelmora {

// The network calls behind the downloads. The Qt Network backend makes real
// HTTP requests; tests use a real local server or a fake.
class NetworkPort {
public:
    virtual ~NetworkPort() = default;
    // True when a network link is up, or when `serverUrl` names this machine (a server
    // on the loopback address needs no link).
    [[nodiscard]] virtual bool networkAlive(const std::string& serverUrl) = 0;
    // Open an internet session with the system's proxy settings; false when none can
    // be opened.
    virtual bool openSession() = 0;
    // Request a URL through the session, afresh (no cache); true when the server
    // answered.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void closeSession() = 0;
    // Fetch `url` into the file `path`: stored, or the failure: the HTTP status when the
    // server answered with one that is not a success, otherwise the network error; a
    // file that cannot be written gives the system's error. The file is replaced only
    // when the whole answer arrived.
    virtual DownloadResult downloadToFile(const std::string& url, const std::string& path) = 0;

    // One exchange with the servers: the probe and the downloads of one command. A port
    // with an overall time limit gives it to the whole exchange: the time its requests
    // wait, added up, probe included (not the time a message box stays open between
    // them). A request outside an exchange has the limit to itself.
    virtual void beginExchange() {}
    virtual void endExchange() {}
    // The user cancelled the running exchange: its request fails at once as a network
    // error, and so does every later request of it; nothing is written.
    virtual void cancelExchange() {}
};

// Begins an exchange on `port` (when there is one) for the life of the scope.
class NetworkExchange {
public:
    explicit NetworkExchange(NetworkPort* port) : m_port(port) {
        if (m_port != nullptr) {
            m_port->beginExchange();
        }
    }
    ~NetworkExchange() {
        if (m_port != nullptr) {
            m_port->endExchange();
        }
    }
    NetworkExchange(const NetworkExchange&) = delete;
    NetworkExchange& operator=(const NetworkExchange&) = delete;

private:
    NetworkPort* m_port;
};

}  // namespace pelmora
