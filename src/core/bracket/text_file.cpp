#include "core/bracket/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "core/bracket/cp1252.h"
#include "core/bracket/pool_files.h"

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

// The category of the one error of the program's own: a path that names something other
// than a regular file (a FIFO, a socket, a device).
class FileErrorCategory : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "pelmora file"; }
    [[nodiscard]] std::string message(int) const override { return "Not a regular file"; }
};

// Temporaries are named "." + target + kTempMarker (pool_files.h) + writer's process id +
// "-" + six random characters: hidden from the program's listings, and recognisable as
// stale once their writer is gone.

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Removes the stale temporaries of `dir` (ending in a separator, or empty for the
// working directory). Nothing here is reported: it is tidying.
void removeStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(d)) {
        if (entry->d_name[0] == '.' && isStaleTemporary(::dirfd(d), entry->d_name)) {
            stale.emplace_back(entry->d_name);
        }
    }
    for (const auto& name : stale) {
        ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

std::error_code writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// Random letters and digits over `text` from `from` on, drawn from `state` (a xorshift
// generator seeded from the system's random source): one seed serves the many temporaries
// of a writeFolderFilesAtomic, and a name that is taken all the same is drawn again.
void fillFromState(std::string& text, std::size_t from, std::uint64_t& state) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = from; i < text.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        text[i] = kChars[(state >> 32) % (sizeof kChars - 1)];
    }
}

std::uint64_t randomSeed() {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) < 0) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        seed = static_cast<std::uint64_t>(now.tv_nsec) ^
               (static_cast<std::uint64_t>(now.tv_sec) << 30);
    }
    return seed | 1;  // never 0, which xorshift keeps
}

// Random letters and digits over `text` from `from` on, as mkstemp would choose them.
void fillRandom(std::string& text, std::size_t from) {
    std::uint64_t state = randomSeed();
    fillFromState(text, from, state);
}

// A name for a temporary beside `base` in `dir` (empty: a name in the folder alone) by the
// process `pid`, its last six characters to be drawn.
std::string temporaryName(const std::string& dir, const std::string& base,
                          const std::string& pid = std::to_string(::getpid())) {
    return dir + "." + base + std::string(kTempMarker) + pid + "-XXXXXX";
}

// Writes `bytes` into a file that has no name until it is complete, then links it under
// a temporary name and renames that into place: a process killed while writing leaves
// nothing behind. Gives `unsupported` when the file system cannot make unnamed files.
std::error_code writeUnnamed(const std::string& dir, const std::string& base,
                             const std::string& path, std::string_view bytes, bool& unsupported) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask));
    if (fd.get() < 0) {
        const auto error = lastError();
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return error;
    }
    if (auto error = writeAll(fd.get(), bytes)) {
        return error;
    }
    if (::fsync(fd.get()) != 0) {
        return lastError();
    }
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd.get());
    for (int attempt = 0;; ++attempt) {
        std::string temp = temporaryName(dir, base);
        fillRandom(temp, temp.size() - 6);
        if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST && attempt < 100) {
                continue;
            }
            const auto error = lastError();
            // Without /proc the unnamed file cannot be given a name.
            unsupported = error == std::errc::no_such_file_or_directory &&
                          ::access("/proc/self/fd", F_OK) != 0;
            return error;
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            auto error = lastError();
            ::unlink(temp.c_str());
            return error;
        }
        return {};
    }
}

// The same with a named temporary from the start, for file systems without unnamed files.
std::error_code writeNamed(const std::string& dir, const std::string& base, const std::string& path,
                           std::string_view bytes) {
    std::string temp = temporaryName(dir, base);
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        return lastError();
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
    if (auto error = writeAll(fd.get(), bytes)) {
        ::unlink(temp.c_str());
        return error;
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

}  // namespace

// The earlier form of a temporary is "." + target + "." + six characters, for the
// files the program writes.
bool isStaleTemporary(int folderFd, const char* entry) {
    std::string_view name(entry);
    if (name.size() < 2 || name.front() != '.') {
        return false;
    }
    if (auto marker = name.find(kTempMarker); marker != std::string_view::npos && marker > 1) {
        std::string_view rest = name.substr(marker + kTempMarker.size());
        auto dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != 6) {
            return false;
        }
        long pid = 0;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9' || pid > 100000000) {
                return false;
            }
            pid = pid * 10 + (c - '0');
        }
        return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    if (name.size() < 9 || name[name.size() - 7] != '.' ||
        !std::all_of(name.end() - 6, name.end(), isAlnum)) {
        return false;
    }
    std::string_view target = name.substr(1, name.size() - 8);
    if (!endsWith(target, kBracketExtension) && !endsWith(target, ".htm") &&
        !endsWith(target, ".conf")) {
        return false;
    }
    struct stat st {};
    return ::fstatat(folderFd, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_mtime + 60 < std::time(nullptr);
}

