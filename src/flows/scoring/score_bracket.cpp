/*
 * Scores the bracket on show against the pool's results file. The results are read first; then
 * each scored slot is coloured by its verdict, and the score label is set only when scoring ended
 * without error. Read and scoring failures are shown with the current pool path.
 */
#include "flows/scoring/score_bracket.h"

#include <system_error>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "core/scoring/score_rule.h"
#include "flows/program/current_pool.h"
#include "flows/program/file_input_error.h"

namespace pelmora {

namespace {

void reportError(Context& ctx, const std::error_code& error) {
    ctx.prompter.message("An error occured in Sub Score_Click(), Module Bracket. " +
                         describe(error) + " " + getcurPath(ctx.state));
}

}  // namespace

void scoreBracketOnShow(Context& ctx) {
    AppState& state = ctx.state;
    BracketSlots results;
    const auto read = readFields(poolFile(state, kResultsFile), results);
    if (!read) {
        reportError(ctx, read.error());
        return;
    }
    // A results file holding fewer than kSlotCount fields is reported as a file-input error tagged
    // with the count actually read.
    if (*read < kSlotCount) {
        fileInputError(ctx.prompter, "Score_Click" + signedForm(*read));
        return;
    }

    // A point text that is not a number only fails the command when a correct pick
    // needs its value; scoreBracket reports it there.
    const PointValues points = pointValuesOrNaN(state.options.points);
    const ScoreResult score = scoreBracket(state.slots, results, points);

    // Colours are applied to every scored slot even when scoring stopped on an error, so the slots
    // before the failure show their verdicts; Open slots keep their colour.
    for (int i = 0; i < score.slotsScored; ++i) {
        const int slot = kFirstRoundSlots + i;
        switch (score.verdicts[i]) {
            case Verdict::Correct:
                state.slotColours[slot] = kCorrectGreen;
                break;
            case Verdict::Wrong:
                state.slotColours[slot] = kWrongRed;
                break;
            case Verdict::Open:
                break;
        }
    }
    // On an error the score label keeps its previous text.
    if (score.error) {
        reportError(ctx, score.error);
        return;
    }
    state.scoreText = "score: " + signedForm(score.total);
}

}  // namespace pelmora
