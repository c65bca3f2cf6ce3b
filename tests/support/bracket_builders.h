#pragma once

#include <cstddef>
#include <filesystem>
#include <random>
#include <string>

#include "core/bracket/bracket_slots.h"

namespace pelmora::test {

// The first `count` slots hold `prefix` followed by the slot number ("T0", "T1", ...);
// the others are empty.
inline BracketSlots teams(const std::string& prefix, int count = kSlotCount) {
    BracketSlots slots{};
    for (int i = 0; i < count; ++i) {
        slots[i] = prefix + std::to_string(i);
    }
    return slots;
}

// Team Tn in first-round slot n, `laterPrefix` and the slot number in every later slot
// ("W64" ... "W126" for "W").
inline BracketSlots teamsThenWinners(const std::string& laterPrefix) {
    BracketSlots slots = teams("T", kFirstRoundSlots);
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        slots[s] = laterPrefix + std::to_string(s);
    }
    return slots;
}

// A tournament played out: team Tn in first-round slot n, the lower-numbered team of
// each game winning it.
inline BracketSlots playedOut() {
    BracketSlots slots = teams("T", kFirstRoundSlots);
    for (int s = 0; s < kSlotCount - 1; s += 2) {
        slots[parentSlot(s)] = slots[s];
    }
    return slots;
}

// A played-out bracket with random winners: a player's picks.
inline BracketSlots randomPicks(std::mt19937& random) {
    BracketSlots slots = playedOut();
    for (int s = 0; s < kSlotCount - 1; s += 2) {
        slots[parentSlot(s)] = slots[s + static_cast<int>(random() & 1)];
    }
    return slots;
}

// `count` lines ending in CR LF, each `prefix` followed by its number from 0.
inline std::string numberedLines(int count, const std::string& prefix) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += prefix + std::to_string(i) + "\r\n";
    }
    return bytes;
}

// How many threads this process has now.
inline std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

}  // namespace pelmora::test
