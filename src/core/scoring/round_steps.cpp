#include "core/scoring/round_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/bracket/bracket_slots.h"

namespace pelmora::standings_engine {

namespace {

constexpr int kMinTotal = std::numeric_limits<std::int16_t>::min();
constexpr int kMaxTotal = std::numeric_limits<std::int16_t>::max();
// Beyond this a value cannot be a step of a total that stays in 16 bits.
constexpr double kLargestStep = 1 << 17;

std::optional<RoundStep> stepOf(double value) {
    if (!(std::fabs(value) <= kLargestStep)) {
        return std::nullopt;
    }
    const double floor = std::floor(value);
    RoundStep step;
    if (value - floor == 0.5) {
        step = {static_cast<int>(floor), true};
    } else {
        step = {static_cast<int>(std::round(value)), false};
    }
    // A value of at most 2^16 with no more than 36 binary places (a half, a quarter, ...)
    // adds to every total in range without rounding: the sum fits the 53 bits of a
    // double, so it is rounded to the nearest whole number once, halves to even, and that
    // is the step. Any other value is checked against every total.
    if (std::fabs(value) <= 65536 && std::ldexp(value, 36) == std::trunc(std::ldexp(value, 36))) {
        return step;
    }
    for (int total = kMinTotal; total <= kMaxTotal; ++total) {
        if (roundedSum(total, value) != applyStep(total, step)) {
            return std::nullopt;
        }
    }
    return step;
}

}  // namespace

std::optional<RoundSteps> roundSteps(const PointValues& points) {
    RoundSteps steps;
    for (std::size_t r = 0; r < points.size(); ++r) {
        const auto step = stepOf(points[r]);
        if (!step) {
            return std::nullopt;
        }
        steps[r] = *step;
    }
    return steps;
}

bool runningTotalsFit(const PointValues& points, const std::optional<RoundSteps>& steps) {
    // A bracket may be right or wrong in any slot of any outcome (a pick of a team that
    // did not win, or none, is wrong), so the running totals some bracket reaches are
    // exactly those of every choice of right slots, added in slot order. A step never
    // takes a higher total below a lower one, so the highest total reachable after a slot
    // is the higher of the highest before it and its step, and the same for the lowest:
    // followed slot by slot, they leave the range exactly when a reachable total does.
    // Without, a step lies between the value rounded down and up, and the sums of those
    // above and below 0 bound every running total from both sides.
    if (!steps) {
        double high = 0;
        double low = 0;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const double value = points[roundOfSlot(s)];
            high += std::max(0.0, std::ceil(value));
            low += std::min(0.0, std::floor(value));
        }
        return high <= kMaxTotal && low >= kMinTotal;
    }
    int high = 0;
    int low = 0;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const RoundStep step = (*steps)[roundOfSlot(s)];
        high = std::max(high, applyStep(high, step));
        low = std::min(low, applyStep(low, step));
        if (high > kMaxTotal || low < kMinTotal) {
            return false;
        }
    }
    return true;
}

}  // namespace pelmora::standings_engine
