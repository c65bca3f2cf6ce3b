#include "core/scoring/outcome_scorer.h"

#include <algorithm>
#include <cstdint>

namespace pelmora::standings_engine {

namespace {

// The highest total of each block (into `blockTop`) and of them all.
template <class Points, class Blocks>
typename Points::Total topOfBlocks(const typename Points::Total* __restrict totals, Blocks blocks,
                                   typename Points::Total* __restrict blockTop) {
    using Total = typename Points::Total;
    Total top = Points::kNobody;
    for (int k = 0; k < blocks.count; ++k) {
        const Total* __restrict block = totals + static_cast<std::size_t>(blocks.first[k]) * kBlock;
        Total m = block[0];
        for (int i = 0; i < kBlock; ++i) {
            m = block[i] > m ? block[i] : m;
        }
        blockTop[k] = m;
        top = m > top ? m : top;
    }
    return top;
}

// Keeps each player's highest final total.
template <class Points, class Blocks>
void raiseHighest(const typename Points::Total* __restrict totals, Blocks blocks,
                  Tally<Points>& tally) {
    typename Points::Total* __restrict highest = tally.highest.data();
    for (int k = 0; k < blocks.count; ++k) {
        const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
        for (int i = 0; i < kBlock; ++i) {
            highest[base + i] =
                totals[base + i] > highest[base + i] ? totals[base + i] : highest[base + i];
        }
    }
}

// The players whose total is `top` (the first kCommonTie of them into `winners`), and
// how many there are.
template <class Points, class Blocks>
int findWinners(const typename Points::Total* totals, Blocks blocks,
                const typename Points::Total* blockTop, typename Points::Total top,
                int (&winners)[FirstPlaces::kCommonTie]) {
    int count = 0;
    for (int k = 0; k < blocks.count; ++k) {
        if (blockTop[k] != top) {
            continue;
        }
        const int first = blocks.first[k] * kBlock;
        for (int i = first; i < first + kBlock; ++i) {
            if (totals[i] == top) {
                if (count < FirstPlaces::kCommonTie) {
                    winners[count] = i;
                }
                ++count;
            }
        }
    }
    return count;
}

// A rare tie of many: finds them again and counts the outcome for each.
template <class Points, class Blocks>
void countLargeTie(const typename Points::Total* totals, Blocks blocks,
                   const typename Points::Total* blockTop, typename Points::Total top, int count,
                   FirstPlaces& firsts) {
    for (int k = 0; k < blocks.count; ++k) {
        if (blockTop[k] != top) {
            continue;
        }
        const int first = blocks.first[k] * kBlock;
        for (int i = first; i < first + kBlock; ++i) {
            if (totals[i] == top) {
                firsts.countLarger(static_cast<std::size_t>(i), static_cast<std::uint64_t>(count));
            }
        }
    }
}

}  // namespace

template <class Points>
OutcomeScorer<Points>::OutcomeScorer(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                                     const SlotPoints& slotPoints, const std::vector<int>& scores)
    : m_tree(tree),
      m_players(static_cast<int>(picks.size())),
      m_padded((m_players + kBlock - 1) / kBlock * kBlock),
      m_depth(static_cast<int>(tree.undecided.size())) {
    fillGains(picks, slotPoints);
    fillStartTotals(picks, slotPoints, scores);
    for (int b = 0; b < m_padded / kBlock; ++b) {
        m_allBlocks.push_back(b);
    }
    m_blocks = {m_allBlocks.data(), static_cast<int>(m_allBlocks.size())};
    if constexpr (kWhole) {
        fillGainStillPossible();
    }
}

// The gain of every player for each team that can win each undecided game.
template <class Points>
void OutcomeScorer<Points>::fillGains(const std::vector<PickIds>& picks,
                                      const SlotPoints& slotPoints) {
    m_gainAt.resize(m_depth);
    std::size_t vectors = 0;
    for (int d = 0; d < m_depth; ++d) {
        m_gainAt[d] = vectors;
        vectors += m_tree.candidates[m_tree.undecided[d]].size();
    }
    m_gains.assign(vectors * m_padded, Total{0});
    for (int d = 0; d < m_depth; ++d) {
        const int slot = m_tree.undecided[d];
        const std::vector<int>& candidates = m_tree.candidates[slot];
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (candidates[c] == m_tree.emptyTeam) {
                continue;  // a game left empty scores for nobody
            }
            Total* gain = gainVector(d, static_cast<int>(c));
            for (int p = 0; p < m_players; ++p) {
                if (picks[p][slot] == candidates[c]) {
                    gain[p] = static_cast<Total>(slotPoints[slot]);
                }
            }
        }
    }
}

