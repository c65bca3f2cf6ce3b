#include "flows/scoring/season_run.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/file_input_error.h"
#include "flows/scoring/options_flow.h"

namespace pelmora {

namespace {

// `text` appended to `out` with "&", "<" and ">" written as HTML entities.
void appendEscapedHtml(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // where the text not yet appended begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
        if (entity != nullptr) {
            out.append(text.substr(plain, i - plain));
            out += entity;
            plain = i + 1;
        }
    }
    out.append(text.substr(plain));
}

// The signed form of `n` appended to `out`, as signedForm gives it.
void appendSignedForm(std::string& out, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (n >= 0) {
        out += ' ';
    }
    out.append(digits, end);
}

// One player's file as a worker read and scored it.
struct ScoredFile {
    std::error_code error;  // the file could not be read, or its total left the range
    int fieldsRead = 0;     // fewer than kSlotCount: the file ended early
    std::string listLine;   // its line of the list
    // Its four lines of the page and its line of the page's summary, in Windows-1252,
    // then the list line as the list is sorted by: foldCase of it. One string holds
    // them, so that a file costs few allocations.
    std::string texts;
    std::size_t summaryAt = 0;  // where in `texts` the summary line begins
    std::size_t keyAt = 0;      // where the key begins

    [[nodiscard]] std::string_view detail() const {
        return std::string_view(texts).substr(0, summaryAt);
    }
    [[nodiscard]] std::string_view summaryLine() const {
        return std::string_view(texts).substr(summaryAt, keyAt - summaryAt);
    }
    [[nodiscard]] std::string_view listKey() const { return std::string_view(texts).substr(keyAt); }
};

// Reads and scores the player files of one run. Each thread takes the next few files
// in list order, and each file's outcome has a place of its own, written by the one
// thread that read the file and looked at only after every thread has ended, so no
// lock guards them. Once a file fails, no file after it is started: the run stops there.
class SeasonScorer {
public:
    SeasonScorer(const std::string& dir, const std::vector<std::string>& bracketNames,
                 const BracketSlots& results, const PointValues& points)
        : m_folder(dir),
          m_names(bracketNames),
          m_results(results),
          m_points(points),
          m_scored(bracketNames.size()) {}

    ~SeasonScorer() { abandon(); }
    SeasonScorer(const SeasonScorer&) = delete;
    SeasonScorer& operator=(const SeasonScorer&) = delete;

    // Reads and scores the files on `threads` threads, the calling one among them, and
    // returns once every other thread has ended.
    void run(int threads) {
        start(threads);
        finish();
    }

