#pragma once

#include <array>
#include <optional>

#include "core/scoring/score_rule.h"

namespace pelmora::standings_engine {

// What a correct pick of one round does to a whole running total: adds `whole`, and with
// `half` then takes the total up to the even neighbour when it is odd. A round's value
// with a fractional part of exactly one half is such a step (n.5 rounded half-to-even);
// another value adds the whole number nearest to it.
struct RoundStep {
    int whole = 0;
    bool half = false;
};
using RoundSteps = std::array<RoundStep, 6>;

[[nodiscard]] constexpr int applyStep(int total, RoundStep step) {
    const int sum = total + step.whole;
    return step.half ? sum + (sum & 1) : sum;
}

// The steps of `points` (finite values), when each gives what scoreBracket's rounding of
// the sum of doubles gives for every running total in the signed 16-bit range; else none.
// (A value a hair from a half, as 2.4999999999999996, is rounded to the half in the sum
// with a large total but not with a small one: no step gives that.)
[[nodiscard]] std::optional<RoundSteps> roundSteps(const PointValues& points);

// Whether every running total that any bracket can reach, in any outcome, stays in the
// signed 16-bit range scoreBracket allows, with `points` (finite values) and their steps
// when they have them.
[[nodiscard]] bool runningTotalsFit(const PointValues& points,
                                    const std::optional<RoundSteps>& steps);

}  // namespace pelmora::standings_engine
