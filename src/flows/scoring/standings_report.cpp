/*
 * Runs the standings computation and takes in its result. runStandings works from a
 * StandingsRequest alone: it loads the pool through a MessageLog so that no dialog opens off the
 * UI thread, applies the What if winners and computes, then packs the messages, results and
 * standings into a StandingsOutcome. standingsDone takes that outcome on the UI thread, stores it
 * in StandingsState, shows the messages and writes the page. The window's commands only show or
 * hide the window and raise the request counter.
 */
#include "flows/scoring/standings_report.h"

#include <system_error>
#include <utility>

#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/standings_flow.h"
#include "flows/scoring/standings_page.h"
#include "flows/scoring/what_if.h"

namespace pelmora {

namespace {

// A Prompter for a thread that may not show anything: keeps the texts of its message
// boxes for the UI thread to show later, answering each with OK.
class MessageLog : public Prompter {
public:
    std::vector<std::string> texts;

    // Every message box is answered with OK whatever its buttons, so the pool loader takes the OK
    // path of any question it asks.
    Answer message(const std::string& text, Buttons, const std::string&) override {
        texts.push_back(text);
        return Answer::Ok;
    }
    std::string input(const std::string&, const std::string&, const std::string&,
                      InputPlacement) override {
        return {};
    }
    std::optional<std::string> saveFile(const SaveDialogRequest&) override { return std::nullopt; }
};

// Exact equality on all three fields; rankedRows compares only neighbours in standingsOrder, so
// equal rows share a rank only where that order puts them side by side.
bool sameRank(const StandingsRow& a, const StandingsRow& b) {
    return a.chance == b.chance && a.score == b.score && a.maxPossible == b.maxPossible;
}

}  // namespace

StandingsOutcome runStandings(const StandingsRequest& request, const std::atomic<bool>& cancel,
                              const StandingsProgress& progress) {
    StandingsOutcome outcome;
    outcome.poolDir = request.poolDir;
    MessageLog log;
    const auto pool = loadStandingsPool(log, request.poolDir);
    outcome.messages = std::move(log.texts);
    if (!pool) {
        outcome.messages.push_back(pool.error().text);
    }
    // Checked after loading, so a cancel during the load skips the computation; the messages
    // gathered so far stay in the outcome, but standingsDone drops them along with it.
    if (cancel) {
        outcome.cancelled = true;
        return outcome;
    }
    if (!pool) {
        return outcome;
    }
    // The results kept are those read, before the What if winners; withWhatIf takes them by value
    // and works on its own copy.
    outcome.results = std::make_shared<const BracketSlots>(pool->results);
    outcome.whatIf = !request.whatIf.empty();
    StandingsOptions options;
    options.cancel = &cancel;
    options.progress = progress;
    Standings standings = computeStandings(withWhatIf(pool->results, request.whatIf), pool->picks,
                                           pool->points, options);
    // A cancel during the computation comes back as this error code, not as a message.
    if (standings.error == std::errc::operation_canceled) {
        outcome.cancelled = true;
    } else if (standings.error) {
        outcome.messages.push_back(standingsErrorMessage(standings.error));
    } else {
        outcome.standings = std::make_shared<const Standings>(std::move(standings));
    }
    return outcome;
}

StandingsRequest standingsRequest(const AppState& state) {
    // What if winners travel only with the pool they were fixed for; a different current pool
    // starts with none.
    StandingsRequest request{getcurPath(state), {}};
    if (state.standings.whatIfPool == request.poolDir) {
        request.whatIf = state.standings.whatIf;
    }
    return request;
}

std::string standingsPoolName(const AppState& state) {
    if (!state.seasonLabel.empty()) {
        return state.seasonLabel;
    }
    std::string dir = getcurPath(state);
    while (dir.size() > 1 && dir.back() == kSep) {
        dir.pop_back();
    }
    return afterLastBackslash(dir);
}

std::string standingsTitle(const AppState& state) {
    return "Standings \u2014 " + standingsPoolName(state);
}

std::string standingsPageError(const std::error_code& error) {
    return std::string("The page ") + kStandingsPage + " could not be written: " + describe(error);
}

bool standingsDone(Context& ctx, StandingsOutcome outcome) {
    if (outcome.cancelled) {
        return false;
    }
    StandingsState& view = ctx.state.standings;
    view.standings = std::move(outcome.standings);
    view.results = std::move(outcome.results);
    if (view.whatIfPool != outcome.poolDir) {
        // The winners fixed were for another pool.
        view.whatIf.clear();
        view.whatIfPool = outcome.poolDir;
    }
    ++view.computed;
    for (const std::string& text : outcome.messages) {
        ctx.prompter.message(text);
    }
    const bool told = !outcome.messages.empty();
    // No page for a failed computation or a What if world; the return then says only whether
    // messages were shown.
    if (!view.standings || outcome.whatIf) {
        return told;
    }
    // The page is written into the pool the computation read, even when another pool has
    // become the current one since. The pool path may end in a separator.
    std::string dir = outcome.poolDir;
    while (dir.size() > 1 && dir.back() == kSep) {
        dir.pop_back();
    }
    const std::string path = dir + kSepStr + kStandingsPage;
    // A failed write is reported and returns true; pagePath keeps the page written before.
    if (const auto error = writeStandingsPage(path, afterLastBackslash(dir), *view.standings)) {
        ctx.prompter.message(standingsPageError(error));
        return true;
    }
    view.pagePath = path;
    return told;
}

// Rank is place + 1 unless the row ties its predecessor, when it takes that rank: chances 0.5,
// 0.2, 0.2, 0.1 with equal scores and max possible give 1, 2, 2, 4.
std::vector<RankedRow> rankedRows(const Standings& standings) {
    std::vector<RankedRow> ranked;
    const std::vector<std::size_t> order = standingsOrder(standings);
    ranked.reserve(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        const std::size_t index = order[place];
        int rank = static_cast<int>(place) + 1;
        if (place > 0 && sameRank(standings.rows[order[place - 1]], standings.rows[index])) {
            rank = ranked.back().rank;
        }
        ranked.push_back({rank, index});
    }
    return ranked;
}

namespace standings {

void open(Context& ctx) {
    // Nothing is computed here: the counter is raised and the window shown.
    ++ctx.state.standings.requests;
    ctx.windows.show(WindowId::Standings);
}

void refresh(Context& ctx) {
    ++ctx.state.standings.requests;
}

void close(Context& ctx) {
    ctx.windows.hide(WindowId::Standings);
}

}  // namespace standings

}  // namespace pelmora