// Whole points add up in any order, so the decided slots go into the start totals; other
// points are added slot by slot in ascending order, as scoreBracket adds them, with the
// decided slots between the undecided ones.
template <class Points>
void OutcomeScorer<Points>::fillStartTotals(const std::vector<PickIds>& picks,
                                            const SlotPoints& slotPoints,
                                            const std::vector<int>& scores) {
    m_start.assign(m_padded, Points::kNobody);
    if constexpr (kWhole) {
        for (int p = 0; p < m_players; ++p) {
            m_start[p] = static_cast<Total>(scores[p]);
        }
    } else {
        std::fill(m_start.begin(), m_start.begin() + m_players, Total{0});
        spreadDecidedGains(picks, slotPoints);
    }
}

// Other than whole points: each decided slot's gains, added to the start totals when no
// undecided game comes before the slot, else after the last undecided game before it.
template <class Points>
void OutcomeScorer<Points>::spreadDecidedGains(const std::vector<PickIds>& picks,
                                               const SlotPoints& slotPoints) {
    m_after.resize(m_depth + 1);
    int step = 0;  // the undecided slots passed so far
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        if (m_tree.fixed[s] < 0) {
            ++step;
            continue;
        }
        if (m_tree.fixed[s] == m_tree.emptyTeam) {
            continue;
        }
        std::vector<Total> gain(m_padded, Total{0});
        bool any = false;
        for (int p = 0; p < m_players; ++p) {
            if (picks[p][s] == m_tree.fixed[s]) {
                gain[p] = slotPoints[s];
                any = true;
            }
        }
        if (!any) {
            continue;
        }
        if (step == 0) {
            addOnto(m_start.data(), gain.data());
        } else {
            m_after[step].push_back(std::move(gain));
        }
    }
}

// Whole points: the most and the least each player can still gain from depth d on.
template <class Points>
void OutcomeScorer<Points>::fillGainStillPossible() {
    m_most.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
    m_least.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
    for (int d = m_depth - 1; d >= 0; --d) {
        const std::size_t count = m_tree.candidates[m_tree.undecided[d]].size();
        for (int p = 0; p < m_players; ++p) {
            Total high = gainVector(d, 0)[p];
            Total low = high;
            for (std::size_t c = 1; c < count; ++c) {
                high = std::max(high, gainVector(d, static_cast<int>(c))[p]);
                low = std::min(low, gainVector(d, static_cast<int>(c))[p]);
            }
            const std::size_t here = static_cast<std::size_t>(d) * m_padded + p;
            m_most[here] = static_cast<Total>(m_most[here + m_padded] + high);
            m_least[here] = static_cast<Total>(m_least[here + m_padded] + low);
        }
    }
}

template <class Points>
void OutcomeScorer<Points>::addOnto(Total* out, const Total* gain) const {
    for (int base = 0; base < m_padded; base += kBlock) {
        addOntoBlock(out + base, gain + base);
    }
}

// Out of line: one call per outcome, and the walk's loops stay small where it is called.
template <class Points>
void OutcomeScorer<Points>::credit(const Total* __restrict totals, Tally<Points>& tally,
                                   Blocks blocks) const {
    const Total top = topOfBlocks<Points>(totals, blocks, tally.blockTop.data());
    if constexpr (!kWhole) {
        raiseHighest(totals, blocks, tally);
    }
    int winners[FirstPlaces::kCommonTie];
    const int count = findWinners<Points>(totals, blocks, tally.blockTop.data(), top, winners);
    if (count > FirstPlaces::kCommonTie) {
        countLargeTie<Points>(totals, blocks, tally.blockTop.data(), top, count, tally.firsts);
        return;
    }
    for (int k = 0; k < count; ++k) {
        tally.firsts.countCommon(static_cast<std::size_t>(winners[k]), count);
    }
}

template class OutcomeScorer<WholePoints>;
template class OutcomeScorer<AnyPoints>;

}  // namespace pelmora::standings_engine
