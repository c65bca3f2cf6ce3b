#pragma once

#include <array>
#include <string>
#include <system_error>

#include "core/bracket/bracket_slots.h"
#include "core/result.h"

namespace pelmora {

// The six point texts, in the order points32, points16, points8, points4, points2, points1.
using PointTexts = std::array<std::string, 6>;
inline const PointTexts kDefaultPoints{"2", "5", "10", "15", "20", "30"};

// The rounds of the six point texts as the Options dialog names them.
inline constexpr std::array<const char*, 6> kPointNames{"32 teams left", "Sweet 16", "Elite 8",
                                                        "Final 4",       "Finals",   "Champion"};

// The numeric values of the six point fields, in the order of PointTexts.
using PointValues = std::array<double, 6>;

enum class Verdict { Open, Correct, Wrong };

struct ScoreResult {
    int correct = 0;
    int total = 0;
    // verdicts[s - 64] for pick slot s; slots after an error stay Open.
    std::array<Verdict, kSlotCount - kFirstRoundSlots> verdicts{};
    // Pick slots looked at before the result was complete or an error stopped it.
    int slotsScored = 0;
    // A total beyond the signed 16-bit range: std::errc::value_too_large; a correct pick
    // whose round has no numeric value (NaN from pointValues): std::errc::invalid_argument.
    // The slot where it stopped stays Open.
    std::error_code error;
};

// Each point text read as a decimal number (C locale), blanks around it allowed. A text
// that is not a number, the empty text included, gives NaN, so that a caller which only
// fails when a round's value is actually needed can leave the check to scoreBracket.
[[nodiscard]] PointValues pointValuesOrNaN(const PointTexts& texts);

// The same, when every text is a number; else std::errc::invalid_argument.
Result<PointValues> pointValues(const PointTexts& texts);

// The index into PointValues of the round that pick slot `slot` (64-126) belongs to.
[[nodiscard]] int roundOfSlot(int slot);

// `total` plus `value`, rounded to a whole number, halves to the even neighbour: one
// addition of scoreBracket's running total.
[[nodiscard]] double roundedSum(double total, double value);

// Compares picks with results in slots 64-126 (exact, case-sensitive), counting correct
// picks and adding the round's points to a running total rounded half-to-even after each
// addition. A round's value is only looked at when a pick of that round is correct.
[[nodiscard]] ScoreResult scoreBracket(const BracketSlots& picks, const BracketSlots& results,
                                       const PointValues& points);
[[nodiscard]] ScoreResult scoreBracket(const BracketViews& picks, const BracketSlots& results,
                                       const PointValues& points);

// The score of a bracket with all 63 picks correct, rounded once, half-to-even.
// A value beyond the signed 16-bit range gives std::errc::value_too_large; a NaN value
// std::errc::invalid_argument.
Result<int> pointsAvailable(const PointValues& points);

// The points a whole pool is scored with: the values and the most a bracket can score.
struct ScoringPoints {
    PointValues values{};
    int available = 0;
};

// The point texts read for scoring a pool: the first error of pointValues and
// pointsAvailable, or both their results.
Result<ScoringPoints> scoringPoints(const PointTexts& texts);

}  // namespace pelmora
