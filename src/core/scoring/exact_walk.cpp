/*
 * Enumerates every combination of winners for the undecided games, depth first, and hands each
 * complete outcome to an OutcomeScorer that credits a Tally. The first `levels` undecided games
 * are expanded into jobs, each a list of candidate indices. runJobs spreads the jobs over threads,
 * and each thread replays a job's choices and then walks everything below it into its own tally.
 * The winner array is the state shared along one path: a slot is set while its subtree is walked
 * and reset to -1 afterwards. Explicit instantiations cover the three point kinds.
 */
#include "core/scoring/exact_walk.h"

#include <algorithm>
#include <cstdint>

#include "core/scoring/standings_jobs.h"

namespace pelmora::standings_engine {

namespace {

// Calls f with the index of each team that can win `slot` given the winners below.
template <class F>
void forEachCandidate(const OutcomeTree& tree, int slot, std::array<int, kSlotCount>& winner,
                      F&& f) {
    // The only candidates for `slot` are the winners of its two feeding slots, a and a + 1. When
    // both feeders hold the same team, that team is offered once, so an outcome is not counted
    // twice.
    const int a = lowerFeederSlot(slot);
    const int teamA = winner[a];
    const int teamB = winner[a + 1];
    winner[slot] = teamA;
    f(tree.positionOf(slot, teamA));
    if (teamB != teamA) {
        winner[slot] = teamB;
        f(tree.positionOf(slot, teamB));
    }
    // Restores -1 once both branches are done, so the caller's next branch sees the slot unset.
    winner[slot] = -1;
}

// Enough jobs at the top of the tree that the threads finish close together.
int jobLevels(int depth, unsigned threads) {
    // Doubles the possible job count per level until there are at least 64 per thread or the depth
    // runs out. For example, 4 threads stop at 256 pieces, so top is 8 when depth is at least 8.
    // With 0 threads the result is 0, which gives one job.
    int top = 0;
    std::uint64_t pieces = 1;
    while (top < depth && pieces < 64u * threads) {
        ++top;
        pieces *= 2;
    }
    return top;
}

}  // namespace

template <class Points>
std::vector<std::vector<int>> ExactWalk<Points>::jobs(int levels) const {
    std::vector<std::vector<int>> out;
    std::vector<int> choice;
    // Starts from the fixed winners; collectJobs sets and clears the undecided slots as it
    // recurses.
    Winners winner = m_tree.fixed;
    collectJobs(0, levels, winner, choice, out);
    return out;
}

template <class Points>
void ExactWalk<Points>::walkJob(const std::vector<int>& job, Tally<Points>& tally,
                                const std::atomic<bool>* cancel) const {
    m_scorer.prepare(tally);
    Winners winner = m_tree.fixed;
    const int top = static_cast<int>(job.size());
    // Replays the job's choices (the winner, the path entry and the scorer step) so that the tally
    // stands as walk would have left it at depth `top`.
    for (int d = 0; d < top; ++d) {
        const int slot = m_tree.undecided[d];
        winner[slot] = m_tree.candidates[slot][job[d]];
        tally.path[d] = m_scorer.resultOf(d, job[d]);
        m_scorer.step(d, job[d], tally, m_scorer.allBlocks());
    }
    walk(top, winner, tally, m_scorer.allBlocks(), cancel);
    // walk settles only the depths it visits, those from `top` down, so the job's own levels below
    // settledDepth are settled here, deepest first. For example, top 8 with settledDepth 5 settles
    // d = 4 down to 0.
    if (tally.games.counts()) {
        for (int d = std::min(top, tally.games.settledDepth()) - 1; d >= 0; --d) {
            tally.games.settle(d, static_cast<std::size_t>(tally.path[d]));
        }
    }
}

template <class Points>
void ExactWalk<Points>::collectJobs(int d, int levels, Winners& winner, std::vector<int>& choice,
                                    std::vector<std::vector<int>>& out) const {
    // A job is complete once `levels` choices are made; the choice vector is copied, and then the
    // recursion pops it for the next branch.
    if (d == levels) {
        out.push_back(choice);
        return;
    }
    forEachCandidate(m_tree, m_tree.undecided[d], winner, [&](int c) {
        choice.push_back(c);
        collectJobs(d + 1, levels, winner, choice, out);
        choice.pop_back();
    });
}

template <class Points>
void ExactWalk<Points>::walk(int d, Winners& winner, Tally<Points>& tally, Blocks blocks,
                             const std::atomic<bool>* cancel) const {
    // A full path is one outcome, credited at the level the scorer derives from the tally.
    if (d == m_scorer.depth()) {
        m_scorer.credit(m_scorer.level(tally, d), tally, blocks);
        return;
    }
    // Checked once per node. Once the flag is set, no further outcomes are credited, so the
    // tallies hold partial counts.
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        return;
    }
    // `blocks` is a by-value copy, so any narrowing applies only to this subtree.
    if (m_scorer.prunes()) {
        blocks = m_scorer.prune(d, tally, blocks);
    }
    const bool settles = tally.games.counts() && d < tally.games.settledDepth();
    forEachCandidate(m_tree, m_tree.undecided[d], winner, [&](int c) {
        const int result = m_scorer.resultOf(d, c);
        tally.path[d] = result;
        m_scorer.step(d, c, tally, blocks);
        walk(d + 1, winner, tally, blocks, cancel);
        // Settles after each child subtree has been walked, with that child's result.
        if (settles) {
            tally.games.settle(d, static_cast<std::size_t>(result));
        }
    });
}

template <class Points>
void walkEveryOutcome(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer,
                      unsigned threads, const StandingsOptions& options,
                      std::vector<Tally<Points>>& tallies) {
    const ExactWalk<Points> walk(tree, scorer);
    const std::vector<std::vector<int>> jobs = walk.jobs(jobLevels(scorer.depth(), threads));
    // Worker t writes only tallies[t], so `tallies` needs an entry for every worker index runJobs
    // passes.
    runJobs(jobs.size(), threads, false, options.cancel, options.progress,
            [&](unsigned t, std::size_t i) { walk.walkJob(jobs[i], tallies[t], options.cancel); });
}

template class ExactWalk<WholePoints>;
template class ExactWalk<ParityPoints>;
template class ExactWalk<AnyPoints>;
template void walkEveryOutcome(const OutcomeTree&, const OutcomeScorer<WholePoints>&, unsigned,
                               const StandingsOptions&, std::vector<Tally<WholePoints>>&);
template void walkEveryOutcome(const OutcomeTree&, const OutcomeScorer<ParityPoints>&, unsigned,
                               const StandingsOptions&, std::vector<Tally<ParityPoints>>&);
template void walkEveryOutcome(const OutcomeTree&, const OutcomeScorer<AnyPoints>&, unsigned,
                               const StandingsOptions&, std::vector<Tally<AnyPoints>>&);

}  // namespace pelmora::standings_engine
