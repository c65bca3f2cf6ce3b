#include "core/scoring/first_places.h"

#include <algorithm>

namespace pelmora::standings_engine {

namespace {

// Shares of ties of up to kExactTie players are added up in whole units of 1/kShareUnit,
// the least common multiple of 1 to 20. A player's units stay below 2^64 for fewer than
// 7.9 x 10^10 outcomes, far beyond any that are looked at or drawn.
constexpr std::uint64_t kExactTie = 20;
constexpr std::uint64_t kShareUnit = 232'792'560;

// Every whole number up to 2^53 is a double.
constexpr std::uint64_t kExactDouble = std::uint64_t{1} << 53;

// `units` / kShareUnit: one division, so rounded once, while the units are a double.
double unitsAsShare(std::uint64_t units) {
    if (units <= kExactDouble) {
        return static_cast<double>(units) / static_cast<double>(kShareUnit);
    }
    return static_cast<double>(units / kShareUnit) +
           static_cast<double>(units % kShareUnit) / static_cast<double>(kShareUnit);
}

}  // namespace

void FirstPlaces::countLarger(std::size_t player, std::uint64_t tie) {
    std::vector<LargerTie>& ties = m_larger[player];
    auto at = std::lower_bound(ties.begin(), ties.end(), tie,
                               [](const LargerTie& t, std::uint64_t size) { return t.tie < size; });
    if (at != ties.end() && at->tie == tie) {
        ++at->count;
    } else {
        ties.insert(at, {tie, 1});
    }
}

void FirstPlaces::add(const FirstPlaces& other) {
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

double FirstPlaces::share(std::size_t player) const {
    std::uint64_t units = 0;
    for (int t = 1; t <= kCommonTie; ++t) {
        units += m_common[player * kCommonTie + static_cast<std::size_t>(t - 1)] *
                 (kShareUnit / static_cast<std::uint64_t>(t));
    }
    const std::vector<LargerTie>& ties = m_larger[player];
    auto t = ties.begin();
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
        sum += static_cast<double>(count) / static_cast<double>(t * t);
    }
    for (const LargerTie& t : m_larger[player]) {
        const auto size = static_cast<double>(t.tie);
        sum += static_cast<double>(t.count) / (size * size);
    }
    return sum;
}

}  // namespace pelmora::standings_engine
