#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora::standings_engine {

// Shares of ties of up to kExactTie players are added up in whole units of 1/kShareUnit,
// the least common multiple of 1 to 20. A player's units stay below 2^64 for fewer than
// 7.9 x 10^10 outcomes, far beyond any that are looked at or drawn.
inline constexpr std::uint64_t kExactTie = 20;
inline constexpr std::uint64_t kShareUnit = 232'792'560;

// `units` / kShareUnit: one division, so rounded once, while the units are a double.
[[nodiscard]] inline double unitsAsShare(std::uint64_t units) {
    constexpr std::uint64_t kExactDouble = std::uint64_t{1} << 53;  // every whole number up to
                                                                    // it is a double
    if (units <= kExactDouble) {
        return static_cast<double>(units) / static_cast<double>(kShareUnit);
    }
    return static_cast<double>(units / kShareUnit) +
           static_cast<double>(units % kShareUnit) / static_cast<double>(kShareUnit);
}

// How many outcomes each player finished first in, counted by the size of the tie for
// first place. The counts are whole numbers, so that what the threads count adds up to
// the same whichever thread looked at which outcome, and the shares are formed from them
// once, at the end, in a fixed order.
class FirstPlaces {
public:
    // Ties of up to this many players (a player alone among them) are counted in a
    // fixed place per player; larger ones, which are rare, in a short list per player.
    static constexpr int kCommonTie = 8;

    explicit FirstPlaces(std::size_t players)
        : m_common(players * kCommonTie, 0), m_larger(players) {}

    // `player` finished first in one outcome, in a tie of `tie` players (1 to kCommonTie).
    void countCommon(std::size_t player, int tie) {
        ++m_common[player * kCommonTie + static_cast<std::size_t>(tie - 1)];
    }

    // The same for a tie of more than kCommonTie players.
    void countLarger(std::size_t player, std::uint64_t tie);

    // Adds the counts of `other`, kept for as many players.
    void add(const FirstPlaces& other);

    // The outcomes the player finished first in, alone or tied.
    [[nodiscard]] std::uint64_t outcomes(std::size_t player) const;

    // The sum of the player's shares of first place: the outcomes won in a tie of t
    // players count 1/t each. Ties of up to 20 players are added up exactly, in units of
    // 1/232792560 (the least common multiple of 1 to 20), and divided once; each larger
    // tie size adds its outcomes divided by the size, from the smallest size up. So a
    // player who only ever ties with the same number of others gets the double nearest
    // to its share.
    [[nodiscard]] double share(std::size_t player) const;

    // The sum of the squares of the player's shares, tie size by tie size, from the
    // smallest up.
    [[nodiscard]] double squares(std::size_t player) const;

private:
    struct LargerTie {
        std::uint64_t tie;
        std::uint64_t count;
    };

    // [player * kCommonTie + tie - 1]: outcomes won in a tie of `tie` players.
    std::vector<std::uint64_t> m_common;
    // Per player: outcomes won in ties of more than kCommonTie players, by ascending size.
    std::vector<std::vector<LargerTie>> m_larger;
};

}  // namespace pelmora::standings_engine
