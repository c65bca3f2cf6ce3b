#pragma once

#include <string>

namespace pelmora {

// The network calls behind the downloads. The Qt Network backend makes real
// HTTP requests; tests use a real local server or a fake.
class NetworkPort {
public:
    virtual ~NetworkPort() = default;
    // True when a network link is up.
    [[nodiscard]] virtual bool networkAlive() = 0;
    // Open an internet session; false when none can be opened.
    virtual bool openSession() = 0;
    // Request a URL afresh (no cache); true when it could be opened.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void closeSession() = 0;
    // Fetch `url` into the file `path`. 0 on success, otherwise a failure code.
    // The file is replaced only when the whole answer arrived.
    virtual int downloadToFile(const std::string& url, const std::string& path) = 0;
};

}  // namespace pelmora
