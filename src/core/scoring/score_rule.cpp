/*
 * Reads point texts as numbers and scores a bracket against the results. Each correct pick adds
 * its round's points to a running double total, which is rounded half-to-even after each addition
 * and must stay in the signed 16-bit range. pointsAvailable gives the total of an all-correct
 * bracket, rounded once. scoringPoints chains reading and that total, stopping at the first error.
 */
#include "core/scoring/score_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/bracket/pick_rounds.h"

namespace pelmora {

namespace {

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
    // from_chars takes no plus sign, so one is skipped here. "+-1" is refused, because from_chars
    // would otherwise read the minus.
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
    // The whole trimmed text must be consumed. inf and nan, which from_chars accepts, are refused
    // by the finiteness check.
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether two names are the same, byte for byte. Names are short, so they are compared
// here a word at a time rather than by a library call for each.
[[gnu::always_inline]] inline bool sameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        // Full words are compared while more than eight bytes remain. The final load then covers
        // the rest by reading the last eight bytes, part of them again: for 10 bytes, bytes 0-7
        // and then 2-9.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (load8(p + i) != load8(q + i)) {
                return false;
            }
        }
        return load8(p + n - 8) == load8(q + n - 8);  // the last eight, overlapping
    }
    if (n >= 4) {
        // Four to seven bytes are covered by two four-byte loads that overlap.
        return load4(p) == load4(q) && load4(p + n - 4) == load4(q + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) {
            return false;
        }
    }
    return true;
}

// Rounded to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double v) {
    // std::remainder gives v minus the nearest whole number, ties to even, so subtracting it
    // leaves that number: 2.5 gives 2.5 - 0.5 = 2, and 3.5 gives 3.5 + 0.5 = 4.
    return v - std::remainder(v, 1.0);
}

}  // namespace

PointValues pointValuesOrNaN(const PointTexts& texts) {
    PointValues values{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!readNumber(texts[i], values[i])) {
            // A failed read may have left a partial value behind; NaN replaces it.
            values[i] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return values;
}

Result<PointValues> pointValues(const PointTexts& texts) {
    const PointValues values = pointValuesOrNaN(texts);
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return values;
}

double roundedSum(double total, double value) {
    // Whole points, the usual case, need no rounding.
    const double exact = total + value;
    return exact == std::trunc(exact) ? exact : roundHalfEven(exact);
}

int roundOfSlot(int slot) {
    // Slots outside 64-126 are clamped to the nearest end before the round is looked up.
    return pickRoundOfSlot(std::clamp(slot, kFirstRoundSlots, kChampionSlot));
}

namespace {

template <class Picks>
ScoreResult score(const Picks& picks, const BracketSlots& results, const PointValues& points) {
    ScoreResult result;
    double total = 0;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        Verdict& verdict = result.verdicts[s - kFirstRoundSlots];
        // A slot with no result is Open but still counts in slotsScored.
        if (results[s].empty()) {
            verdict = Verdict::Open;
        } else if (sameName(picks[s], results[s])) {
            const double value = points[roundOfSlot(s)];
            // NaN only matters when a pick of its round is correct, so a round no one has right
            // yet may stay unreadable.
            if (std::isnan(value)) {
                result.error = std::make_error_code(std::errc::invalid_argument);
                return result;
            }
            const double sum = roundedSum(total, value);
            // The range is checked before the int conversion. On an error, slotsScored is not
            // advanced and this slot keeps its default Open verdict.
            if (sum < kMinTotal || sum > kMaxTotal) {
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

}  // namespace

ScoreResult scoreBracket(const BracketSlots& picks, const BracketSlots& results,
                         const PointValues& points) {
    return score(picks, results, points);
}

ScoreResult scoreBracket(const BracketViews& picks, const BracketSlots& results,
                         const PointValues& points) {
    return score(picks, results, points);
}

Result<int> pointsAvailable(const PointValues& points) {
    for (double value : points) {
        if (std::isnan(value)) {
            return std::make_error_code(std::errc::invalid_argument);
        }
    }
    // Unlike scoreBracket, this rounds once: two slots of 2.5 add 5 here, but 2 and then 4 when
    // rounded after each addition.
    double sum = 0;  // round by round, as many times as the round has slots
    for (const PickRound& round : kPickRounds) {
        sum += round.slotCount * points[round.number];
    }
    const double rounded = roundHalfEven(sum);
    // Written as a negation so that a non-finite sum, such as one from an infinite value, also
    // fails and gives value_too_large.
    if (!(rounded >= kMinTotal && rounded <= kMaxTotal)) {
        return std::make_error_code(std::errc::value_too_large);
    }
    return static_cast<int>(rounded);
}

Result<ScoringPoints> scoringPoints(const PointTexts& texts) {
    auto values = pointValues(texts);
    if (!values) {
        return values.error();
    }
    const auto available = pointsAvailable(*values);
    if (!available) {
        return available.error();
    }
    return ScoringPoints{*values, *available};
}

}  // namespace pelmora
