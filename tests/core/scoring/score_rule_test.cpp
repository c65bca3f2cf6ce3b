/*
 * Checks how one bracket is scored against the results. scoreBracket walks the scored slots from
 * kFirstRoundSlots upward and gives each a Verdict. For each correct pick it adds that round's
 * points to a running total rounded half to even, and it stops at the slot where the total leaves
 * 16 bits or the value added is not a number. Point texts become six values through pointValues or
 * pointValuesOrNaN, and scoringPoints and pointsAvailable give the best total a pool can reach.
 */
#include "core/scoring/score_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// Points for one correct pick in each scored round, lowest round first. The rounds hold 32, 16, 8,
// 4, 2 and 1 slots, so the best total is 32x2 + 16x5 + 8x10 + 4x15 + 2x20 + 30 = 354.
const PointValues kDefaults{2, 5, 10, 15, 20, 30};

// A results bracket with every slot filled: "R<slot>".
BracketSlots fullResults() {
    // Every slot gets its own name, so a pick copied from this bracket is correct only at the slot
    // it was copied to.
    BracketSlots r;
    for (int s = 0; s < kSlotCount; ++s) {
        r[s] = "R" + std::to_string(s);
    }
    return r;
}

// verdicts holds only the scored slots, starting at kFirstRoundSlots; with first-round slots 0 to
// 63, slot 100 is index 36.
Verdict verdictOf(const ScoreResult& r, int slot) {
    return r.verdicts[slot - kFirstRoundSlots];
}

TEST(ScoreBracket, VerdictOfOneSlot) {
    struct Case {
        std::string pick;
        std::string result;
        Verdict verdict;
    };
    // Slot 100 lies in the second scored round, worth 5. Only an exact byte match is correct. A
    // result left empty makes the slot Open whatever was picked, and a missing pick against a
    // decided result is Wrong. With no error, all 63 slots are scored.
    const Case cases[] = {
        {"Duke", "Duke", Verdict::Correct}, {"duke", "Duke", Verdict::Wrong},
        {"Duke ", "Duke", Verdict::Wrong},  {"", "Duke", Verdict::Wrong},
        {"Duke", "", Verdict::Open},        {"", "", Verdict::Open},
    };
    for (const auto& c : cases) {
        BracketSlots picks;
        BracketSlots results;
        picks[100] = c.pick;
        results[100] = c.result;
        const ScoreResult r = scoreBracket(picks, results, kDefaults);
        EXPECT_EQ(verdictOf(r, 100), c.verdict) << '"' << c.pick << "\" vs \"" << c.result << '"';
        EXPECT_EQ(r.correct, c.verdict == Verdict::Correct ? 1 : 0);
        EXPECT_EQ(r.total, c.verdict == Verdict::Correct ? 5 : 0);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.slotsScored, 63);
    }
}

// Names are compared byte for byte at every length: one byte changed anywhere in a name,
// the last included, makes the pick wrong, for picks held as names and as views.
TEST(ScoreBracket, OneByteAnywhereMakesAPickWrong) {
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>('a' + i % 26);
        }
        BracketSlots results;
        results[100] = name;
        for (std::size_t changed = 0; changed <= length; ++changed) {
            std::string pick = name;
            if (changed < length) {
                pick[changed] = '#';  // else the pick is the name itself
            }
            const Verdict expected = changed < length ? Verdict::Wrong : Verdict::Correct;
            BracketSlots picks;
            picks[100] = pick;
            BracketViews views;
            views[100] = pick;
            EXPECT_EQ(verdictOf(scoreBracket(picks, results, kDefaults), 100), expected) << pick;
            EXPECT_EQ(verdictOf(scoreBracket(views, results, kDefaults), 100), expected) << pick;
        }
    }
}

