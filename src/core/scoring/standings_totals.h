#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/scoring/first_places.h"
#include "core/scoring/game_wins.h"

// The running totals of the standings engine and what each thread adds up over the
// outcomes it looks at. Used by the engine's own files only.

namespace pelmora::standings_engine {

// Players are walked in blocks of this many, so that every inner loop has a fixed length
// the compiler turns into vector instructions. The last block is filled up with players
// that can never come first.
inline constexpr int kBlock = 64;

// 1.5 x 2^52: adding and subtracting it rounds a double of magnitude below 2^51 to the
// nearest whole number, halves to the even neighbour, in the default rounding mode.
inline constexpr double kRoundMagic = 6755399441055744.0;

// The players' running totals: whole points in 16 bits, or any points as doubles rounded
// after each addition as scoreBracket rounds them. A sum of some slots' gains is a total
// that some bracket reaches, so with the points checked (runningTotalsFit) no total of
// the walk leaves 16 bits, though the decided slots may be added before the others.
struct WholePoints {
    using Total = std::int16_t;
    static constexpr Total kNobody = std::numeric_limits<std::int16_t>::min();
    static Total add(Total total, Total gain) { return static_cast<Total>(total + gain); }
};
// Whole running totals in 16 bits where some step has a half (RoundStep): a right pick
// adds its whole number and then, in those slots, takes an odd total up to the even one.
struct ParityPoints {
    using Total = std::int16_t;
    static constexpr Total kNobody = std::numeric_limits<std::int16_t>::min();
    static Total add(Total total, Total gain) { return static_cast<Total>(total + gain); }
};
struct AnyPoints {
    using Total = double;
    static constexpr Total kNobody = -std::numeric_limits<double>::infinity();
    static Total add(Total total, Total gain) { return (total + gain + kRoundMagic) - kRoundMagic; }
};

// One outcome kept whole: its results (one per undecided game, as GameWins numbers them)
// and the players first in it.
struct KeptOutcome {
    std::vector<int> path;
    std::vector<int> first;
};

// Accumulated over the outcomes one thread looked at, per player.
template <class Points>
struct Tally {
    using Total = typename Points::Total;
    FirstPlaces firsts;          // the outcomes won, by the size of the tie
    std::vector<Total> highest;  // the highest final total seen
    std::vector<Total> lowest;   // the lowest final total seen
    // Scratch space of the walk: the totals after each undecided game, the blocks still
    // walked at each depth, and a figure per block.
    std::vector<Total> levels;
    std::vector<int> active;
    std::vector<Total> blockTop;
    // When the games' results are counted: the outcomes won per result, the results of
    // the outcome at hand, and (for few outcomes) every outcome with its first places.
    GameWins games;
    std::vector<int> path;
    bool keepOutcomes = false;
    std::vector<KeptOutcome> kept;

    explicit Tally(std::size_t players)
        : firsts(players),
          highest(players, Points::kNobody),
          lowest(players, std::numeric_limits<Total>::max()) {}
};

}  // namespace pelmora::standings_engine
