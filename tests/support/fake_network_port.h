#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/bracket/text_file.h"
#include "flows/pool/network_port.h"

namespace pelmora::test {

// A network without a network: each URL gives a scripted answer, and every call is
// logged in order. A download that succeeds stores the scripted bytes as the real
// backend does; one that fails writes nothing.
class FakeNetworkPort : public NetworkPort {
public:
    struct Resource {
        DownloadResult result;  // a failure, or stored: the bytes are written
        std::string bytes;
    };

    bool alive = true;
    bool sessionOpens = true;
    bool probeAnswers = true;
    std::map<std::string, Resource> resources;  // by URL; a missing one gives 404
    std::vector<std::string> calls;
    // Runs at the start of every request, e.g. to see what the windows showed last.
    std::function<void(const std::string& url)> onRequest;

    bool networkAlive(const std::string& serverUrl) override {
        calls.push_back("alive " + serverUrl);
        return alive;
    }
    bool openSession() override {
        calls.push_back("session");
        return sessionOpens;
    }
    bool openUrl(const std::string& url) override {
        calls.push_back("open " + url);
        if (onRequest) {
            onRequest(url);
        }
        return probeAnswers;
    }
    void closeSession() override { calls.push_back("close"); }
    // A cancelled exchange fails its requests from then on, as the real port's
    // QNetworkReply::OperationCanceledError (5); the next exchange runs again.
    static constexpr int kCancelledError = 5;
    bool cancelled = false;
    void cancelExchange() override {
        calls.push_back("cancel");
        cancelled = true;
    }
    DownloadResult downloadToFile(const std::string& url, const std::string& path) override {
        calls.push_back("download " + url + " -> " + path);
        if (onRequest) {
            onRequest(url);
        }
        if (cancelled) {
            cancelled = false;
            return DownloadResult::networkError(kCancelledError);
        }
        auto it = resources.find(url);
        if (it == resources.end()) {
            return DownloadResult::httpStatus(404);
        }
        if (!it->second.result.isStored()) {
            return it->second.result;
        }
        if (const auto error = writeFileAtomic(path, it->second.bytes)) {
            return DownloadResult::systemError(error.value());
        }
        return DownloadResult::stored();
    }
};

}  // namespace pelmora::test
