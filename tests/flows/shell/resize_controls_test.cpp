/*
 * Checks the two halves of form rescaling. formResize turns a new client size into a per-axis
 * percentage of the size remembered in ScaleMemory, and updates that memory. resizeControls
 * applies such a percentage to control rectangles. The tests chain the two as a resize handler
 * would, so each step is measured against the previous size rather than the designed one.
 */
#include "flows/shell/resize_controls.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelmora {
namespace {

// One formResize call: the memory before, the client size and minimized flag passed in, the
// percentage expected (nullopt for no rescale) and the memory expected afterwards.
struct FormResizeCase {
    const char* what;
    ScaleMemory before;
    int width;
    int height;
    bool minimized;
    std::optional<ScalePercent> percent;
    ScaleMemory after;
};

TEST(FormResize, PercentagesAndRememberedSize) {
    // Percentages round half to even: 201/200 is 100.5 and gives 100, and 203/200 is 101.5 and
    // gives 102. Every case without a percentage leaves memory untouched, including a zero
    // remembered width.
    const FormResizeCase cases[] = {
        {"10% wider, 20% higher",
         {1016, 675},
         1118,
         810,
         false,
         ScalePercent{110, 120},
         {1118, 810}},
        {"under half a percent",
         {1016, 675},
         1020,
         677,
         false,
         ScalePercent{100, 100},
         {1020, 677}},
        {"halves go to the even neighbour",
         {200, 200},
         201,
         203,
         false,
         ScalePercent{100, 102},
         {201, 203}},
        {"108.6 is 109", {1000, 1000}, 1086, 1000, false, ScalePercent{109, 100}, {1086, 1000}},
        {"smaller", {1016, 675}, 508, 675, false, ScalePercent{50, 100}, {508, 675}},
        {"minimized", {1016, 675}, 160, 0, true, std::nullopt, {1016, 675}},
        {"nothing remembered", {0, 675}, 1016, 675, false, std::nullopt, {0, 675}},
        {"client 0 wide", {1016, 675}, 0, 675, false, std::nullopt, {1016, 675}},
        {"client 0 high", {1016, 675}, 1016, 0, false, std::nullopt, {1016, 675}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy, since formResize writes the new size into the memory it is
        // given.
        ScaleMemory memory = c.before;
        EXPECT_EQ(formResize(memory, c.width, c.height, c.minimized), c.percent);
        EXPECT_EQ(memory.lastScaleWidth, c.after.lastScaleWidth);
        EXPECT_EQ(memory.lastScaleHeight, c.after.lastScaleHeight);
    }
}

TEST(FormResize, LayoutFollowsAgainAfterTheClientAreaWasZero) {
    ScaleMemory memory{1016, 675};
    // The zero-high call left memory at 1016x675, so the next call measures 1118 against 1016 and
    // gives 110.
    EXPECT_FALSE(formResize(memory, 1016, 0, false));
    EXPECT_EQ(formResize(memory, 1118, 675, false), (ScalePercent{110, 100}));
}

TEST(FormResize, MinimizeAndRestoreMoveNothing) {
    ScaleMemory memory{1016, 675};
    std::vector<Rect> controls{{8, 0, 98, 20}, {408, 638, 145, 21}};
    const auto designed = controls;
    // Minimizing leaves memory at the designed size, so restoring to that size yields 100 by 100,
    // which moves nothing.
    EXPECT_FALSE(formResize(memory, 0, 0, true));
    const auto restored = formResize(memory, 1016, 675, false);
    ASSERT_TRUE(restored);
    resizeControls(controls, restored->width, restored->height);
    EXPECT_EQ(controls, designed);
}

TEST(ResizeControls, MovesLeftsTopsAndWidthsButNotHeights) {
    // Rects are left, top, width, height. Lefts and widths scale by the width percentage and tops
    // by the height percentage; for example 648 * 1.2 = 777.6 rounds to 778. Heights are kept.
    std::vector<Rect> controls{
        {8, 0, 98, 20},      // team(0)
        {910, 648, 98, 20},  // team(63)
        {480, 408, 65, 19},  // txtcurpath, a hidden control
        {5, 15, 15, 300},    // halves: left 5.5 -> 6, width 16.5 -> 16
        {-10, -5, 0, 7},     // odd places stay whole numbers
    };
    resizeControls(controls, 110, 120);
    const std::vector<Rect> expected{{9, 0, 108, 20},
                                     {1001, 778, 108, 20},
                                     {528, 490, 72, 19},
                                     {6, 18, 16, 300},
                                     {-11, -6, 0, 7}};
    EXPECT_EQ(controls, expected);
}

TEST(ResizeControls, PercentageOfZeroOrLessDoesNothing) {
    const std::vector<Rect> designed{{8, 0, 98, 20}, {910, 648, 98, 20}};
    // A zero or negative percentage on either axis leaves every rectangle as designed.
    for (auto [w, h] : {std::pair{0, 120}, std::pair{110, 0}, std::pair{-50, 100}}) {
        auto controls = designed;
        resizeControls(controls, w, h);
        EXPECT_EQ(controls, designed) << w << " " << h;
    }
}

TEST(ResizeControls, PixelStepsKeepTheLayoutWhileOneStepRescales) {
    const std::vector<Rect> designed{{8, 0, 98, 20}, {910, 648, 98, 20}};

    ScaleMemory stepwise{1016, 675};
    auto dragged = designed;
    // Each one-pixel step is under half a percent of the width just remembered (1017/1016 is about
    // 100.1), so it rounds to 100 and the layout never moves.
    for (int width = 1017; width <= 1022; ++width) {
        const auto percent = formResize(stepwise, width, 675, false);
        ASSERT_TRUE(percent);
        resizeControls(dragged, percent->width, percent->height);
    }
    EXPECT_EQ(dragged, designed);
    EXPECT_EQ(stepwise.lastScaleWidth, 1022);

    ScaleMemory once{1016, 675};
    auto jumped = designed;
    // One jump of six pixels is 1022/1016, about 100.6, which rounds to 101: the left 910 becomes
    // 919 and the width 98 becomes 99.
    const auto percent = formResize(once, 1022, 675, false);
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->width, 101);
    resizeControls(jumped, percent->width, percent->height);
    EXPECT_EQ(jumped[1], (Rect{919, 648, 99, 20}));
}

}  // namespace
}  // namespace pelmora
