/*
 * Checks validatePointText, which rewrites typed point text as a plain decimal number. It also
 * checks that this output, read by pointValues, gives the same double as its own rewrite and is
 * left unchanged by validating it again.
 */
#include "core/scoring/point_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scoring/score_rule.h"

namespace pelmora {
namespace {

// One typed text and the exact text validatePointText must return.
struct Case {
    std::string typed;
    std::string expected;
};

TEST(ValidatePointText, LeadingNumberWrittenAsPlainDecimal) {
    // Blanks, tabs and line ends are skipped anywhere, so "1 2" gives 12, and reading stops at the
    // first character that cannot extend the number. D marks an exponent like E, and &H and &O
    // read hexadecimal and octal digits. An exponent too small gives 0, while 1e999 or 1e400 comes
    // back as typed, blanks and words included.
    const Case cases[] = {
        {"", "0"},
        {"12abc", "12"},
        {"abc", "0"},
        {"1.50", "1.5"},
        {"1e3", "1000"},
        {"3 apples", "3"},
        {"1 2", "12"},
        {" \t7\n", "7"},
        {"1\n2\t3", "123"},
        {"   ", "0"},
        {"0.5", "0.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.2.3", "1.2"},
        {"007", "7"},
        {"+4", "4"},
        {"-4", "-4"},
        {"- 2.5", "-2.5"},
        {"-0", "0"},
        {"+", "0"},
        {"-abc", "0"},
        {"1E+2", "100"},
        {"25e-1", "2.5"},
        {"1d2", "100"},
        {"1D-1", "0.1"},
        {"2e", "2"},
        {"2e+x", "2"},
        {"1e22", "10000000000000000000000"},
        {"&H1F", "31"},
        {"&hff", "255"},
        {"&H 1 0", "16"},
        {"&HG", "0"},
        {"&O17", "15"},
        {"&o78", "7"},
        {"&X12", "0"},
        {"&", "0"},
        {"1e-999", "0"},
        {"1e999", "1e999"},
        {"-1e999", "-1e999"},
        {"  1e400 apples", "  1e400 apples"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validatePointText(c.typed), c.expected) << "typed: \"" << c.typed << "\"";
    }
}

TEST(ValidatePointText, WrittenNumbersReadBackAsTheSameNumberInScoring) {
    const std::string typed[] = {"0.1",           "2.675",           "0.3333333333333333333",
                                 "123456789.125", "-0.000001",       "1e-7",
                                 "&HFFFFFFFF",    "9007199254740993"};
    for (const auto& t : typed) {
        const std::string written = validatePointText(t);
        EXPECT_EQ(written.find_first_of("eE "), std::string::npos) << written;
        // Only the first of the six texts varies; the other five are "0", so pointValues judges
        // the written text alone.
        PointTexts texts{written, "0", "0", "0", "0", "0"};
        const auto values = pointValues(texts);
        ASSERT_TRUE(values) << written;
        PointTexts again{validatePointText(written), "0", "0", "0", "0", "0"};
        const auto valuesAgain = pointValues(again);
        ASSERT_TRUE(valuesAgain);
        EXPECT_EQ((*values)[0], (*valuesAgain)[0]) << t;
        EXPECT_EQ(again[0], written) << "validation is stable for " << t;
    }
}

}  // namespace
}  // namespace pelmora