TEST(ScoreBracket, ResultsAgainstThemselvesScoreEveryFilledSlot) {
    const BracketSlots full = fullResults();
    // Every scored slot correct with the defaults reaches 354, the best total pointsAvailable
    // reports.
    ScoreResult r = scoreBracket(full, full, kDefaults);
    const auto available = pointsAvailable(kDefaults);
    ASSERT_TRUE(available);
    EXPECT_EQ(r.correct, 63);
    EXPECT_EQ(r.total, 354);
    EXPECT_EQ(r.total, *available);

    // A tournament under way: only the first round of picks decided.
    BracketSlots partial = full;
    // Clearing slots 96 onward leaves only slots 64 to 95 decided, 32 slots at 2 points each: 32
    // correct and 64 points.
    for (int s = 96; s < kSlotCount; ++s) {
        partial[s].clear();
    }
    r = scoreBracket(partial, partial, kDefaults);
    EXPECT_EQ(r.correct, 32);
    EXPECT_EQ(r.total, 64);
    EXPECT_EQ(verdictOf(r, 95), Verdict::Correct);
    EXPECT_EQ(verdictOf(r, 96), Verdict::Open);

    // Not started: nothing counted, nothing judged.
    BracketSlots notStarted = full;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        notStarted[s].clear();
    }
    // Full picks against empty results leave every slot Open and add nothing, however many picks
    // are filled.
    r = scoreBracket(full, notStarted, kDefaults);
    EXPECT_EQ(r.correct, 0);
    EXPECT_EQ(r.total, 0);
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        EXPECT_EQ(verdictOf(r, s), Verdict::Open);
    }
}

TEST(ScoreBracket, PointsAreEarnedSlotBySlotInTheirOwnRound) {
    const BracketSlots results = fullResults();
    struct Case {
        int slot;
        int points;
    };
    // The first and last slot of each round with its points: 64-95 give 2, 96-111 give 5, 112-119
    // give 10, 120-123 give 15, 124-125 give 20, and 126 gives 30.
    const Case cases[] = {{64, 2},   {95, 2},   {96, 5},   {111, 5},  {112, 10}, {119, 10},
                          {120, 15}, {123, 15}, {124, 20}, {125, 20}, {126, 30}};
    for (const auto& c : cases) {
        // Only this slot matches: every other pick, the team's earlier slots on its path
        // included, is wrong.
        BracketSlots picks;
        picks.fill("other");
        picks[c.slot] = results[c.slot];
        const ScoreResult r = scoreBracket(picks, results, kDefaults);
        EXPECT_EQ(r.total, c.points) << "slot " << c.slot;
        EXPECT_EQ(r.correct, 1);
        EXPECT_EQ(verdictOf(r, c.slot), Verdict::Correct);
    }
    // First-round slots are never compared.
    BracketSlots picks = results;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        picks[s] = "other";
    }
    EXPECT_EQ(scoreBracket(picks, results, kDefaults).total, 354);
}

TEST(ScoreBracket, RunningTotalIsRoundedHalfToEvenAfterEachAddition) {
    struct Case {
        PointValues points;
        std::vector<int> correctSlots;
        int total;
    };
    const Case cases[] = {
        {{0.5, 5, 10, 15, 20, 30}, {64}, 0},          // 0.5 -> 0
        {{0.5, 5, 10, 15, 20, 30}, {64, 65, 66}, 0},  // unrounded it would be 2
        {{1, 0.5, 10, 15, 20, 30}, {64, 96}, 2},      // 1 + 0.5 -> 2
        {{2.5, 5, 10, 15, 20, 30}, {64, 65, 66}, 6},  // 2, 4, 6 (unrounded 7.5)
        {{1.5, 5, 10, 15, 20, 30}, {64, 65}, 4},      // 2, 4
        {{-0.5, 5, 10, 15, 20, 30}, {64}, 0},         // -0.5 -> 0
        {{-1.5, 5, 10, 15, 20, 30}, {64}, -2},        // -1.5 -> -2
        {{2, 5, 10, 15, 20, 30.49}, {126}, 30},       // 30.49 -> 30
    };
    const BracketSlots results = fullResults();
    // Picks are filled only at the listed slots. Every other pick stays empty, scores as Wrong and
    // adds nothing, so the total comes from the listed slots alone.
    for (const auto& c : cases) {
        BracketSlots picks;
        for (int s : c.correctSlots) {
            picks[s] = results[s];
        }
        const ScoreResult r = scoreBracket(picks, results, c.points);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.total, c.total)
            << "points32 " << c.points[0] << ", " << c.correctSlots.size() << " correct";
    }
}

