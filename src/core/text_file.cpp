#include "core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/cp1252.h"

namespace pelmora {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

}  // namespace

std::error_code readFileBytes(const std::string& path, std::string& bytes) {
    // On failure `bytes` is left empty. Until then its storage, and what it holds, are
    // kept, so that a caller reading many files into one string does not refill it.
    auto fail = [&bytes](std::error_code error) {
        bytes.clear();
        return error;
    };
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return fail(lastError());
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return fail(lastError());
    }
    if (S_ISDIR(st.st_mode)) {
        return fail(std::make_error_code(std::errc::is_a_directory));
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxTextFileBytes) {
        return fail(std::make_error_code(std::errc::file_too_large));
    }
    // Read straight into `bytes`, sized from the file's length with one byte to spare,
    // so that one read takes the whole file; a file that grows meanwhile is still read
    // to its end, up to the limit.
    std::size_t size = 0;
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxTextFileBytes) {
                return fail(std::make_error_code(std::errc::file_too_large));
            }
            bytes.resize(std::min(2 * size, kMaxTextFileBytes + 1));
        }
        ssize_t n = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(lastError());
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    return {};
}

std::error_code writeFileAtomic(const std::string& path, std::string_view bytes) {
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    // A hidden name beside the target: directory listings of the program skip it.
    std::string temp = dir + "." + base + ".XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        return lastError();
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            auto error = lastError();
            ::unlink(temp.c_str());
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        auto error = lastError();
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        auto error = lastError();
        ::unlink(temp.c_str());
        return error;
    }
    return {};
}

std::string encodeLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += utf8ToCp1252(line);
        out += "\r\n";
    }
    return out;
}

std::string quoteIfNeeded(const std::string& name) {
    if (name.empty()) {
        return name;
    }
    const bool needs = name.find(',') != std::string::npos || name.front() == ' ' ||
                       name.front() == '\t' || name.front() == '"' || name.back() == ' ' ||
                       name.back() == '\t';
    return needs ? "\"" + name + "\"" : name;
}

std::string describe(const std::error_code& error) {
    return error.message();
}

}  // namespace pelmora
