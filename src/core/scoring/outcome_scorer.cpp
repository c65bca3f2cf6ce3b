#include "core/scoring/outcome_scorer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

// Keeps each player's highest and lowest final total.
template <class Points, class Blocks>
void keepExtremes(const typename Points::Total* __restrict totals, Blocks blocks,
                  Tally<Points>& tally) {
    typename Points::Total* __restrict highest = tally.highest.data();
    typename Points::Total* __restrict lowest = tally.lowest.data();
    for (int k = 0; k < blocks.count; ++k) {
        const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
        for (int i = 0; i < kBlock; ++i) {
            highest[base + i] =
                totals[base + i] > highest[base + i] ? totals[base + i] : highest[base + i];
            lowest[base + i] =
                totals[base + i] < lowest[base + i] ? totals[base + i] : lowest[base + i];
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

// What right picks do to a whole total, one slot or several in a row (ParityPoints): add
// `whole`; with `half` take an odd total up to the even one; add `later`.
struct SlotStep {
    int whole = 0;
    int half = 0;
    int later = 0;
};

SlotStep stepOfSlot(double points) {
    const double whole = std::floor(points);
    return {static_cast<int>(whole), points != whole ? 1 : 0, 0};
}

int applySteps(int total, SlotStep step) {
    const int sum = total + step.whole;
    return sum + (sum & step.half) + step.later;
}

// `first` and then `then` as one step. After a half the total is even, so the parity the
// second half sees is that of what comes between.
SlotStep compose(SlotStep first, SlotStep then) {
    if (first.half == 0) {
        return {first.whole + first.later + then.whole, then.half, then.later};
    }
    const int between = first.later + then.whole;
    return {first.whole, 1, between + (between & then.half) + then.later};
}

}  // namespace

template <class Points>
OutcomeScorer<Points>::OutcomeScorer(const OutcomeTree& tree, const std::vector<PickIds>& picks,
                                     const SlotPoints& slotPoints, const std::vector<int>& scores)
    : m_tree(tree),
      m_players(static_cast<int>(picks.size())),
      m_padded((m_players + kBlock - 1) / kBlock * kBlock),
      m_depth(static_cast<int>(tree.undecided.size())) {
    if constexpr (kHalves) {
        fillSteps(picks, slotPoints);
    } else {
        fillGains(picks, slotPoints);
    }
    fillStartTotals(picks, slotPoints, scores);
    for (int b = 0; b < m_padded / kBlock; ++b) {
        m_allBlocks.push_back(b);
    }
    m_blocks = {m_allBlocks.data(), static_cast<int>(m_allBlocks.size())};
    if constexpr (kWhole) {
        fillGainStillPossible(slotPoints);
    }
}

// Where each undecided game's vectors begin, one per team that can win it; gives their
// number.
template <class Points>
std::size_t OutcomeScorer<Points>::placeGainVectors() {
    m_gainAt.resize(m_depth);
    std::size_t vectors = 0;
    for (int d = 0; d < m_depth; ++d) {
        m_gainAt[d] = vectors;
        vectors += m_tree.candidates[m_tree.undecided[d]].size();
    }
    m_results = vectors;
    return vectors;
}

// The gain of every player for each team that can win each undecided game.
template <class Points>
void OutcomeScorer<Points>::fillGains(const std::vector<PickIds>& picks,
                                      const SlotPoints& slotPoints) {
    const std::size_t vectors = placeGainVectors();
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

// ParityPoints: the step of every player for each team that can win each undecided game,
// with the decided slots up to the next undecided game in it.
template <class Points>
void OutcomeScorer<Points>::fillSteps(const std::vector<PickIds>& picks,
                                      const SlotPoints& slotPoints) {
    const std::size_t vectors = placeGainVectors();
    m_gains.assign(vectors * m_padded, Total{0});
    m_halves.assign(vectors * m_padded, Total{0});
    m_later.assign(vectors * m_padded, Total{0});
    m_kinds.assign(m_depth, StepKind::Whole);
    for (int d = 0; d < m_depth; ++d) {
        const int slot = m_tree.undecided[d];
        const int next = d + 1 < m_depth ? m_tree.undecided[d + 1] : kSlotCount;
        const std::vector<int>& candidates = m_tree.candidates[slot];
        for (int p = 0; p < m_players; ++p) {
            SlotStep after;
            for (int s = slot + 1; s < next; ++s) {
                if (m_tree.fixed[s] != m_tree.emptyTeam && picks[p][s] == m_tree.fixed[s]) {
                    after = compose(after, stepOfSlot(slotPoints[s]));
                }
            }
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                SlotStep step;
                if (candidates[c] != m_tree.emptyTeam && picks[p][slot] == candidates[c]) {
                    step = stepOfSlot(slotPoints[slot]);
                }
                step = compose(step, after);
                const std::size_t at = vectorAt(d, static_cast<int>(c)) + p;
                // In 16 bits: each is what a run of slots adds (see Points).
                m_gains[at] = static_cast<Total>(step.whole);
                m_halves[at] = static_cast<Total>(step.half);
                m_later[at] = static_cast<Total>(step.later);
                if (step.later != 0) {
                    m_kinds[d] = StepKind::HalfThenLater;
                } else if (step.half != 0 && m_kinds[d] == StepKind::Whole) {
                    m_kinds[d] = StepKind::Half;
                }
            }
        }
    }
}

// Whole points add up in any order, so the decided slots go into the start totals; other
// points are added slot by slot in ascending order, as scoreBracket adds them, with the
// decided slots between the undecided ones (ParityPoints: in the steps).
template <class Points>
void OutcomeScorer<Points>::fillStartTotals(const std::vector<PickIds>& picks,
                                            const SlotPoints& slotPoints,
                                            const std::vector<int>& scores) {
    m_start.assign(m_padded, Points::kNobody);
    if constexpr (kHalves) {
        const int end = m_depth > 0 ? m_tree.undecided[0] : kSlotCount;
        for (int p = 0; p < m_players; ++p) {
            int total = 0;
            for (int s = kFirstRoundSlots; s < end; ++s) {
                if (m_tree.fixed[s] != m_tree.emptyTeam && picks[p][s] == m_tree.fixed[s]) {
                    total = applySteps(total, stepOfSlot(slotPoints[s]));
                }
            }
            m_start[p] = static_cast<Total>(total);
        }
    } else if constexpr (kWhole) {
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

// Whole totals: the most and the least each player can still gain from depth d on. A
// total on the way and the most or least still to gain are sums of distinct slots' gains
// (a half gaining 1 at most), so they stay in 16 bits when the sums of all gains above 0
// and of all below do; otherwise nothing is pruned.
template <class Points>
void OutcomeScorer<Points>::fillGainStillPossible(const SlotPoints& slotPoints) {
    if constexpr (kWhole) {
        double above = 0;
        double below = 0;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            above += std::max(0.0, std::ceil(slotPoints[s]));
            below += std::min(0.0, std::floor(slotPoints[s]));
        }
        if (above > std::numeric_limits<Total>::max() ||
            below < std::numeric_limits<Total>::min()) {
            return;
        }
        m_most.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
        m_least.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
        for (int d = m_depth - 1; d >= 0; --d) {
            const std::size_t count = m_tree.candidates[m_tree.undecided[d]].size();
            for (int p = 0; p < m_players; ++p) {
                int high = std::numeric_limits<int>::min();
                int low = std::numeric_limits<int>::max();
                for (std::size_t c = 0; c < count; ++c) {
                    const std::size_t at = vectorAt(d, static_cast<int>(c)) + p;
                    int gain = m_gains[at];
                    int halfMore = 0;
                    if constexpr (kHalves) {
                        gain += m_later[at];
                        halfMore = m_halves[at];
                    }
                    high = std::max(high, gain + halfMore);
                    low = std::min(low, gain);
                }
                const std::size_t here = static_cast<std::size_t>(d) * m_padded + p;
                m_most[here] = static_cast<Total>(m_most[here + m_padded] + high);
                m_least[here] = static_cast<Total>(m_least[here + m_padded] + low);
            }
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
        keepExtremes(totals, blocks, tally);
    }
    int winners[FirstPlaces::kCommonTie];
    const int count = findWinners<Points>(totals, blocks, tally.blockTop.data(), top, winners);
    if (tally.games.counts()) {
        countResults(totals, tally, blocks, top, count, winners);
    }
    if (count > FirstPlaces::kCommonTie) {
        countLargeTie<Points>(totals, blocks, tally.blockTop.data(), top, count, tally.firsts);
        return;
    }
    for (int k = 0; k < count; ++k) {
        tally.firsts.countCommon(static_cast<std::size_t>(winners[k]), count);
    }
}

// The outcome at hand (tally.path) for every game's result, and for each player first in
// it (the first kCommonTie of them in `winners`); kept whole when asked.
template <class Points>
void OutcomeScorer<Points>::countResults(const Total* totals, Tally<Points>& tally, Blocks blocks,
                                         Total top, int count, const int* winners) const {
    GameWins& games = tally.games;
    const int* path = tally.path.data();
    games.countOutcome(path);
    if (tally.keepOutcomes) {
        tally.kept.push_back({tally.path, {}});
    }
    const auto tie = static_cast<std::uint64_t>(count);
    auto countWin = [&](int i) {
        games.countWin(static_cast<std::size_t>(i), tie, path);
        if (tally.keepOutcomes) {
            tally.kept.back().first.push_back(i);
        }
    };
    if (count <= FirstPlaces::kCommonTie) {
        for (int k = 0; k < count; ++k) {
            countWin(winners[k]);
        }
        return;
    }
    for (int k = 0; k < blocks.count; ++k) {
        if (tally.blockTop[k] != top) {
            continue;
        }
        const int first = blocks.first[k] * kBlock;
        for (int i = first; i < first + kBlock; ++i) {
            if (totals[i] == top) {
                countWin(i);
            }
        }
    }
}

template class OutcomeScorer<WholePoints>;
template class OutcomeScorer<ParityPoints>;
template class OutcomeScorer<AnyPoints>;

}  // namespace pelmora::standings_engine