TEST(ScoreBracket, TotalBeyondSixteenBitsStopsAtTheSlotThatOverflows) {
    const BracketSlots results = fullResults();
    struct Case {
        PointValues points;
        int stopSlot;  // -1: no error
        int total;
    };
    // With 1100 per first-round slot, the total after slot 92 is 29 x 1100 = 31900, and slot 93
    // would make 33000, past 32767. Neither last case stops: -1024 over all 32 first-round slots
    // is exactly -32768, and 32767 from the champion alone fits.
    const Case cases[] = {
        {{1100, 5, 10, 15, 20, 30}, 93, 0},    // 29 x 1100 = 31900, the 30th passes 32767
        {{-1100, 5, 10, 15, 20, 30}, 93, 0},   // below -32768
        {{0, 0, 0, 0, 0, 40000}, 126, 0},      // the champion alone
        {{0, 0, 0, 0, 0, 32767}, -1, 32767},   // the largest total
        {{-1024, 0, 0, 0, 0, 0}, -1, -32768},  // the smallest total
    };
    for (const auto& c : cases) {
        const ScoreResult r = scoreBracket(results, results, c.points);
        if (c.stopSlot < 0) {
            EXPECT_FALSE(r.error);
            EXPECT_EQ(r.total, c.total);
            EXPECT_EQ(r.slotsScored, 63);
            continue;
        }
        // On overflow the error is value_too_large and slotsScored counts the slots before the
        // failing one (93 - 64 = 29). The slot before keeps its verdict, and the failing slot
        // stays Open.
        EXPECT_EQ(r.error, std::make_error_code(std::errc::value_too_large));
        EXPECT_EQ(r.slotsScored, c.stopSlot - kFirstRoundSlots);
        EXPECT_EQ(verdictOf(r, c.stopSlot - 1), Verdict::Correct);
        EXPECT_EQ(verdictOf(r, c.stopSlot), Verdict::Open);
    }
}

TEST(PointValues, TextsReadAsDecimalNumbers) {
    struct Case {
        std::string text;
        double value;  // NaN: not a number
    };
    const double nan = std::nan("");
    // pointValues takes only a whole text that is one decimal number, with optional blanks around
    // it and one sign. A comma, an inner blank, trailing letters, &H, inf, nan or a value past the
    // range of double such as 1e999 give invalid_argument, and pointValuesOrNaN puts NaN in that
    // place.
    const Case cases[] = {
        {"2", 2},       {" 5 ", 5},   {"1.5", 1.5}, {"-3", -3},   {"+4", 4},      {"1e3", 1000},
        {"0.5", 0.5},   {"", nan},    {" ", nan},   {"abc", nan}, {"12abc", nan}, {"2,5", nan},
        {"1e999", nan}, {"inf", nan}, {"nan", nan}, {"+-1", nan}, {"&H10", nan},  {"1 2", nan},
    };
    for (const auto& c : cases) {
        // Only the fourth text changes, so values[5] keeps the default 30 whether or not that text
        // reads.
        PointTexts texts = kDefaultPoints;
        texts[3] = c.text;
        const PointValues values = pointValuesOrNaN(texts);
        const auto checked = pointValues(texts);
        EXPECT_EQ(values[5], 30);
        if (std::isnan(c.value)) {
            ASSERT_FALSE(checked) << c.text;
            EXPECT_EQ(checked.error(), std::make_error_code(std::errc::invalid_argument)) << c.text;
            EXPECT_TRUE(std::isnan(values[3])) << c.text;
        } else {
            ASSERT_TRUE(checked) << c.text;
            EXPECT_EQ(*checked, values) << c.text;
            EXPECT_EQ(values[3], c.value) << c.text;
        }
    }
}