    // Starts the threads beyond the calling one (`threads` - 1 of them) on the files.
    // Where no thread can be started, the calling thread does their share in finish().
    void start(int threads) {
        const std::size_t count = m_names.size();
        const auto workers = static_cast<std::size_t>(std::max(threads, 1));
        // Small turns keep both threads busy to the end; 64 files a turn keeps the
        // turns themselves cheap in a large pool.
        m_turn = std::clamp<std::size_t>(count / (workers * 8), 1, 64);
        m_helpers.reserve(workers - 1);
        for (std::size_t i = 1; i < workers && i < count; ++i) {
            try {
                m_helpers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    // The calling thread takes its share of the files until none is left, then waits
    // for the other threads. Something thrown on any thread is thrown again here.
    void finish() {
        work();
        joinHelpers();
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        // Each thread sorted the files it scored; one merge puts them all in order.
        m_listOrder.clear();
        for (const auto& run : m_runs) {
            const std::size_t middle = m_listOrder.size();
            m_listOrder.insert(m_listOrder.end(), run.begin(), run.end());
            std::inplace_merge(m_listOrder.begin(), m_listOrder.begin() + middle,
                               m_listOrder.end());
        }
        m_runs.clear();
    }

    // No further file is started; returns once the other threads have ended.
    void abandon() {
        stopAfter(0);
        m_next.store(m_names.size(), std::memory_order_relaxed);
        joinHelpers();
    }

    // The outcome of each file, in the order of the names given. A file after the
    // first one that failed may not have been looked at.
    [[nodiscard]] std::vector<ScoredFile>& scored() { return m_scored; }

    // After finish(): the files that were scored whole, by their list keys and, where
    // two keys are the same, in the order of the names given; so in the order in which
    // sorting the list lines without regard to case puts them, when no file failed.
    [[nodiscard]] std::vector<std::size_t> listOrder() const {
        std::vector<std::size_t> order;
        order.reserve(m_listOrder.size());
        for (const auto& entry : m_listOrder) {
            order.push_back(entry.second);
        }
        return order;
    }

private:
    // What one thread reuses from file to file.
    struct Scratch {
        BracketViews picks;
        BracketSlots converted;
        std::string bytes;
        std::string fileName;
        std::string text;
    };

    void joinHelpers() {
        for (std::thread& t : m_helpers) {
            t.join();
        }
        m_helpers.clear();
    }

    // A file of the list: its key, then its place among the names given.
    using ListEntry = std::pair<std::string_view, std::size_t>;

    void work() {
        try {
            Scratch scratch;
            std::vector<ListEntry> mine;  // the files this thread scored whole
            scoreFiles(scratch, mine);
            // Sorted here, on each thread, the entries leave finish() only a merge.
            std::sort(mine.begin(), mine.end());
            const std::lock_guard<std::mutex> lock(m_failureMutex);
            m_runs.push_back(std::move(mine));
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_failureMutex);
            if (!m_failure) {
                m_failure = std::current_exception();
            }
            stopAfter(0);
        }
    }

    // Takes turns of files until none is left or the run stops.
    void scoreFiles(Scratch& scratch, std::vector<ListEntry>& scoredWhole) {
        const std::size_t count = m_names.size();
        for (;;) {
            const std::size_t first = m_next.fetch_add(m_turn, std::memory_order_relaxed);
            if (first >= count) {
                return;
            }
            const std::size_t last = std::min(first + m_turn, count);
            for (std::size_t i = first; i < last; ++i) {
                if (i > m_stopAt.load(std::memory_order_relaxed)) {
                    return;
                }
                scoreFile(i, scratch);
                const ScoredFile& file = m_scored[i];
                if (!file.error && file.fieldsRead == kSlotCount) {
                    scoredWhole.emplace_back(file.listKey(), i);
                }
            }
        }
    }

    // No file after `index` is started from now on.
    void stopAfter(std::size_t index) {
        std::size_t stop = m_stopAt.load(std::memory_order_relaxed);
        while (index < stop &&
               !m_stopAt.compare_exchange_weak(stop, index, std::memory_order_relaxed)) {
        }
    }

    void scoreFile(std::size_t index, Scratch& scratch) {
        ScoredFile& out = m_scored[index];
        const std::string& name = m_names[index];
        scratch.fileName.assign(name).append(kBracketExtension);
        const auto read = readFieldViews(m_folder, scratch.fileName, scratch.picks,
                                         scratch.converted, scratch.bytes);
        out.fieldsRead = read ? *read : 0;
        if (!read) {
            out.error = read.error();
            stopAfter(index);
            return;
        }
        if (*read < kSlotCount) {
            return;
        }
        const ScoreResult score = scoreBracket(scratch.picks, m_results, m_points);
        if (score.error) {
            out.error = score.error;
            stopAfter(index);
            return;
        }
        out.listLine = scoreListLine(score.total, name);
        std::string& text = scratch.text;
        text.clear();
        text += "<b>";
        appendEscapedHtml(text, name);
        text += ":</b><br>\r\nNumber correct:";
        appendSignedForm(text, score.correct);
        text += "<br>\r\nTotal Points:";
        appendSignedForm(text, score.total);
        text += "<br>\r\n";
        const std::string_view champion = scratch.picks[kChampionSlot];
        if (champion.empty()) {
            text += "Did not pick a team to win.<p>\r\n";
        } else {
            text += "Picked <i>";
            appendEscapedHtml(text, champion);
            text += "</i> to win.<p>\r\n";
        }
        // Each block, as each summary line, follows a line end, so converting them one
        // by one gives the bytes of converting the page at once.
        const std::size_t summaryStart = text.size();
        appendEscapedHtml(text, out.listLine);
        text += "<br>\r\n";
        out.texts.reserve(text.size() + out.listLine.size());
        appendUtf8AsCp1252(out.texts, std::string_view(text).substr(0, summaryStart));
        out.summaryAt = out.texts.size();
        appendUtf8AsCp1252(out.texts, std::string_view(text).substr(summaryStart));
        out.keyAt = out.texts.size();
        appendFoldedCase(out.texts, out.listLine);
    }

    OpenFolder m_folder;
    const std::vector<std::string>& m_names;
    const BracketSlots& m_results;
    const PointValues& m_points;
    std::vector<ScoredFile> m_scored;
    std::size_t m_turn = 1;
    std::vector<std::thread> m_helpers;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_stopAt{std::numeric_limits<std::size_t>::max()};
    std::mutex m_failureMutex;  // guards m_failure and m_runs
    std::exception_ptr m_failure;
    std::vector<std::vector<ListEntry>> m_runs;  // each thread's files, sorted
    std::vector<ListEntry> m_listOrder;
};

// The run as it goes: what it has to tell and its list so far.
class SeasonRun {
public:
    SeasonRun(const SeasonRequest& request, const SeasonMessages& tell)
        : m_request(request), m_tell(tell), m_dir(request.poolDir + kSepStr) {}

    SeasonReport run() {
        if (!readPoints() || !readResults()) {
            return std::move(m_report);
        }
        SeasonScorer* scorer = scoreFiles();
        if (scorer == nullptr) {
            return std::move(m_report);
        }
        std::string page;
        if (!collect(*scorer, page)) {
            return std::move(m_report);
        }
        finishPage(*scorer, page);
        if (auto error = writeFileAtomic(m_dir + kSeasonReportPage, page,
                                         {.removeStaleTemporaries = false})) {
            fail(error, m_dir + kSeasonReportPage);
            return std::move(m_report);
        }
        m_report.pageWritten = true;
        return std::move(m_report);
    }

private:
    // A message shows over the list as it stands: the list so far once the run has begun
    // one, unless `listSoFar` says otherwise.
    void tell(ShownError error, Gravity gravity,
              std::optional<std::vector<std::string>> listSoFar = {}) {
        if (!listSoFar) {
            listSoFar = m_report.list;
        }
        m_tell({std::move(error), gravity, std::move(listSoFar)});
    }
    // A failure on the file or folder `path`, which the command line names.
    void fail(const std::error_code& error, const std::string& path,
              std::optional<std::string> problem = {}) {
        ShownError shown = systemFailure(kScoreAllRunError + describe(error), path, error);
        if (problem) {
            shown.problem = std::move(*problem);
        }
        tell(std::move(shown), Gravity::Failure);
    }

    // The points and the most a bracket can score with them; the list is begun afresh
    // once they are known to be good.
    bool readPoints() {
        const auto points = scoringPoints(m_request.points);
        if (!points) {
            fail(points.error(), m_dir + kSettingsFile,
                 options_dialog::pointsProblem(m_request.points, points.error()));
            return false;
        }
        m_points = points->values;
        m_available = points->available;
        m_report.list.emplace();
        return true;
    }

    bool readResults() {
        const auto read = readFields(m_dir + kResultsFile, m_results);
        if (!read && read.error() == std::errc::no_such_file_or_directory) {
            fail(read.error(), m_request.poolDir, kNotAPool);
            return false;
        }
        if (!read) {
            fail(read.error(), m_dir + kResultsFile);
            return false;
        }
        if (*read < kSlotCount) {
            tell(shortBracketFile("ScoreAllEOF", m_dir + kResultsFile, *read), Gravity::Failure);
            return false;
        }
        return true;
    }

    // Lists the pool and reads and scores its player files. With more than one thread,
    // the files of the last listing are read and scored while the pool is listed
    // afresh; what they give is used when the listing has not changed, which is the
    // rule when a run is repeated. Null when the pool could not be listed.
    SeasonScorer* scoreFiles() {
        const int threads = m_request.threads;
        const std::vector<std::string> listedBefore =
            threads > 1 ? playerBracketNames(m_request.lastListing) : std::vector<std::string>();
        if (!listedBefore.empty()) {
            m_early.emplace(m_dir, listedBefore, m_results, m_points);
            m_early->start(threads);
        }
        // The pool is read once here, so the page's save need not look through it for
        // temporaries left by killed saves again.
        auto listed = listFilesRemovingStaleTemporaries(m_request.poolDir);
        if (!listed) {
            m_report.files.emplace();
            if (m_early) {
                m_early->abandon();
            }
            fail(listed.error(), m_request.poolDir);
            return nullptr;
        }
        std::vector<std::string>& files = m_report.files.emplace(std::move(*listed));
        m_playerNames = playerBracketNames(files);
        if (m_early && listedBefore == m_playerNames) {
            m_early->finish();
            return &*m_early;
        }
        if (m_early) {
            m_early->abandon();
        }
        m_fresh.emplace(m_dir, m_playerNames, m_results, m_points);
        m_fresh->run(threads);
        return &*m_fresh;
    }

    // The page's heading, in Windows-1252; its lines end in CR LF.
    std::string pageHeading(std::size_t reserve) const {
        const std::string season = escapeHtml(m_request.seasonName);
        std::string text;  // UTF-8 lines, converted in one piece
        auto line = [&text](std::initializer_list<std::string_view> parts) {
            for (std::string_view part : parts) {
                text += part;
            }
            text += "\r\n";
        };
        line({"<html><head><title>Scores for ", season, "</title></head><body>"});
        line({"<br>Points Available: ", signedForm(m_available), "<br>"});
        line({"<br><b><u>Detail for each Bracket in ", season, "</b></u><p>"});
        std::string page = utf8ToCp1252(text);
        page.reserve(page.size() + reserve);
        return page;
    }

    // Goes through the scored files in the order of the file list, as a run on one
    // thread would: each bracket's block joins the page, and the messages come with the
    // list as it stood. False when a file failed: the run stops there.
    bool collect(SeasonScorer& scorer, std::string& page) {
        std::vector<ScoredFile>& scored = scorer.scored();
        std::size_t blocks = 100;
        for (const ScoredFile& file : scored) {
            blocks += file.keyAt;
        }
        page = pageHeading(blocks);
        // The files that make the list, in the order they join it. The list is kept in
        // text order without regard to case, as a sorted list box keeps it; lines that
        // differ only in case keep the order of the file list.
        std::vector<std::size_t> listed;
        listed.reserve(scored.size());
        auto listSoFar = [&scored, &listed] {
            std::stable_sort(listed.begin(), listed.end(), [&scored](std::size_t a, std::size_t b) {
                return scored[a].listKey() < scored[b].listKey();
            });
            std::vector<std::string> list;
            for (std::size_t i : listed) {
                list.push_back(scored[i].listLine);
            }
            return list;
        };
        for (std::size_t i = 0; i < scored.size(); ++i) {
            const ScoredFile& file = scored[i];
            if (file.error) {
                m_report.list = listSoFar();
                fail(file.error, pathOf(i),
                     file.error == std::errc::value_too_large
                         ? std::optional<std::string>(kScoreBeyondRange)
                         : std::nullopt);
                return false;
            }
            if (file.fieldsRead < kSlotCount) {
                // A short file is reported and left out of the list and the page.
                tell(leftOutBracketFile("Score_Click", pathOf(i), file.fieldsRead),
                     Gravity::Warning, listSoFar());
                continue;
            }
            listed.push_back(i);
            page += file.detail();
        }
        return true;
    }

    // The path of the file scored in place `index`: the scorer used scored the players
    // of this run's listing.
    std::string pathOf(std::size_t index) const {
        return m_dir + m_playerNames[index] + std::string(kBracketExtension);
    }

    // No file failed, so the files the threads sorted are the ones listed: the list and
    // the page's summary, highest first.
    void finishPage(SeasonScorer& scorer, std::string& page) {
        std::vector<ScoredFile>& scored = scorer.scored();
        const std::vector<std::size_t> listed = scorer.listOrder();
        std::vector<std::string>& list = *m_report.list;
        list.clear();
        list.reserve(listed.size());
        page += "<p><p> <h><b><u>Summary of results</b></u><p>\r\n";
        for (auto i = listed.rbegin(); i != listed.rend(); ++i) {
            page += scored[*i].summaryLine();
        }
        page += "</body></html>\r\n";
        for (std::size_t i : listed) {
            list.push_back(std::move(scored[i].listLine));
        }
    }

    const SeasonRequest& m_request;
    const SeasonMessages& m_tell;
    const std::string m_dir;  // with a final separator
    SeasonReport m_report;
    PointValues m_points{};
    int m_available = 0;
    BracketSlots m_results;
    std::vector<std::string> m_playerNames;
    std::optional<SeasonScorer> m_early;
    std::optional<SeasonScorer> m_fresh;
};

}  // namespace

std::string scoreListLine(int total, const std::string& bracketName) {
    std::string line;
    line.reserve(bracketName.size() + 12);
    line += total < 10 ? "  " : total < 100 ? " " : "";
    appendSignedForm(line, total);
    line += "  ";
    line += bracketName;
    return line;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    appendEscapedHtml(out, text);
    return out;
}

SeasonReport runSeason(const SeasonRequest& request, const SeasonMessages& tell) {
    return SeasonRun(request, tell).run();
}

}  // namespace pelmora
