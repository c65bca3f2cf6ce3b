/*
 * Draws outcomes uniformly among those the fixed results allow, then scores each. The drawer keeps
 * running sums of each slot's outcome counts and draws the champion, then each game's feeders from
 * the top slot down. It reports each undecided game's winner as a candidate position. drawOutcomes
 * splits the samples into chunks, each with its own random stream, scored into per-thread tallies.
 */
#include "core/scoring/outcome_draw.h"

#include <algorithm>
#include <cstdint>

#include "core/scoring/standings_jobs.h"

namespace pelmora::standings_engine {

namespace {

// Outcomes drawn from one stream of random numbers.
constexpr std::uint64_t kChunk = 4096;

// The top 53 bits times 2^-53 give a value in [0, 1) on an even grid, each value exact as a
// double.
double uniform(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

}  // namespace

// cumulative[s][i] is the sum of ways[s][0..i]; ways {2, 3, 5} give {2, 5, 10}.
OutcomeDrawer::OutcomeDrawer(const OutcomeTree& tree) : m_tree(tree) {
    for (int s = 0; s < kSlotCount; ++s) {
        std::vector<double>& cumulative = m_cumulative[s];
        double sum = 0;
        for (std::uint64_t w : tree.ways[s]) {
            sum += static_cast<double>(w);
            cumulative.push_back(sum);
        }
    }
}

void OutcomeDrawer::drawFeeders(int slot, std::mt19937_64& rng, Winners& winner) const {
    const int a = lowerFeederSlot(slot);
    const int b = a + 1;
    // With the slot's winner fixed, each feeder is taken as fixed or drawn on its own weights,
    // with no team excluded.
    if (m_tree.fixed[slot] >= 0) {
        winner[a] = m_tree.fixed[a] >= 0 ? m_tree.fixed[a] : pick(a, rng, -1);
        winner[b] = m_tree.fixed[b] >= 0 ? m_tree.fixed[b] : pick(b, rng, -1);
        return;
    }
    const int team = winner[slot];
    const int inA = m_tree.positionOf(a, team);
    const int inB = m_tree.positionOf(b, team);
    const double waysA = inA >= 0 ? static_cast<double>(m_tree.ways[a][inA]) : 0;
    const double waysB = inB >= 0 ? static_cast<double>(m_tree.ways[b][inB]) : 0;
    // The team came from a or from b. Outcomes from a pair with any winner of b; those from b pair
    // with any winner of a but the team, so an outcome with the team in both is counted once, in
    // a. With waysA 2, allWays[a] 5, waysB 4, allWays[b] 6, both sides come to 12, each taken half
    // the time.
    const double fromA = waysA * static_cast<double>(m_tree.allWays[b]);
    const double fromB = waysB * (static_cast<double>(m_tree.allWays[a]) - waysA);
    if (uniform(rng) * (fromA + fromB) < fromA) {
        winner[a] = team;
        winner[b] = pick(b, rng, -1);
    } else {
        winner[b] = team;
        winner[a] = pick(a, rng, team);
    }
}

int OutcomeDrawer::pick(int slot, std::mt19937_64& rng, int notTeam) const {
    const std::vector<int>& candidates = m_tree.candidates[slot];
    const std::vector<double>& cumulative = m_cumulative[slot];
    if (candidates.size() == 1) {
        return candidates[0];
    }
    // Redraws until a team other than notTeam comes up, which keeps the other candidates in
    // proportion; with cumulative {2, 5, 10}, an x of 4.2 gives candidate 1.
    for (;;) {
        const double x = uniform(rng) * cumulative.back();
        const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), x);
        // The clamp keeps the index in range should the product round up to the total.
        const auto c = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
            it - cumulative.begin(), static_cast<std::ptrdiff_t>(candidates.size()) - 1));
        if (candidates[c] != notTeam) {
            return candidates[c];
        }
    }
}

void OutcomeDrawer::draw(std::mt19937_64& rng, std::vector<int>& choice) const {
    Winners winner = m_tree.fixed;
    if (winner[kChampionSlot] < 0) {
        winner[kChampionSlot] = pick(kChampionSlot, rng, -1);
    }
    // Goes from the champion down, so a slot's winner is known before its feeders are drawn. Slots
    // whose feeders lie below kFirstRoundSlots have none to draw.
    for (int s = kChampionSlot; s >= kFirstRoundSlots; --s) {
        if (lowerFeederSlot(s) >= kFirstRoundSlots) {
            drawFeeders(s, rng, winner);
        }
    }
    choice.resize(m_tree.undecided.size());
    for (std::size_t d = 0; d < choice.size(); ++d) {
        const int slot = m_tree.undecided[d];
        choice[d] = m_tree.positionOf(slot, winner[slot]);
    }
}

template <class Points>
void drawOutcomes(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer, unsigned threads,
                  const StandingsOptions& options, std::vector<Tally<Points>>& tallies) {
    const OutcomeDrawer drawer(tree);
    // Rounds up: 10000 samples make 3 chunks, 0 to 4095, 4096 to 8191 and 8192 to 9999.
    const auto chunks = static_cast<std::size_t>((options.samples + kChunk - 1) / kChunk);
    std::vector<std::vector<int>> choices(threads);
    runJobs(
        chunks, threads, true, options.cancel, options.progress, [&](unsigned t, std::size_t i) {
            // Each chunk has its own stream: the draw does not depend on threads.
            std::mt19937_64 rng(options.seed + 0x9e3779b97f4a7c15u * (i + 1));
            const std::uint64_t first = i * kChunk;
            const std::uint64_t last = std::min<std::uint64_t>(options.samples, first + kChunk);
            for (std::uint64_t n = first; n < last; ++n) {
                if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) {
                    return;
                }
                drawer.draw(rng, choices[t]);
                scorer.scoreDrawn(choices[t], tallies[t]);
            }
        });
}

template void drawOutcomes(const OutcomeTree&, const OutcomeScorer<WholePoints>&, unsigned,
                           const StandingsOptions&, std::vector<Tally<WholePoints>>&);
template void drawOutcomes(const OutcomeTree&, const OutcomeScorer<ParityPoints>&, unsigned,
                           const StandingsOptions&, std::vector<Tally<ParityPoints>>&);
template void drawOutcomes(const OutcomeTree&, const OutcomeScorer<AnyPoints>&, unsigned,
                           const StandingsOptions&, std::vector<Tally<AnyPoints>>&);

}  // namespace pelmora::standings_engine
