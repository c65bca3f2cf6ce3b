/*
 * Keeps a recovery copy of a run's unsaved picks in a state directory. The file is text: a header
 * line, then name=value lines with percent-escaped values, then "end". Each run names its files
 * from its process number and start time, and holds a flock on its own .lock file. claimLeftOvers
 * looks for other runs' recovery files and locks them without waiting, so files of a run still
 * going, or already claimed by another start, are skipped. Claimed locks stay in m_claimed until
 * removeLeftOver, setAside or the destructor closes them.
 */
#include "core/bracket/picks_recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"

namespace pelmora {

namespace {

// The reader requires this exact first line, so a file with any other header is rejected.
constexpr std::string_view kHeader = "pelmora unsaved picks 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kLockExtension = ".lock";

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The lock file that belongs to a recovery file: its name with ".lock" for ".recovery".
std::string lockPathOf(const std::string& recoveryPath) {
    // Cuts off as many trailing characters as kRecoveryExtension has, so the path must end with
    // that extension.
    return recoveryPath.substr(0, recoveryPath.size() - kRecoveryExtension.size()) +
           std::string(kLockExtension);
}

// Opens (making it when missing) and locks the lock file at `path` without waiting; the
// descriptor, or -1 when another run holds the lock or it cannot be had.
int lockWithoutWaiting(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link at the lock path. O_CLOEXEC keeps child processes from
    // inheriting the descriptor. Mode 0600 applies only when the file is created.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    // LOCK_NB makes flock fail at once instead of waiting. The lock lasts as long as this
    // descriptor stays open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void appendLine(std::string& out, std::string_view name, std::string_view value) {
    out.append(name);
    out += '=';
    // The reader splits the file at '\n', so an escaped value must contain no line feed.
    out += percentEscape(value);
    out += '\n';
}

// Reads the next line of `bytes` from `pos`, which must be "name=..."; its value.
std::optional<std::string> valueLine(std::string_view bytes, std::size_t& pos,
                                     std::string_view name) {
    // pos moves past the line even when the line does not match, but every caller gives up on a
    // mismatch.
    const std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    // "name=" with an empty value passes this test; only a line no longer than the name, a
    // different name, or a missing '=' is rejected.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != '=') {
        return std::nullopt;
    }
    return percentUnescape(line.substr(name.size() + 1));
}

bool plainLine(std::string_view bytes, std::size_t& pos, std::string_view expected) {
    const std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos || bytes.substr(pos, end - pos) != expected) {
        return false;
    }
    pos = end + 1;
    return true;
}

}  // namespace

// Writes the header, time, pool and bracket lines, then one slot line for each of the 127 slots,
// then "end", each line ending in LF.
std::string unsavedPicksBytes(const UnsavedPicks& picks) {
    std::string out;
    out.append(kHeader);
    out += '\n';
    appendLine(out, "time", picks.savedAt);
    appendLine(out, "pool", picks.poolPath);
    appendLine(out, "bracket", picks.bracketName);
    for (const std::string& team : picks.slots) {
        appendLine(out, "slot", team);
    }
    out.append(kEnd);
    out += '\n';
    return out;
}

std::optional<UnsavedPicks> readUnsavedPicks(std::string_view bytes) {
    std::size_t pos = 0;
    if (!plainLine(bytes, pos, kHeader)) {
        return std::nullopt;
    }
    UnsavedPicks picks;
    // The three reads advance pos in turn. If one fails, the later ones read misplaced lines, but
    // the combined check below rejects the file anyway.
    auto time = valueLine(bytes, pos, "time");
    auto pool = valueLine(bytes, pos, "pool");
    auto bracket = valueLine(bytes, pos, "bracket");
    // An empty time is accepted; an empty pool or bracket name is not.
    if (!time || !pool || !bracket || pool->empty() || bracket->empty()) {
        return std::nullopt;
    }
    picks.savedAt = std::move(*time);
    picks.poolPath = std::move(*pool);
    picks.bracketName = std::move(*bracket);
    for (std::string& team : picks.slots) {
        // A slot may be empty: "slot=" is a whole line.
        const std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // On a line shorter than five bytes, substr yields fewer bytes, so the comparison fails
        // and the file is rejected.
        if (line.substr(0, 5) != "slot=") {
            return std::nullopt;
        }
        auto value = percentUnescape(line.substr(5));
        if (!value) {
            return std::nullopt;
        }
        team = std::move(*value);
    }
    // Nothing may follow "end\n", so a file that is cut short, or has bytes after it, is rejected
    // as a whole.
    if (!plainLine(bytes, pos, kEnd) || pos != bytes.size()) {
        return std::nullopt;
    }
    return picks;
}

// Local time to the minute, as "YYYY-MM-DD HH:MM"; 32 bytes hold it with room to spare.
std::string localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string PicksRecovery::defaultDirectory() {
    // Following the XDG base directory rule, the variable is used only when it holds an absolute
    // path; otherwise the directory is ~/.local/state/pelmora.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + kSepStr + "pelmora";
    }
    return homeDirectory() + kSepStr + ".local" + kSepStr + "state" + kSepStr + "pelmora";
}

