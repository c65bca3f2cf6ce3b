#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scoring/standings.h"
#include "flows/program/context.h"

namespace pelmora {

// What one computation of the standings works on, taken from the state when it starts,
// so that it can run on a thread of its own without touching the state.
struct StandingsRequest {
    std::string poolDir;  // without a final separator
    // Winners fixed for open games (What if): the standings of that world. None: the
    // pool as it stands, whose page Standings.htm is written.
    std::vector<GameResult> whatIf;
};

// What a computation gives back to the UI thread.
struct StandingsOutcome {
    std::string poolDir;
    bool cancelled = false;
    // The message boxes the computation has to show, in order: the season report's texts
    // for what it found wrong with the pool.
    std::vector<std::string> messages;
    // Null when the computation failed or was cancelled.
    std::shared_ptr<const Standings> standings;
    // The pool's results as read, before any What if; null when they could not be read.
    std::shared_ptr<const BracketSlots> results;
    // The standings are those of a What if: no page is written for them.
    bool whatIf = false;
};

// Called with the share of the work done, from 0 to 1, on the computing thread.
using StandingsProgress = std::function<void(double)>;

// Computes the standings of a pool: loads its results, settings and player brackets as
// the season report reads them, then every player's chances. Touches no shared state and
// shows nothing, so it may run on any thread; returns soon after `cancel` is set, with a
// cancelled outcome.
using StandingsRunner =
    std::function<StandingsOutcome(const StandingsRequest& request, const std::atomic<bool>& cancel,
                                   const StandingsProgress& progress)>;
StandingsOutcome runStandings(const StandingsRequest& request, const std::atomic<bool>& cancel,
                              const StandingsProgress& progress);

// The request for the current pool, with the What if winners fixed for it.
[[nodiscard]] StandingsRequest standingsRequest(const AppState& state);

// The name of the current pool as the main window shows it; where that is empty, the
// last component of the current pool path.
[[nodiscard]] std::string standingsPoolName(const AppState& state);

// The standings window's title: "Standings", an em dash between blanks and the name of
// the current pool.
[[nodiscard]] std::string standingsTitle(const AppState& state);

// Takes a finished computation on the UI thread: shows its messages, keeps its standings
// in the state (none after a failure) and, unless they are those of a What if, writes them
// as the page Standings.htm in the pool directory. A cancelled computation changes
// nothing. True when it showed a message.
bool standingsDone(Context& ctx, StandingsOutcome outcome);

// The message shown when the page cannot be written: the page's name and the reason.
[[nodiscard]] std::string standingsPageError(const std::error_code& error);

// A row of the standings as shown: its place and the row of `Standings::rows`.
struct RankedRow {
    int rank = 0;  // rows equal in chance, score and max possible share one
    std::size_t index = 0;
};

// The rows from the first place down (standingsOrder), with their ranks: 1, 2, 2, 4...
[[nodiscard]] std::vector<RankedRow> rankedRows(const Standings& standings);

// The standings window's commands.
namespace standings {

// The Scoring menu's "Standings and Chances...": shows the window and asks for a new
// computation.
void open(Context& ctx);

// "Refresh": asks for a new computation.
void refresh(Context& ctx);

// "Close": hides the window (which cancels a computation that runs).
void close(Context& ctx);

}  // namespace standings

}  // namespace pelmora
