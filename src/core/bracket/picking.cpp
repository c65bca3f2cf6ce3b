/*
 * Applies the click rule to a slot array and turns a drag into the clicks it stands for. Both walk
 * upward through parentSlot.
 */
#include "core/bracket/picking.h"

#include <string>

namespace pelmora {

bool advanceTeam(BracketSlots& slots, int s) {
    if (s < 0 || s >= kSlotCount || slots[s].empty()) {
        return false;
    }
    if (s == kChampionSlot) {
        return true;
    }
    const int p = parentSlot(s);
    const std::string displaced = slots[p];
    slots[p] = slots[s];
    if (displaced.empty()) {
        return true;
    }
    // Climbs up to six ancestors of p. Each ancestor that still holds the displaced team takes the
    // team now in the slot below it. Example: slots 0 "A", 1 "B", 64 "B", 96 "B"; clicking 0 sets
    // 64 to "A", and since 96 held "B" it becomes "A" too. q reaches 127 above the champion and is
    // skipped.
    int m = p;
    for (int step = 0; step < 6; ++step) {
        const int q = parentSlot(m);
        if (q <= kChampionSlot && !slots[q].empty() && slots[q] == displaced) {
            slots[q] = slots[m];
        }
        m = q;
    }
    return true;
}

std::vector<int> dragClicks(int from, int to) {
    int a = parentSlot(from);
    bool onPath = false;
    // Six steps reach from a first-round slot to the champion: 0, 64, 96, 112, 120, 124, 126.
    for (int step = 0; step < 6; ++step) {
        if (a == to) {
            onPath = true;
            break;
        }
        a = parentSlot(a);
    }
    if (!onPath) {
        return {};
    }
    std::vector<int> clicks{from};
    for (int m = from; m != to; m = parentSlot(m)) {
        clicks.push_back(m);
    }
    return clicks;
}

}  // namespace pelmora