TEST(ScoreBracket, PointTextThatIsNotANumberFailsOnlyWhenItsRoundScores) {
    PointTexts texts = kDefaultPoints;
    texts[1] = "many";  // points16
    ASSERT_FALSE(pointValues(texts));
    ASSERT_FALSE(scoringPoints(texts));
    const PointValues values = pointValuesOrNaN(texts);
    const BracketSlots results = fullResults();

    // The invalid value belongs to slots 96 to 111. Picks at 64 and 126 give 2 + 30 = 32 with no
    // error, because no correct pick falls in that round and the empty picks there are Wrong
    // without the value being added.
    BracketSlots picks;
    picks[64] = results[64];
    picks[126] = results[126];
    ScoreResult r = scoreBracket(picks, results, values);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.total, 32);

    // A correct pick at slot 100 needs the NaN value. Scoring stops there with invalid_argument
    // after 36 slots (64 to 99), keeps the 2 from slot 64 and leaves slot 100 Open.
    picks[100] = results[100];
    r = scoreBracket(picks, results, values);
    EXPECT_EQ(r.error, std::make_error_code(std::errc::invalid_argument));
    EXPECT_EQ(r.slotsScored, 100 - kFirstRoundSlots);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(verdictOf(r, 99), Verdict::Wrong);
    EXPECT_EQ(verdictOf(r, 100), Verdict::Open);
}

// A pool is scored only with six numbers whose best total fits: the first failure is
// the one given, a text that is not a number before a total out of range.
TEST(ScoringPoints, GivesTheValuesAndTheBestTotalOrTheFirstFailure) {
    struct Case {
        PointTexts texts;
        int available;
        std::errc error;  // errc{}: no error
    };
    // With both faults, 1024 and "x", the answer is invalid_argument, though 1024 alone gives 1024
    // x 32 = 32768, one past 32767. Six halves give 32, as pointsAvailable does.
    const Case cases[] = {
        {kDefaultPoints, 354, {}},
        {{"0.5", "0.5", "0.5", "0.5", "0.5", "0.5"}, 32, {}},
        {{"1024", "0", "0", "0", "0", "0"}, 0, std::errc::value_too_large},
        {{"1024", "x", "0", "0", "0", "0"}, 0, std::errc::invalid_argument},
        {{"2", "5", "10", "15", "20", ""}, 0, std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        const auto points = scoringPoints(c.texts);
        if (c.error != std::errc{}) {
            ASSERT_FALSE(points) << c.texts[0];
            EXPECT_EQ(points.error(), std::make_error_code(c.error));
        } else {
            ASSERT_TRUE(points) << c.texts[0];
            EXPECT_EQ(points->available, c.available);
            EXPECT_EQ(points->values, pointValuesOrNaN(c.texts));
        }
    }
}

TEST(PointsAvailable, WeightedSumRoundedOnce) {
    struct Case {
        PointValues points;
        int available;
        std::errc error;  // errc{}: no error
    };
    // The best total is 32a + 16b + 8c + 4d + 2e + f over the six values, rounded half to even
    // once. So 0.5 and 2.5 round to 0 and 2, and 1.5 to 2. Six halves make 16 + 8 + 4 + 2 + 1 +
    // 0.5 = 31.5, giving 32, and 0.25 x 32 = 8.
    const Case cases[] = {
        {{2, 5, 10, 15, 20, 30}, 354, {}},
        {{0, 0, 0, 0, 0, 0.5}, 0, {}},
        {{0, 0, 0, 0, 0, 1.5}, 2, {}},
        {{0, 0, 0, 0, 0, 2.5}, 2, {}},
        {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 32, {}},  // 31.5 rounded once, not per round
        {{0.25, 0, 0, 0, 0, 0}, 8, {}},
        {{-1, 0, 0, 0, 0, 0}, -32, {}},
        {{1024, 0, 0, 0, 0, 0}, 0, std::errc::value_too_large},
        {{0, 0, 0, 0, 0, std::nan("")}, 0, std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        const auto available = pointsAvailable(c.points);
        if (c.error != std::errc{}) {
            ASSERT_FALSE(available);
            EXPECT_EQ(available.error(), std::make_error_code(c.error));
        } else {
            ASSERT_TRUE(available);
            EXPECT_EQ(*available, c.available);
        }
    }
}

}  // namespace
}  // namespace pelmora
