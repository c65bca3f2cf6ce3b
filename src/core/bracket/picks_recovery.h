#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/result.h"

namespace pelmora {

// Picks that have not been saved, as a recovery file keeps them.
struct UnsavedPicks {
    std::string poolPath;     // the pool folder of the bracket
    std::string bracketName;  // the bracket's name: its file less ".bkt"
    std::string savedAt;      // local time of the last pick, "YYYY-MM-DD HH:MM"
    BracketSlots slots;
};

// The recovery file's bytes: a header line, the time, the pool folder, the bracket name,
// the 127 slots and an end line, each "name=value" with control characters and "%"
// escaped (UTF-8, LF).
[[nodiscard]] std::string unsavedPicksBytes(const UnsavedPicks& picks);
// The picks of a recovery file; nothing when a line is missing, out of place or damaged.
[[nodiscard]] std::optional<UnsavedPicks> readUnsavedPicks(std::string_view bytes);

// The local time now as a recovery file gives it.
[[nodiscard]] std::string localTimeNow();

// A recovery file left behind by a run that ended without saving its picks (killed, or
// the power went).
struct LeftOverPicks {
    std::string path;
    std::optional<UnsavedPicks> picks;  // nothing when the file is damaged
};

// Where the unsaved picks of this run are kept so that a crash does not lose them: one
// file per run in a folder of the user's state directory, rewritten whole after every
// pick. A lock held for the life of the run tells the runs that are still going from
// those that ended: only the files of ended runs are offered as left over.
class PicksRecovery {
public:
    // The folder the program keeps its recovery files in: $XDG_STATE_HOME/pelmora, or
    // ~/.local/state/pelmora.
    [[nodiscard]] static std::string defaultDirectory();

    // Keeps this run's picks in `directory`, which is made when missing.
    explicit PicksRecovery(std::string directory);
    ~PicksRecovery();
    PicksRecovery(const PicksRecovery&) = delete;
    PicksRecovery& operator=(const PicksRecovery&) = delete;

    // Writes `picks` as this run's recovery file, replacing the last one atomically.
    std::error_code keep(const UnsavedPicks& picks);
    // Removes this run's recovery file, if there is one.
    void forget();
    // True while this run has a recovery file.
    [[nodiscard]] bool keeping() const { return m_keeping; }
    // True when this run's recovery file already holds the picks of `picks`' bracket and
    // pool (whatever its time).
    [[nodiscard]] bool keepsAlready(const UnsavedPicks& picks) const;
    [[nodiscard]] const std::string& ownPath() const { return m_ownPath; }

    // The files left over by ended runs, oldest first. Each is held for this run until
    // it is removed, set aside or released, so that no other run offers it meanwhile.
    [[nodiscard]] std::vector<LeftOverPicks> claimLeftOvers();
    // Removes a left-over file (its picks were restored or discarded).
    void removeLeftOver(const std::string& path);
    // Renames a left-over file that cannot be restored to the same name followed by
    // ".damaged", where it is offered no more; the new path, or the error.
    Result<std::string> setAside(const std::string& path);
    // Lets a left-over file go untouched: the next start offers it again.
    void releaseLeftOver(const std::string& path);

private:
    std::string m_directory;
    std::string m_ownPath;
    int m_ownLock = -1;
    bool m_keeping = false;
    UnsavedPicks m_kept;
    std::map<std::string, int> m_claimed;  // left-over file -> the lock held on it
};

}  // namespace pelmora
