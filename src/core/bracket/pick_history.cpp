/*
 * Keeps whole copies of the slot array on two stacks. record pushes onto the undo stack and
 * empties the redo stack. undo and redo each pop one stack and push the caller's current slots
 * onto the other. m_saved is set only by reset and markSaved.
 */
#include "core/bracket/pick_history.h"

namespace pelmora {

void PickHistory::reset(const BracketSlots& saved) {
    m_undo.clear();
    m_redo.clear();
    m_saved = saved;
}

void PickHistory::markSaved(const BracketSlots& saved) {
    m_saved = saved;
}

void PickHistory::record(const BracketSlots& before) {
    m_redo.clear();
    m_undo.push_back(before);
    // When there are more than 200 steps, the oldest step, at the front, is dropped.
    if (m_undo.size() > kMaxSteps) {
        m_undo.erase(m_undo.begin());
    }
}

std::optional<BracketSlots> PickHistory::undo(const BracketSlots& current) {
    if (m_undo.empty()) {
        return std::nullopt;
    }
    BracketSlots previous = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(current);
    return previous;
}

std::optional<BracketSlots> PickHistory::redo(const BracketSlots& current) {
    if (m_redo.empty()) {
        return std::nullopt;
    }
    BracketSlots next = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(current);
    return next;
}

}  // namespace pelmora
