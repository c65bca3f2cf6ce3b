#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/scoring/outcome_tree.h"
#include "core/scoring/pick_reach.h"
#include "core/scoring/standings_totals.h"

namespace pelmora::standings_engine {

// Scores outcomes for every player at once: the players' totals after each undecided game,
// one level per game, and the shares of first place given out at the end of an outcome.
// Players are ordered by their highest reachable score and padded to whole blocks.
template <class Points>
class OutcomeScorer {
public:
    using Total = typename Points::Total;
    static constexpr bool kWhole = std::is_integral_v<Total>;
    static constexpr bool kHalves = std::is_same_v<Points, ParityPoints>;

    // The blocks a step works on: their count and where their numbers are.
    struct Blocks {
        const int* first;
        int count;
    };

    OutcomeScorer(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                  const SlotPoints& slotPoints, const std::vector<int>& scores);

    [[nodiscard]] int depth() const { return m_depth; }
    [[nodiscard]] int padded() const { return m_padded; }
    [[nodiscard]] Blocks allBlocks() const { return m_blocks; }
    // Whether prune may be called: whole totals whose bounds cannot leave 16 bits.
    [[nodiscard]] bool prunes() const { return !m_most.empty(); }

    // Sizes the tally's scratch space and puts the start totals at level 0.
    void prepare(Tally<Points>& tally) const {
        tally.levels.resize(static_cast<std::size_t>(m_depth + 1) * m_padded);
        std::copy(m_start.begin(), m_start.end(), tally.levels.begin());
        tally.active.resize(static_cast<std::size_t>(m_depth + 1) * (m_padded / kBlock));
        tally.blockTop.resize(m_padded / kBlock);
        tally.path.resize(m_depth);
    }

    // Makes `tally` count the outcomes won per game's result (GameWins; `settled` for the
    // walk of every outcome), and with `keepOutcomes` keep every outcome with its first
    // places (for few outcomes only).
    void countGameResults(Tally<Points>& tally, bool settled, bool keepOutcomes) const {
        tally.games = GameWins(static_cast<std::size_t>(m_padded), m_results, m_depth, settled);
        tally.keepOutcomes = keepOutcomes;
    }

    // The number of the result "candidate c wins the d-th undecided game", as GameWins
    // counts them; results() of them in all.
    [[nodiscard]] int resultOf(int d, int c) const { return static_cast<int>(m_gainAt[d]) + c; }
    [[nodiscard]] std::size_t results() const { return m_results; }

    // The totals after the d-th undecided game.
    [[nodiscard]] const Total* level(const Tally<Points>& tally, int d) const {
        return tally.levels.data() + static_cast<std::size_t>(d) * m_padded;
    }

    // Level d + 1 from level d with candidate c winning the d-th undecided game, for the
    // given blocks of players.
    void step(int d, int c, Tally<Points>& tally, Blocks blocks) const {
        const Total* in = level(tally, d);
        Total* out = tally.levels.data() + static_cast<std::size_t>(d + 1) * m_padded;
        const Total* gain = gainVector(d, c);
        if constexpr (kHalves) {
            const std::size_t at = vectorAt(d, c);
            const Total* half = m_halves.data() + at;
            const Total* later = m_later.data() + at;
            const StepKind kind = m_kinds[d];
            for (int k = 0; k < blocks.count; ++k) {
                const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
                if (kind == StepKind::Whole) {
                    addBlock(out + base, in + base, gain + base);
                } else if (kind == StepKind::Half) {
                    addHalfBlock(out + base, in + base, gain + base, half + base);
                } else {
                    addHalfBlock(out + base, in + base, gain + base, half + base);
                    addOntoBlock(out + base, later + base);
                }
            }
            return;
        }
        for (int k = 0; k < blocks.count; ++k) {
            const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
            addBlock(out + base, in + base, gain + base);
            if constexpr (!kWhole) {
                for (const std::vector<Total>& after : m_after[d + 1]) {
                    addOntoBlock(out + base, after.data() + base);
                }
            }
        }
    }

    // When prunes(): the blocks of level d in which a player can still finish first.
    // No final total of a player whose total plus the most it can still gain stays below
    // another's total plus the least that one can still gain can ever be the highest, nor
    // tie it, so dropping such players leaves every share as it is.
    Blocks prune(int d, Tally<Points>& tally, Blocks blocks) const {
        Total* __restrict reach = tally.blockTop.data();
        Total sure = Points::kNobody;
        for (int k = 0; k < blocks.count; ++k) {
            const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
            const std::size_t at = static_cast<std::size_t>(d) * m_padded + base;
            Total low = Points::kNobody;
            reach[k] =
                blockReach(level(tally, d) + base, m_most.data() + at, m_least.data() + at, low);
            sure = low > sure ? low : sure;
        }
        int* out = tally.active.data() + static_cast<std::size_t>(d) * (m_padded / kBlock);
        int kept = 0;
        for (int k = 0; k < blocks.count; ++k) {
            if (reach[k] >= sure) {
                out[kept++] = blocks.first[k];
            }
        }
        return {out, kept};
    }

