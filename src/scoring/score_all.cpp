#include "scoring/score_all.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bracket_reader.h"
#include "core/cp1252.h"
#include "core/directory_listing.h"
#include "core/error_trap.h"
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
// Lines that differ only in case keep the order of the file list.
void sortList(std::vector<std::string>& list) {
    sortIgnoringCase(list);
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
    std::string out;
    appendEscapedHtml(out, text);
    return out;
}

namespace frmScoreAll {

void Form_Activate(Context& ctx) {
    const std::string dir = getcurPath(ctx.state);
    if (const auto error = directoryError(dir)) {
        ctx.prompter.message(kScoreAllLoadError + describe(error));
        return;
    }
    if (ctx.state.scoreAll.dirPath != dir) {
        ctx.state.scoreAll.dirPath = dir;
        Dir1_Change(ctx);
    }
    ctx.state.scoreAll.webVisible = false;
    Score_Click(ctx);
}

void Dir1_Change(Context& ctx) {
    trapErrors(ctx.prompter, "An error occured in Sub Dir1_Change() Scoreall. ", [&] {
        ScoreAllState& view = ctx.state.scoreAll;
        return listFiles(view.dirPath, view.files);
    });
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
    // One buffer holds each file's bytes in turn.
    std::string bytes;
    BracketSlots results;
    const FieldsRead resultsRead = readFields(dir + "results.bkt", results, bytes);
    if (resultsRead.error) {
        reportRunError(ctx, resultsRead.error);
        return;
    }
    if (resultsRead.count < kSlotCount) {
        fileInputError(ctx.prompter, "ScoreAllEOF" + signedForm(resultsRead.count));
        return;
    }

    // The page is built here and written in one piece at the end: a run that fails
    // leaves an earlier page whole. It is built as UTF-8 lines, each ending in CR LF,
    // and converted once, as encodeLines would convert the lines one by one.
    const std::string season = escapeHtml(state.options.seasonDir);
    std::string page;
    auto line = [&page](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) {
            page += part;
        }
        page += "\r\n";
    };
    // A line of three parts, the middle one escaped.
    auto escapedLine = [&page](std::string_view before, std::string_view text,
                               std::string_view after) {
        page += before;
        appendEscapedHtml(page, text);
        page += after;
        page += "\r\n";
    };
    line({"<html><head><title>Scores for ", season, "</title></head><body>"});
    line({"<br>Points Available: ", signedForm(available), "<br>"});
    line({"<br><b><u>Detail for each Bracket in ", season, "</b></u><p>"});

    if (auto error = listFiles(view.dirPath, view.files)) {
        reportRunError(ctx, error);
        return;
    }
    // About 150 bytes of detail and 40 of summary for each bracket.
    page.reserve(page.size() + 200 * view.files.size() + 100);
    view.list.reserve(view.files.size());

    BracketSlots picks;
    std::string path;
    for (const std::string& fileName : view.files) {
        if (!isPlayerBracketFile(fileName)) {
            continue;
        }
        const std::string_view bracketName =
            std::string_view(fileName).substr(0, fileName.size() - kBracketExtension.size());
        path.assign(dir).append(fileName);
        const FieldsRead picksRead = readFields(path, picks, bytes);
        if (picksRead.error) {
            sortList(view.list);
            reportRunError(ctx, picksRead.error);
            return;
        }
        if (picksRead.count < kSlotCount) {
            // A short file is reported and left out of the list and the page; the list
            // on screen meanwhile is in order.
            sortList(view.list);
            fileInputError(ctx.prompter, "Score_Click" + signedForm(picksRead.count));
            continue;
        }
        const ScoreResult score = scoreBracket(picks, results, points);
        if (score.error) {
            sortList(view.list);
            reportRunError(ctx, score.error);
            return;
        }
        view.list.push_back(scoreListLine(score.total, std::string(bracketName)));
        escapedLine("<b>", bracketName, ":</b><br>");
        line({"Number correct:", signedForm(score.correct), "<br>"});
        line({"Total Points:", signedForm(score.total), "<br>"});
        const std::string& champion = picks[kChampionSlot];
        if (champion.empty()) {
            line({"Did not pick a team to win.<p>"});
        } else {
            escapedLine("Picked <i>", champion, "</i> to win.<p>");
        }
    }
    sortList(view.list);

    line({"<p><p> <h><b><u>Summary of results</b></u><p>"});
    for (auto entry = view.list.rbegin(); entry != view.list.rend(); ++entry) {
        escapedLine("", *entry, "<br>");
    }
    line({"</body></html>"});

    if (auto error = writeFileAtomic(dir + "Score.htm", utf8ToCp1252(page))) {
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