std::error_code notRegularFileError() {
    static const FileErrorCategory category;
    return {1, category};
}

namespace {

// The bytes of the file open as `opened` (or the error of opening it, errno then) into
// `bytes`, as readFileBytes gives them.
std::error_code readOpened(int opened, std::string& bytes) {
    // On failure `bytes` is left empty. Until then its storage, and what it holds, are
    // kept, so that a caller reading many files into one string does not refill it.
    auto fail = [&bytes](std::error_code error) {
        bytes.clear();
        return error;
    };
    Fd fd(opened);
    if (fd.get() < 0) {
        if (errno == ENXIO) {
            return fail(notRegularFileError());  // a socket
        }
        return fail(lastError());
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return fail(lastError());
    }
    if (S_ISDIR(st.st_mode)) {
        return fail(std::make_error_code(std::errc::is_a_directory));
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(notRegularFileError());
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

// Files are opened for reading without waiting, so that a FIFO with no writer cannot
// hold the program up; only a regular file is read.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::error_code readFileBytes(const std::string& path, std::string& bytes) {
    return readOpened(::open(path.c_str(), kReadFlags), bytes);
}

OpenFolder::OpenFolder(const std::string& path)
    : m_fd(::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd < 0) {
        m_error = lastError();
    }
}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::error_code OpenFolder::readFileBytes(const std::string& name, std::string& bytes) const {
    if (m_fd < 0) {
        bytes.clear();
        return m_error;
    }
    return readOpened(::openat(m_fd, name.c_str(), kReadFlags), bytes);
}

std::error_code writeFileAtomic(const std::string& path, std::string_view bytes,
                                SaveOptions options) {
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
    if (options.removeStaleTemporaries) {
        removeStaleTemporaries(dir);
    }
    if (options.allowUnnamed) {
        bool unsupported = false;
        auto error = writeUnnamed(dir, base, path, bytes, unsupported);
        if (!unsupported) {
            return error;
        }
    }
    return writeNamed(dir, base, path, bytes);
}

namespace {

// Runs `work(first, end)` over [0, count) on two threads, the calling one among them,
// each taking one half; no thread outlives the call.
template <class Work>
void onTwoThreads(std::size_t count, const Work& work) {
    constexpr std::size_t kEnoughForTwo = 64;
    if (count < kEnoughForTwo) {
        work(std::size_t{0}, count);
        return;
    }
    const std::size_t half = count / 2;
    std::thread other([&work, half, count] { work(half, count); });
    work(std::size_t{0}, half);
    other.join();
}

}  // namespace

std::vector<std::error_code> writeFolderFilesAtomic(const std::string& folder,
                                                    const std::vector<FileToWrite>& files) {
    std::vector<std::error_code> errors(files.size());
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    removeStaleTemporaries(dir);
    // The names are looked up in the open folder, not from the root each time.
    Fd folderFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() < 0) {
        errors.assign(files.size(), lastError());
        return errors;
    }
    const int at = folderFd.get();
    const std::string pid = std::to_string(::getpid());
    // Every file's bytes into a temporary of its own, unflushed, on two threads.
    std::vector<std::string> temporaries(files.size());
    onTwoThreads(files.size(), [&](std::size_t first, std::size_t end) {
        std::uint64_t state = randomSeed();
        for (std::size_t i = first; i < end; ++i) {
            std::string temp = temporaryName({}, files[i].name, pid);
            // A fresh name, drawn again while taken; the mode is what the umask leaves.
            int opened = -1;
            for (int attempt = 0; attempt < 100; ++attempt) {
                fillFromState(temp, temp.size() - 6, state);
                opened = ::openat(at, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (opened >= 0 || errno != EEXIST) {
                    break;
                }
            }
            Fd fd(opened);
            if (fd.get() < 0) {
                errors[i] = lastError();
                continue;
            }
            if (auto error = writeAll(fd.get(), files[i].bytes)) {
                errors[i] = error;
            } else if (::close(fd.release()) != 0) {
                errors[i] = lastError();
            }
            if (errors[i]) {
                ::unlinkat(at, temp.c_str(), 0);
                continue;
            }
            temporaries[i] = std::move(temp);
        }
    });
    // One flush of the folder's file system for them all, before any takes a name.
    if (::syncfs(at) != 0) {
        const auto error = lastError();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!temporaries[i].empty()) {
                ::unlinkat(at, temporaries[i].c_str(), 0);
                errors[i] = error;
            }
        }
        return errors;
    }
    onTwoThreads(files.size(), [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (temporaries[i].empty()) {
                continue;
            }
            if (::renameat(at, temporaries[i].c_str(), at, files[i].name.c_str()) != 0) {
                errors[i] = lastError();
                ::unlinkat(at, temporaries[i].c_str(), 0);
            }
        }
    });
    ::fsync(at);
    return errors;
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
