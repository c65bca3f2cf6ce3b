#pragma once

#include <memory>
#include <string>

namespace pelmora::desktop {

class ChildProcess;

// A virtual X server of its own for one test, on a display number the server picks
// itself. It is stopped when the object goes away.
class XvfbServer {
public:
    // `screen` as Xvfb takes it: "<width>x<height>x<depth>".
    explicit XvfbServer(const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":<number>", or empty when the server did not come up.
    [[nodiscard]] const std::string& name() const { return m_name; }

private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_name;
};

}  // namespace pelmora::desktop
