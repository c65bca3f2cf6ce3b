/*
 * Counts, for each player, the outcomes in which that player shares first place, grouped by how
 * many players tie. Ties of up to kCommonTie players go into the flat array m_common, at index
 * player * kCommonTie + (tie − 1). Larger ties go into a per-player vector kept sorted by tie
 * size, with one entry per size. add merges another counter into this one; outcomes, share and
 * squares read the totals.
 */
#include "core/scoring/first_places.h"

#include <algorithm>

namespace pelmora::standings_engine {

void FirstPlaces::countLarger(std::size_t player, std::uint64_t tie) {
    std::vector<LargerTie>& ties = m_larger[player];
    // The binary search keeps the list sorted: a size already present is incremented, and a new
    // one is inserted in place.
    auto at = std::lower_bound(ties.begin(), ties.end(), tie,
                               [](const LargerTie& t, std::uint64_t size) { return t.tie < size; });
    if (at != ties.end() && at->tie == tie) {
        ++at->count;
    } else {
        ties.insert(at, {tie, 1});
    }
}

void FirstPlaces::add(const FirstPlaces& other) {
    // Both counters must be sized for the same players, since `other` is indexed with this
    // counter's sizes.
    for (std::size_t i = 0; i < m_common.size(); ++i) {
        m_common[i] += other.m_common[i];
    }
    for (std::size_t p = 0; p < m_larger.size(); ++p) {
        for (const LargerTie& t : other.m_larger[p]) {
            std::vector<LargerTie>& ties = m_larger[p];
            auto at = std::lower_bound(
                ties.begin(), ties.end(), t.tie,
                [](const LargerTie& mine, std::uint64_t size) { return mine.tie < size; });
            if (at != ties.end() && at->tie == t.tie) {
                at->count += t.count;
            } else {
                ties.insert(at, t);
            }
        }
    }
}

std::uint64_t FirstPlaces::outcomes(std::size_t player) const {
    std::uint64_t won = 0;
    for (int t = 1; t <= kCommonTie; ++t) {
        won += m_common[player * kCommonTie + static_cast<std::size_t>(t - 1)];
    }
    for (const LargerTie& t : m_larger[player]) {
        won += t.count;
    }
    return won;
}

double FirstPlaces::share(std::size_t player) const {
    std::uint64_t units = 0;
    for (int t = 1; t <= kCommonTie; ++t) {
        // An outcome tied t ways adds kShareUnit / t units; the units are summed as integers and
        // converted to a share once.
        units += m_common[player * kCommonTie + static_cast<std::size_t>(t - 1)] *
                 (kShareUnit / static_cast<std::uint64_t>(t));
    }
    const std::vector<LargerTie>& ties = m_larger[player];
    auto t = ties.begin();
    // The sorted order lets the integer sum stop at the first tie larger than kExactTie; the rest
    // are added as doubles.
    for (; t != ties.end() && t->tie <= kExactTie; ++t) {
        units += t->count * (kShareUnit / t->tie);
    }
    double sum = unitsAsShare(units);
    for (; t != ties.end(); ++t) {
        sum += static_cast<double>(t->count) / static_cast<double>(t->tie);
    }
    return sum;
}

double FirstPlaces::squares(std::size_t player) const {
    double sum = 0;
    for (int t = 1; t <= kCommonTie; ++t) {
        const std::uint64_t count = m_common[player * kCommonTie + static_cast<std::size_t>(t - 1)];
        // Each outcome tied t ways adds 1/t². For example, 3 outcomes tied two ways add 0.75.
        sum += static_cast<double>(count) / static_cast<double>(t * t);
    }
    for (const LargerTie& t : m_larger[player]) {
        const auto size = static_cast<double>(t.tie);
        sum += static_cast<double>(t.count) / (size * size);
    }
    return sum;
}

}  // namespace pelmora::standings_engine
