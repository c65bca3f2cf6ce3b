// Bytes as a pool settings file: its six fields as the point fields, each validated as
// the Options dialog does, then scored as every scoring does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/bracket/bracket_slots.h"
#include "core/bracket/field_reader.h"
#include "core/scoring/point_validation.h"
#include "core/scoring/score_rule.h"
#include "flows/program/app_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pelmora::FieldReader reader(bytes);
    pelmora::PointTexts typed{};
    for (auto& text : typed) {
        if (reader.atEnd()) {
            break;
        }
        text = reader.next();
    }

    // As read: the scoring must not fail other than with its own errors.
    (void)pelmora::pointsAvailable(pelmora::pointValuesOrNaN(typed));
    (void)pelmora::scoringPoints(typed);

    // As the dialog leaves them: a validated text validates to itself.
    pelmora::PointTexts validated = typed;
    for (auto& text : validated) {
        text = pelmora::validatePointText(text);
        if (pelmora::validatePointText(text) != text) {
            std::abort();
        }
    }
    const pelmora::PointValues values = pelmora::pointValuesOrNaN(validated);
    const auto available = pelmora::pointsAvailable(values);

    // With whole points, a bracket of all correct picks scores what pointsAvailable says
    // (the running total is rounded after each pick, the available points once).
    pelmora::BracketSlots results;
    for (std::size_t s = 0; s < results.size(); ++s) {
        results[s] = "T" + std::to_string(s);
    }
    bool whole = true;
    for (double value : values) {
        whole = whole && std::isfinite(value) && std::trunc(value) == value;
    }
    const pelmora::ScoreResult all = pelmora::scoreBracket(results, results, values);
    if (whole && available && !all.error && all.total != *available) {
        std::abort();
    }
    // Half of the picks right, the rest wrong: a total in range or an error, never more.
    pelmora::BracketSlots picks = results;
    for (std::size_t s = pelmora::kFirstRoundSlots; s < picks.size(); s += 2) {
        picks[s] = "X";
    }
    const pelmora::ScoreResult half = pelmora::scoreBracket(picks, results, values);
    if (!half.error && (half.total < -32768 || half.total > 32767)) {
        std::abort();
    }
    return 0;
}
