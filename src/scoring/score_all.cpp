#include "scoring/score_all.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "core/bracket_reader.h"
#include "core/directory_listing.h"
#include "core/pool_paths.h"
#include "core/text.h"
#include "core/text_file.h"
#include "scoring/score_rule.h"

namespace pelmora {

namespace {

constexpr std::string_view kBracketExtension = ".bkt";

void reportRunError(Context& ctx, const std::error_code& error) {
    ctx.prompter.message(kScoreAllRunError + describe(error));
}

// The list is kept in text order without regard to case, as a sorted list box keeps it.
// Lines that differ only in case keep the order of the file list. Each line's key is
// lowered once, so that sorting thousands of lines stays cheap.
void sortList(std::vector<std::string>& list) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string key = list[i];
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        keys.emplace_back(std::move(key), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(list.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(list[key.second]));
    }
    list = std::move(sorted);
}

// Why `path` cannot be the directory Dir1 points at, or no error when it can.
std::error_code directoryError(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {errno, std::generic_category()};
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

std::string championLine(const std::string& champion) {
    if (champion.empty()) {
        return "Did not pick a team to win.<p>";
    }
    return "Picked <i>" + escapeHtml(champion) + "</i> to win.<p>";
}

}  // namespace

bool isPlayerBracketFile(const std::string& fileName) {
    return fileName.size() >= kBracketExtension.size() &&
           fileName.compare(fileName.size() - kBracketExtension.size(), kBracketExtension.size(),
                            kBracketExtension) == 0 &&
           fileName != "initial.bkt" && fileName != "results.bkt" && fileName != "settings.bkt";
}

std::string scoreListLine(int total, const std::string& bracketName) {
    const char* padding = total < 10 ? "  " : total < 100 ? " " : "";
    return padding + signedForm(total) + "  " + bracketName;
}

std::string escapeHtml(const std::string& text) {
    if (text.find_first_of("&<>") == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace frmScoreAll {

void Form_Activate(Context& ctx) {
    const std::string dir = getcurPath(ctx.state);
    if (const auto error = directoryError(dir)) {
        ctx.prompter.message(kScoreAllLoadError + describe(error));
        return;
    }
    ctx.state.scoreAll.dirPath = dir;
    ctx.state.scoreAll.webVisible = false;
    Score_Click(ctx);
}

void Score_Click(Context& ctx) {
    AppState& state = ctx.state;
    ScoreAllState& view = state.scoreAll;

    PointValues points{};
    int available = 0;
    if (auto error = pointValues(state.options.points, points)) {
        reportRunError(ctx, error);
        return;
    }
    if (auto error = pointsAvailable(points, available)) {
        reportRunError(ctx, error);
        return;
    }
    view.list.clear();

    const std::string dir = view.dirPath + kSepStr;
    BracketSlots results;
    const FieldsRead resultsRead = readFields(dir + "results.bkt", results);
    if (resultsRead.error) {
        reportRunError(ctx, resultsRead.error);
        return;
    }
    if (resultsRead.count < kSlotCount) {
        fileInputError(ctx.prompter, "ScoreAllEOF" + signedForm(resultsRead.count));
        return;
    }

    // The page is built here and written in one piece at the end: a run that fails
    // leaves an earlier page whole.
    const std::string season = escapeHtml(state.options.seasonDir);
    std::vector<std::string> page{
        "<html><head><title>Scores for " + season + "</title></head><body>",
        "<br>Points Available: " + signedForm(available) + "<br>",
        "<br><b><u>Detail for each Bracket in " + season + "</b></u><p>",
    };

    if (auto error = listFiles(view.dirPath, view.files)) {
        reportRunError(ctx, error);
        return;
    }
    page.reserve(page.size() + 5 * view.files.size() + 2);
    view.list.reserve(view.files.size());

    BracketSlots picks;
    for (const std::string& fileName : view.files) {
        if (!isPlayerBracketFile(fileName)) {
            continue;
        }
        const std::string bracketName =
            fileName.substr(0, fileName.size() - kBracketExtension.size());
        const FieldsRead picksRead = readFields(dir + fileName, picks);
        if (picksRead.error) {
            sortList(view.list);
            reportRunError(ctx, picksRead.error);
            return;
        }
        if (picksRead.count < kSlotCount) {
            // A short file is reported and left out of the list and the page.
            fileInputError(ctx.prompter, "Score_Click" + signedForm(picksRead.count));
            continue;
        }
        const ScoreResult score = scoreBracket(picks, results, points);
        if (score.error) {
            sortList(view.list);
            reportRunError(ctx, score.error);
            return;
        }
        view.list.push_back(scoreListLine(score.total, bracketName));
        page.push_back("<b>" + escapeHtml(bracketName) + ":</b><br>");
        page.push_back("Number correct:" + signedForm(score.correct) + "<br>");
        page.push_back("Total Points:" + signedForm(score.total) + "<br>");
        page.push_back(championLine(picks[kChampionSlot]));
    }
    sortList(view.list);

    page.push_back("<p><p> <h><b><u>Summary of results</b></u><p>");
    for (auto line = view.list.rbegin(); line != view.list.rend(); ++line) {
        page.push_back(escapeHtml(*line) + "<br>");
    }
    page.push_back("</body></html>");

    if (auto error = writeFileAtomic(dir + "Score.htm", encodeLines(page))) {
        reportRunError(ctx, error);
        return;
    }
    ++view.pageWrites;
    view.pagePath = poolFile(state, "Score.htm");
    view.webVisible = true;
}

void cmdCancel_Click(Context& ctx) {
    ctx.windows.hide(WindowId::ScoreAll);
}

}  // namespace frmScoreAll

}  // namespace pelmora