PicksRecovery::PicksRecovery(std::string directory) : m_directory(std::move(directory)) {
    std::error_code ignored;
    // A failure here is ignored; it shows up later when the lock or the write fails.
    std::filesystem::create_directories(m_directory, ignored);
    // The process number and the start time name this run's files: no earlier run's.
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem =
        m_directory + kSepStr + "picks-" + std::to_string(::getpid()) + "-" +
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(started).count());
    m_ownPath = stem + std::string(kRecoveryExtension);
    // When the lock cannot be had, m_ownLock stays -1 and keep refuses to write.
    m_ownLock = lockWithoutWaiting(stem + std::string(kLockExtension));
}

// Closing the claimed descriptors releases their locks but leaves their files for a later run. The
// own recovery file is never deleted here, so kept picks survive for the next start.
PicksRecovery::~PicksRecovery() {
    for (const auto& [path, fd] : m_claimed) {
        ::close(fd);
    }
    if (m_ownLock >= 0) {
        // Without a recovery file the lock file has nothing left to guard.
        if (!m_keeping) {
            ::unlink(lockPathOf(m_ownPath).c_str());
        }
        ::close(m_ownLock);
    }
}

std::error_code PicksRecovery::keep(const UnsavedPicks& picks) {
    if (m_ownLock < 0) {
        return std::make_error_code(std::errc::no_lock_available);
    }
    const std::error_code error =
        writeFileAtomic(m_ownPath, unsavedPicksBytes(picks), {.removeStaleTemporaries = false});
    if (!error) {
        m_keeping = true;
        m_kept = picks;
    }
    return error;
}

// savedAt is left out of the comparison, so picks that differ only in their time count as already
// kept.
bool PicksRecovery::keepsAlready(const UnsavedPicks& picks) const {
    return m_keeping && m_kept.poolPath == picks.poolPath &&
           m_kept.bracketName == picks.bracketName && m_kept.slots == picks.slots;
}

// The lock file and the lock stay, so a later keep can write under the same names.
void PicksRecovery::forget() {
    if (m_keeping) {
        ::unlink(m_ownPath.c_str());
        m_keeping = false;
    }
}

// Skips hidden names, names without the recovery extension, this run's own file and files already
// claimed. lstat does not follow links, and the modification time orders the results.
std::vector<LeftOverPicks> PicksRecovery::claimLeftOvers() {
    struct Found {
        std::string path;
        std::int64_t modified;
    };
    std::vector<Found> found;
    if (DIR* dir = ::opendir(m_directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            const std::string path = m_directory + kSepStr + name;
            if (name[0] == '.' || !endsWith(name, kRecoveryExtension) || path == m_ownPath ||
                m_claimed.count(path) != 0) {
                continue;
            }
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) {
                continue;
            }
            found.push_back({path, static_cast<std::int64_t>(st.st_mtime)});
        }
        ::closedir(dir);
    }
    // Oldest first; equal times fall back to the path, so the order is the same on each run.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
    });

    std::vector<LeftOverPicks> leftOvers;
    for (const Found& f : found) {
        // Whether or not the file can be read, the lock is kept in m_claimed, so no other run
        // takes this file while it is being handled.
        const int lock = lockWithoutWaiting(lockPathOf(f.path));
        if (lock < 0) {
            continue;  // its run is still going, or another start has taken it
        }
        m_claimed[f.path] = lock;
        LeftOverPicks left{f.path, std::nullopt};
        std::string bytes;
        // picks stays empty both when the file cannot be read and when it does not parse.
        if (!readFileBytes(f.path, bytes)) {
            left.picks = readUnsavedPicks(bytes);
        }
        leftOvers.push_back(std::move(left));
    }
    return leftOvers;
}

// Deletes both files first, then closes the lock descriptor.
void PicksRecovery::removeLeftOver(const std::string& path) {
    ::unlink(path.c_str());
    ::unlink(lockPathOf(path).c_str());
    releaseLeftOver(path);
}

// The new name ends in ".damaged", so later scans no longer match the recovery extension. If the
// rename fails, the lock is still released, and the file can be claimed again by a later scan.
Result<std::string> PicksRecovery::setAside(const std::string& path) {
    std::string newPath = path + ".damaged";
    const bool renamed = ::rename(path.c_str(), newPath.c_str()) == 0;
    const std::error_code error(renamed ? 0 : errno, std::generic_category());
    if (renamed) {
        ::unlink(lockPathOf(path).c_str());
    }
    releaseLeftOver(path);
    if (!renamed) {
        return error;
    }
    return newPath;
}

// Closing the descriptor drops its flock. A path that was never claimed changes nothing.
void PicksRecovery::releaseLeftOver(const std::string& path) {
    if (auto it = m_claimed.find(path); it != m_claimed.end()) {
        ::close(it->second);
        m_claimed.erase(it);
    }
}

}  // namespace pelmora
