#pragma once

#include <string>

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
    // Fetch `url` into the file `path`. 0 on success, otherwise a failure code: the
    // HTTP status when the server answered with one that is not a success, otherwise
    // the network error number; a file that cannot be written gives the system's
    // error number, negated. The file is replaced only when the whole answer arrived.
    virtual int downloadToFile(const std::string& url, const std::string& path) = 0;
};

}  // namespace pelmora
