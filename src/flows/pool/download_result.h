#pragma once

namespace pelmora {

// How a download ended: stored, or the kind of failure with its code. The kinds keep
// apart numbers that coincide, such as the HTTP status 301 and the network error 301.
struct DownloadResult {
    enum class Kind {
        Stored,        // the whole answer is in the file; code 0
        HttpStatus,    // the server answered with a status that is not a success: the status
        NetworkError,  // no usable answer: the network backend's error number
        SystemError,   // the file could not be written: the system's error number (errno)
    };

    Kind kind = Kind::Stored;
    int code = 0;

    [[nodiscard]] static constexpr DownloadResult stored() { return {}; }
    [[nodiscard]] static constexpr DownloadResult httpStatus(int status) {
        return {Kind::HttpStatus, status};
    }
    [[nodiscard]] static constexpr DownloadResult networkError(int error) {
        return {Kind::NetworkError, error};
    }
    [[nodiscard]] static constexpr DownloadResult systemError(int error) {
        return {Kind::SystemError, error};
    }

    [[nodiscard]] constexpr bool isStored() const { return kind == Kind::Stored; }

    // The number the failure message shows after its text: the HTTP status or the network
    // error as it is, the system's error number negated; 0 when stored.
    [[nodiscard]] constexpr int shownNumber() const {
        return kind == Kind::SystemError ? -code : code;
    }

    friend constexpr bool operator==(const DownloadResult&, const DownloadResult&) = default;
};

}  // namespace pelmora
