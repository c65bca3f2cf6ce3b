#include "flows/bracket/pick_handlers.h"

#include "core/bracket/error_trap.h"
#include "core/bracket/picking.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_click.h"

namespace pelmora {

void team_Click(Context& ctx, int index) {
    trapErrors(ctx.prompter, "An error occured in Sub team_Click(index As Integer). ", [&] {
        AppState& state = ctx.state;
        if (!state.options.advance) {
            return std::error_code{};
        }
        const BracketSlots before = state.slots;
        if (advanceTeam(state.slots, index)) {
            state.unsavedChanges = true;
            state.history.record(before);
        }
        Score_Click(ctx);
        keepPicksForRecovery(ctx);
        return std::error_code{};
    });
}

void team_MouseDown(Context& ctx, int index) {
    ctx.state.dragFromSlot = index;
    ctx.state.dragActive = true;
}

void team_MouseMove(Context& ctx, int index) {
    AppState& state = ctx.state;
    state.dragOverSlot = index;
    if (!state.dragActive || index == state.dragFromSlot) {
        return;
    }
    state.dragActive = false;
    for (int slot : dragClicks(state.dragFromSlot, index)) {
        team_Click(ctx, slot);
    }
}

void Form_MouseMove(Context& ctx) {
    ctx.state.dragActive = false;
}

void Form_MouseUp(Context& ctx) {
    ctx.state.dragActive = false;
}

}  // namespace pelmora
