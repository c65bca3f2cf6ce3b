#pragma once

#include <array>
#include <cstdint>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// One round of picks: the slots its winners stand in, and its number, from 0 (the winners
// of the first games, 32 teams left) to 5 (the champion); the number indexes the point
// values of the round.
struct PickRound {
    int firstSlot;
    int slotCount;
    int number;

    [[nodiscard]] constexpr int endSlot() const { return firstSlot + slotCount; }
    [[nodiscard]] constexpr int lastSlot() const { return endSlot() - 1; }
    [[nodiscard]] constexpr bool holds(int slot) const {
        return slot >= firstSlot && slot < endSlot();
    }
};

inline constexpr int kPickRoundCount = 6;

// The rounds of picks in slot order.
inline constexpr std::array<PickRound, kPickRoundCount> kPickRounds{{
    {64, 32, 0},  // 32 teams left
    {96, 16, 1},  // the Sweet 16
    {112, 8, 2},  // the Elite 8
    {120, 4, 3},  // the Final Four
    {124, 2, 4},  // the final
    {126, 1, 5},  // the champion
}};

inline constexpr const PickRound& kSweetSixteenRound = kPickRounds[1];
inline constexpr const PickRound& kFinalFourRound = kPickRounds[3];

namespace pick_rounds_detail {

constexpr bool roundsCoverThePickSlots() {
    int next = kFirstRoundSlots;
    int count = kFirstRoundSlots / 2;
    for (int r = 0; r < kPickRoundCount; ++r) {
        const PickRound& round = kPickRounds[r];
        if (round.number != r || round.firstSlot != next || round.slotCount != count) {
            return false;
        }
        next = round.endSlot();
        count /= 2;
    }
    return next == kSlotCount && kPickRounds.back().firstSlot == kChampionSlot;
}

constexpr std::array<std::int8_t, kSlotCount> roundOfEachSlot() {
    std::array<std::int8_t, kSlotCount> rounds{};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        rounds[slot] = -1;
        for (const PickRound& round : kPickRounds) {
            if (round.holds(slot)) {
                rounds[slot] = static_cast<std::int8_t>(round.number);
            }
        }
    }
    return rounds;
}

}  // namespace pick_rounds_detail

// Each round has half the slots of the one before, the first follows the first-round
// slots, and the last is the champion's slot.
static_assert(pick_rounds_detail::roundsCoverThePickSlots());

// The round number of every slot; -1 for the first-round slots (0-63).
inline constexpr std::array<std::int8_t, kSlotCount> kRoundOfSlot =
    pick_rounds_detail::roundOfEachSlot();

// The round number of pick slot `slot` (64-126).
[[nodiscard]] constexpr int pickRoundOfSlot(int slot) {
    return kRoundOfSlot[slot];
}

}  // namespace pelmora
