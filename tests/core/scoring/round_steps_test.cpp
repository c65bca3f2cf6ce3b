// The steps the standings engine adds whole totals by, and the range of running totals.
#include "core/scoring/round_steps.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelmora::standings_engine {
namespace {

TEST(RoundSteps, EachValueIsAWholeNumberOrOneAndAHalfUnlessDoublesRoundOtherwise) {
    struct Case {
        double value;
        std::optional<RoundStep> step;
    };
    const Case cases[] = {
        {10, RoundStep{10, false}},
        {2.5, RoundStep{2, true}},
        {-0.5, RoundStep{-1, true}},
        {-2.5, RoundStep{-3, true}},
        {1.3, RoundStep{1, false}},
        {-1.7, RoundStep{-2, false}},
        {0.375, RoundStep{0, false}},
        {-3.75, RoundStep{-4, false}},
        // The sum with a large total rounds to a half, with a small one it does not.
        {2.4999999999999996, std::nullopt},
        {2.5000000000000004, std::nullopt},
        {1e9, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto steps = roundSteps({c.value, 1, 1, 1, 1, 1});
        ASSERT_EQ(steps.has_value(), c.step.has_value()) << c.value;
        if (steps) {
            EXPECT_EQ((*steps)[0].whole, c.step->whole) << c.value;
            EXPECT_EQ((*steps)[0].half, c.step->half) << c.value;
            for (int total = -32768; total <= 32767; ++total) {
                ASSERT_EQ(applyStep(total, (*steps)[0]), roundedSum(total, c.value))
                    << c.value << " after " << total;
            }
        }
    }
}

}  // namespace
}  // namespace pelmora::standings_engine
