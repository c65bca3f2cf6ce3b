#pragma once

#include <filesystem>
#include <string>

#include "core/bracket/bracket_slots.h"
#include "flows/bracket/bracket_file.h"
#include "support/temp_dir.h"

namespace pelmora::test {

// The results bracket of the test pools: 64 teams "T0" to "T63", the first team of each
// game winning the first round, later rounds not yet played.
inline BracketSlots poolResults() {
    BracketSlots slots;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        slots[s] = "T" + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < 96; ++s) {
        slots[s] = slots[2 * (s - kFirstRoundSlots)];
    }
    return slots;
}

// Ann: six first-round picks wrong, champion T0 (26 correct, 52 points).
inline BracketSlots annPicks() {
    BracketSlots slots = poolResults();
    for (int s = 64; s < 70; ++s) {
        slots[s] = slots[2 * (s - kFirstRoundSlots) + 1];
    }
    slots[kChampionSlot] = "T0";
    return slots;
}

// Bob: every first-round pick right, no champion (32 correct, 64 points).
inline BracketSlots bobPicks() {
    return poolResults();
}

inline void writeBracket(const std::string& path, const BracketSlots& slots) {
    writeBytes(path, bracketFileBytes(slots));
}

// A pool directory holding Ann.bkt, Bob.bkt, initial.bkt, results.bkt, settings.bkt and
// Score.htm.
inline void makePool(const std::string& dir) {
    BracketSlots initial;
    const BracketSlots results = poolResults();
    std::copy(results.begin(), results.begin() + kFirstRoundSlots, initial.begin());
    writeBracket(dir + "/Ann.bkt", annPicks());
    writeBracket(dir + "/Bob.bkt", bobPicks());
    writeBracket(dir + "/initial.bkt", initial);
    writeBracket(dir + "/results.bkt", results);
    writeBytes(dir + "/settings.bkt", "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    writeBytes(dir + "/Score.htm", "<html></html>\r\n");
}

}  // namespace pelmora::test
