/*
 * Turns the point texts of the six rounds into numbers and scores a bracket against the results.
 * Each text is read alone; one that does not read becomes NaN and sets the error, and
 * pointsAvailable and scoreBracket refuse NaN only when they need that value. Totals are rounded
 * half to even and must fit a 16-bit signed range, or the call fails with value_too_large.
 */
#include "scoring/score_rule.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pelmora {

namespace {

// -32768 and 32767: the range every total is checked against before it is stored as an int.
constexpr double kMinTotal = std::numeric_limits<std::int16_t>::min();
constexpr double kMaxTotal = std::numeric_limits<std::int16_t>::max();

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A whole text read as a decimal number, blanks around it allowed.
bool readNumber(const std::string& text, double& value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    if (begin < end && text[begin] == '+') {
        ++begin;
        if (begin < end && text[begin] == '-') {
            return false;
        }
    }
    if (begin == end) {
        return false;
    }
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

// Rounded to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double v) {
    return v - std::remainder(v, 1.0);
}

}  // namespace

std::error_code pointValues(const PointTexts& texts, PointValues& values) {
    std::error_code error;
    // Every text is tried even after a failure, so each good value is still filled in.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!readNumber(texts[i], values[i])) {
            values[i] = std::numeric_limits<double>::quiet_NaN();
            error = std::make_error_code(std::errc::invalid_argument);
        }
    }
    return error;
}

// The ranges hold 16, 8, 4 and 2 slots, and all from 126 up are round 5, matching the weights in
// pointsAvailable. For example, slot 100 is round 1 and slot 125 is round 4.
int roundOfSlot(int slot) {
    if (slot < 96) {
        return 0;
    }
    if (slot < 112) {
        return 1;
    }
    if (slot < 120) {
        return 2;
    }
    if (slot < 124) {
        return 3;
    }
    if (slot < 126) {
        return 4;
    }
    return 5;
}

ScoreResult scoreBracket(const BracketSlots& picks, const BracketSlots& results,
                         const PointValues& points) {
    ScoreResult result;
    double total = 0;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        Verdict& verdict = result.verdicts[s - kFirstRoundSlots];
        // An empty result is a game not yet decided. It is checked first, so an empty pick never
        // counts as correct, and an Open slot still counts in slotsScored.
        if (results[s].empty()) {
            verdict = Verdict::Open;
        } else if (picks[s] == results[s]) {
            const double value = points[roundOfSlot(s)];
            if (std::isnan(value)) {
                result.error = std::make_error_code(std::errc::invalid_argument);
                return result;
            }
            // The running sum is rounded after every correct pick. With 1.5 and then 2.5 the total
            // goes to 2, then 4.5 rounds to 4.
            const double sum = roundHalfEven(total + value);
            if (sum < kMinTotal || sum > kMaxTotal) {
                // On an early return the verdicts after this slot are left unset, and total keeps
                // the last sum that fitted.
                result.error = std::make_error_code(std::errc::value_too_large);
                return result;
            }
            total = sum;
            ++result.correct;
            result.total = static_cast<int>(total);
            verdict = Verdict::Correct;
        } else {
            verdict = Verdict::Wrong;
        }
        ++result.slotsScored;
    }
    return result;
}

std::error_code pointsAvailable(const PointValues& points, int& available) {
    for (double value : points) {
        if (std::isnan(value)) {
            return std::make_error_code(std::errc::invalid_argument);
        }
    }
    // Each round's value is weighted by its number of slots, and the sum is rounded once. With
    // fractional points this can differ from a perfect bracket's total, which scoreBracket rounds
    // step by step.
    const double sum =
        32 * points[0] + 16 * points[1] + 8 * points[2] + 4 * points[3] + 2 * points[4] + points[5];
    const double rounded = roundHalfEven(sum);
    // Written negated so that NaN also fails. An infinite sum makes remainder() return NaN.
    if (!(rounded >= kMinTotal && rounded <= kMaxTotal)) {
        return std::make_error_code(std::errc::value_too_large);
    }
    available = static_cast<int>(rounded);
    return {};
}

void fileInputError(Prompter& prompter, const std::string& text) {
    prompter.message("A file input error has occured.  It appears the file is corrupt: " + text);
}

}  // namespace pelmora
