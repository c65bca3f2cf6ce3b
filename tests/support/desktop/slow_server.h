#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace pelmora::desktop {

// A small HTTP server on 127.0.0.1 in a thread of its own, for a program running as a
// child process: each path answers with status 200 and its body, or (`stall`) with
// headers that announce more than the body, the body, and then nothing while the
// connection stays open. Unknown paths get 404.
class SlowServer {
public:
    struct Route {
        std::string path;
        std::string body;
        bool stall = false;
    };

    explicit SlowServer(std::vector<Route> routes);
    ~SlowServer();
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;

    [[nodiscard]] bool listening() const { return m_listen >= 0; }
    // "http://127.0.0.1:<port>".
    [[nodiscard]] std::string baseUrl() const;
    // How many requests were answered with a stall so far.
    [[nodiscard]] int stalledRequests() const { return m_stalled.load(); }

private:
    void serve();
    void answer(int connection);

    std::vector<Route> m_routes;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::vector<int> m_open;
    std::atomic<int> m_stalled{0};
    std::thread m_thread;
};

}  // namespace pelmora::desktop
