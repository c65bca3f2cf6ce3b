/*
 * Handles the main window's picking events: clicks advance a team, and a drag from one slot to
 * another replays the clicks it stands for. Every click that changes the slots is recorded in the
 * undo history, and each click rescores the bracket and updates the recovery file.
 */
#include "flows/bracket/pick_handlers.h"

#include "core/bracket/picking.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/error_trap.h"
#include "flows/scoring/score_bracket.h"

namespace pelmora {

void pickTeam(Context& ctx, int index) {
    trapErrors(ctx.prompter, "An error occured in Sub team_Click(index As Integer). ", [&] {
        AppState& state = ctx.state;
        // With advancing off (the initial bracket on show) a click does nothing.
        if (!state.options.advance) {
            return std::error_code{};
        }
        // The slots are copied beforehand so that the history records the state before the change,
        // and only when advanceTeam changed something.
        const BracketSlots before = state.slots;
        if (advanceTeam(state.slots, index)) {
            state.unsavedChanges = true;
            state.history.record(before);
        }
        scoreBracketOnShow(ctx);
        keepPicksForRecovery(ctx);
        return std::error_code{};
    });
}

void onSlotPressed(Context& ctx, int index) {
    ctx.state.dragFromSlot = index;
    ctx.state.dragActive = true;
}

void onPointerOverSlot(Context& ctx, int index) {
    AppState& state = ctx.state;
    state.dragOverSlot = index;
    // A drag acts once, on the first slot other than its start; dragActive is cleared before the
    // clicks, so the picks they make cannot set off the drag again.
    if (!state.dragActive || index == state.dragFromSlot) {
        return;
    }
    state.dragActive = false;
    for (int slot : dragClicks(state.dragFromSlot, index)) {
        pickTeam(ctx, slot);
    }
}

void onPointerOverBackground(Context& ctx) {
    ctx.state.dragActive = false;
}

void onReleaseOverBackground(Context& ctx) {
    ctx.state.dragActive = false;
}

}  // namespace pelmora
