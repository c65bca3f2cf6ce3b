#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// The undo and redo history of the bracket on show: the slots as they stood before each
// pick or clearing, and the slots as they were last loaded or saved, which tell whether
// an undo or redo leaves the bracket as its file holds it.
class PickHistory {
public:
    // The steps kept; the oldest are dropped beyond it.
    static constexpr std::size_t kMaxSteps = 200;

    // A bracket was loaded: no steps, and `saved` is what its file holds.
    void reset(const BracketSlots& saved);
    // The bracket was saved as `saved`; the steps stay.
    void markSaved(const BracketSlots& saved);
    // The slots are about to change from `before`: a new step, and nothing to redo.
    void record(const BracketSlots& before);

    [[nodiscard]] bool canUndo() const { return !m_undo.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }

    // The slots one step back (or forward) from `current`, which becomes the step to
    // redo (or undo); nothing when there is no such step.
    [[nodiscard]] std::optional<BracketSlots> undo(const BracketSlots& current);
    [[nodiscard]] std::optional<BracketSlots> redo(const BracketSlots& current);

    // True when `slots` are what the bracket's file held at the last load or save.
    [[nodiscard]] bool matchesSaved(const BracketSlots& slots) const { return slots == m_saved; }

private:
    std::vector<BracketSlots> m_undo;
    std::vector<BracketSlots> m_redo;
    BracketSlots m_saved{};
};

}  // namespace pelmora
