#include "flows/scoring/standings_flow.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/app_state.h"
#include "flows/program/file_input_error.h"
#include "flows/scoring/options_flow.h"
#include "flows/scoring/score_all.h"

namespace pelmora {

namespace {

// The points as the Options dialog loads them from the pool's settings file; a pool
// without one keeps the defaults.
Outcome<PointValues> readPoints(const std::string& dir) {
    const auto texts = options_dialog::readPoolPoints(dir + kSettingsFile, kDefaultPoints);
    if (!texts) {
        return texts.error();
    }
    const auto points = scoringPoints(*texts);
    if (!points) {
        return ShownError{standingsErrorMessage(points.error()), dir + kSettingsFile,
                          options_dialog::pointsProblem(*texts, points.error())};
    }
    return points->values;
}

// How one player file was read.
struct ReadOutcome {
    std::error_code error;  // the file could not be read
    int fieldsRead = 0;     // fewer than kSlotCount: the file ended early
};

// Reads the player files of a pool into its players, each file into the player at its
// own place, on several threads: each takes the next few files in list order. Once a
// file cannot be read, no file after it is started, as the loading stops there.
class PlayerFileReader {
public:
    PlayerFileReader(const std::string& dir, const std::vector<std::string>& fileNames,
                     PoolPicks& pool)
        : m_folder(dir), m_fileNames(fileNames), m_pool(pool), m_read(fileNames.size()) {
        m_pool.players.resize(fileNames.size());
    }

    // Reads every file on `threads` threads, the calling one among them, and returns once
    // the others have ended; something thrown on any thread is thrown again here.
    void run(int threads) {
        const std::size_t count = m_fileNames.size();
        const auto workers = static_cast<std::size_t>(std::max(threads, 1));
        // Small turns keep the threads busy to the end; up to 64 files a turn keep the
        // turns themselves cheap in a large pool.
        m_turn = std::clamp<std::size_t>(count / (workers * 8), 1, 64);
        std::vector<std::thread> helpers;
        for (std::size_t i = 1; i < workers && i < count; ++i) {
            try {
                helpers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // the threads started, the calling one among them, read them all
            }
        }
        work();
        for (std::thread& helper : helpers) {
            helper.join();
        }
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

    // How each file was read, in the order of the names given. A file after the first one
    // that could not be read may not have been looked at.
    [[nodiscard]] const std::vector<ReadOutcome>& read() const { return m_read; }

private:
    // What one thread reuses from file to file.
    struct Scratch {
        BracketViews picks;
        BracketSlots converted;
        std::string bytes;
    };

    void work() {
        try {
            Scratch scratch;
            const std::size_t count = m_fileNames.size();
            for (;;) {
                const std::size_t first = m_next.fetch_add(m_turn, std::memory_order_relaxed);
                if (first >= count) {
                    return;
                }
                for (std::size_t i = first; i < std::min(first + m_turn, count); ++i) {
                    if (i > m_stopAt.load(std::memory_order_relaxed)) {
                        return;
                    }
                    readFile(i, scratch);
                }
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_failureMutex);
            if (!m_failure) {
                m_failure = std::current_exception();
            }
            stopAfter(0);
        }
    }

    void readFile(std::size_t index, Scratch& scratch) {
        ReadOutcome& out = m_read[index];
        const std::string& fileName = m_fileNames[index];
        const auto read =
            readFieldViews(m_folder, fileName, scratch.picks, scratch.converted, scratch.bytes);
        if (!read) {
            out.error = read.error();
            stopAfter(index);
            return;
        }
        out.fieldsRead = *read;
        if (*read < kSlotCount) {
            return;
        }
        PlayerPicks& player = m_pool.players[index];
        // A name that is not UTF-8 is read as the files are: Windows-1252.
        player.name = utf8OrCp1252(bracketNameOf(fileName));
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            player.teams[s - kFirstRoundSlots] =
                m_pool.teams.pickTeam(s, scratch.picks[s], &m_tableMutex);
        }
    }

    // No file after `index` is started from now on.
    void stopAfter(std::size_t index) {
        std::size_t stop = m_stopAt.load(std::memory_order_relaxed);
        while (index < stop &&
               !m_stopAt.compare_exchange_weak(stop, index, std::memory_order_relaxed)) {
        }
    }

    OpenFolder m_folder;
    const std::vector<std::string>& m_fileNames;
    PoolPicks& m_pool;
    std::vector<ReadOutcome> m_read;
    std::size_t m_turn = 1;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_stopAt{std::numeric_limits<std::size_t>::max()};
    std::mutex m_tableMutex;  // guards the names the table adds
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;
};

}  // namespace

Outcome<StandingsPool> loadStandingsPool(Prompter& prompter, const std::string& poolDir,
                                         int threads) {
    if (const auto error = directoryError(poolDir)) {
        return systemFailure(kScoreAllLoadError + describe(error), poolDir, error);
    }
    const std::string dir = poolDir + kSepStr;
    StandingsPool pool;
    const auto points = readPoints(dir);
    if (!points) {
        return points.error();
    }
    pool.points = *points;

    const std::string resultsPath = dir + kResultsFile;
    const auto resultsRead = readFields(resultsPath, pool.results);
    if (!resultsRead) {
        ShownError shown = systemFailure(standingsErrorMessage(resultsRead.error()), resultsPath,
                                         resultsRead.error());
        if (resultsRead.error() == std::errc::no_such_file_or_directory) {
            shown.path = poolDir;
            shown.problem = kNotAPool;
        }
        return shown;
    }
    if (*resultsRead < kSlotCount) {
        return shortBracketFile("ScoreAllEOF", resultsPath, *resultsRead);
    }

    auto files = listFiles(poolDir);
    if (!files) {
        return systemFailure(standingsErrorMessage(files.error()), poolDir, files.error());
    }
    std::vector<std::string> playerFiles;
    for (std::string& fileName : *files) {
        if (isPlayerBracketFile(fileName)) {
            playerFiles.push_back(std::move(fileName));
        }
    }
    pool.picks = PoolPicks(pool.results);
    PlayerFileReader reader(poolDir, playerFiles, pool.picks);
    reader.run(threads);
    // In the order of the files, as when they are read one by one.
    std::vector<PlayerPicks>& players = pool.picks.players;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < playerFiles.size(); ++i) {
        const ReadOutcome& read = reader.read()[i];
        if (read.error) {
            return systemFailure(standingsErrorMessage(read.error), dir + playerFiles[i],
                                 read.error);
        }
        if (read.fieldsRead < kSlotCount) {
            // As in the season report: reported, left out, and the loading goes on.
            prompter.report(
                leftOutBracketFile("Score_Click", dir + playerFiles[i], read.fieldsRead),
                Gravity::Warning);
            continue;
        }
        if (kept != i) {
            players[kept] = std::move(players[i]);
        }
        ++kept;
    }
    players.resize(kept);
    return pool;
}

std::string standingsErrorMessage(const std::error_code& error) {
    return kScoreAllRunError + describe(error);
}

}  // namespace pelmora