    // When prunes(): the most and the least each player can still gain from depth d on.
    [[nodiscard]] const Total* most(int d) const {
        return m_most.data() + static_cast<std::size_t>(d) * m_padded;
    }
    [[nodiscard]] const Total* least(int d) const {
        return m_least.data() + static_cast<std::size_t>(d) * m_padded;
    }

    // The most player k gains at the d-th undecided game when candidate c wins it.
    [[nodiscard]] int mostGain(int d, int c, int k) const {
        const std::size_t at = vectorAt(d, c) + k;
        if constexpr (kHalves) {
            return m_gains[at] + m_halves[at] + m_later[at];
        } else {
            return static_cast<int>(m_gains[at]);
        }
    }

    // Counts this outcome for the players with the highest final total, by the size of
    // their tie.
    void credit(const Total* __restrict totals, Tally<Points>& tally, Blocks blocks) const;

    // Scores one drawn outcome (a candidate index per undecided game).
    void scoreDrawn(const std::vector<int>& choice, Tally<Points>& tally) const {
        prepare(tally);
        for (int d = 0; d < m_depth; ++d) {
            tally.path[d] = resultOf(d, choice[d]);
            step(d, choice[d], tally, m_blocks);
        }
        credit(level(tally, m_depth), tally, m_blocks);
    }

private:
    // What the players' totals go through at one undecided game, for ParityPoints: the
    // gain, then also the half, then also the gains of the decided slots after it.
    enum class StepKind { Whole, Half, HalfThenLater };

    [[nodiscard]] std::size_t vectorAt(int d, int c) const {
        return (m_gainAt[d] + c) * static_cast<std::size_t>(m_padded);
    }
    Total* gainVector(int d, int c) { return m_gains.data() + vectorAt(d, c); }
    const Total* gainVector(int d, int c) const { return m_gains.data() + vectorAt(d, c); }

    static void addBlock(Total* __restrict out, const Total* __restrict in,
                         const Total* __restrict gain) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = Points::add(in[i], gain[i]);
        }
    }

    static void addOntoBlock(Total* __restrict out, const Total* __restrict gain) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = Points::add(out[i], gain[i]);
        }
    }

    // The total plus the gain, where `half` is 1 taken up to even when odd.
    static void addHalfBlock(Total* __restrict out, const Total* __restrict in,
                             const Total* __restrict gain, const Total* __restrict half) {
        if constexpr (kHalves) {
            for (int i = 0; i < kBlock; ++i) {
                const auto sum = static_cast<Total>(in[i] + gain[i]);
                out[i] = static_cast<Total>(sum + (sum & half[i]));
            }
        }
    }

    // The highest total plus the most still to gain in one block; `low` becomes the
    // highest total plus the least still to gain.
    static Total blockReach(const Total* __restrict t, const Total* __restrict hi,
                            const Total* __restrict lo, Total& low) {
        Total high = Points::kNobody;
        Total sureLow = Points::kNobody;
        for (int i = 0; i < kBlock; ++i) {
            const auto h = static_cast<Total>(t[i] + hi[i]);
            const auto l = static_cast<Total>(t[i] + lo[i]);
            high = h > high ? h : high;
            sureLow = l > sureLow ? l : sureLow;
        }
        low = sureLow;
        return high;
    }

    void countResults(const Total* totals, Tally<Points>& tally, Blocks blocks, Total top,
                      int count, const int* winners) const;
    void addOnto(Total* out, const Total* gain) const;
    std::size_t placeGainVectors();
    void fillGains(const std::vector<PickIds>& picks, const SlotPoints& slotPoints);
    void fillSteps(const std::vector<PickIds>& picks, const SlotPoints& slotPoints);
    void fillStartTotals(const std::vector<PickIds>& picks, const SlotPoints& slotPoints,
                         const std::vector<int>& scores);
    void spreadDecidedGains(const std::vector<PickIds>& picks, const SlotPoints& slotPoints);
    void fillGainStillPossible(const SlotPoints& slotPoints);

    const OutcomeTree& m_tree;
    int m_players;
    int m_padded;
    int m_depth;
    std::vector<std::size_t> m_gainAt;  // per undecided game: its first gain vector
    std::size_t m_results = 0;          // the gain vectors, one per game's result
    std::vector<Total> m_gains;
    std::vector<Total> m_start;
    std::vector<int> m_allBlocks;
    Blocks m_blocks{};
    // ParityPoints: where the half goes (1) and the gains of the decided slots up to the
    // next undecided game, per gain vector, and the kind of each game's step.
    std::vector<Total> m_halves;
    std::vector<Total> m_later;
    std::vector<StepKind> m_kinds;
    // Whole totals when their bounds stay in 16 bits: the most and the least each player
    // can still gain, per depth; else empty.
    std::vector<Total> m_most;
    std::vector<Total> m_least;
    // Other than whole points: the decided slots' gains to add after each undecided game.
    std::vector<std::vector<std::vector<Total>>> m_after;
};

}  // namespace pelmora::standings_engine
