/*
 * Places each slot field of the chart in twips from fixed tables and converts those places to
 * pixels. It also names a slot's round for speech. neighbourSlot measures arrow-key moves between
 * the centres of those designed places, so the keys follow the chart as drawn rather than the slot
 * numbering.
 */
#include "core/bracket/slot_layout.h"

#include <cstdlib>

#include "core/bracket/pick_rounds.h"

namespace pelmora {

namespace {

// The tops of the first-round rows: slot n on the left (0-31), or slot n+32 on the right, takes
// entry n.
constexpr std::array<int, 32> kLeftTops{
    0,    270,  600,  870,  1200, 1470, 1800, 2070, 2400, 2670, 3000, 3270, 3600, 3870, 4200, 4500,
    5220, 5520, 5850, 6120, 6450, 6720, 7050, 7320, 7650, 7920, 8280, 8550, 8880, 9150, 9480, 9750};
constexpr std::array<int, 32> kRightTops{
    0,    240,  600,  840,  1200, 1440, 1800, 2040, 2400, 2640, 3000, 3240, 3600, 3840, 4200, 4500,
    5280, 5520, 5880, 6120, 6480, 6720, 7080, 7320, 7680, 7920, 8280, 8520, 8880, 9120, 9480, 9720};
constexpr std::array<int, 8> kTops64{120, 720, 1320, 1920, 2520, 3120, 3720, 4350};
constexpr std::array<int, 8> kTops72{5400, 6000, 6600, 7200, 7800, 8400, 9000, 9600};
constexpr std::array<int, 16> kTops80{120,  720,  1320, 1920, 2520, 3120, 3720, 4320,
                                      5400, 6000, 6600, 7200, 7800, 8400, 9000, 9600};
// The slots from the Sweet 16 (96) to the champion (126): left, top.
constexpr std::array<std::array<int, 2>, 31> kLater{{
    {3000, 420},   {3030, 1620},  {3000, 2820},  {3030, 4050},   // 96-99
    {3030, 5700},  {3030, 6900},  {3030, 8100},  {3030, 9300},   // 100-103
    {10740, 420},  {10770, 1620}, {10740, 2820}, {10740, 4020},  // 104-107
    {10740, 5700}, {10710, 6900}, {10740, 8100}, {10710, 9300},  // 108-111
    {4320, 990},   {4230, 3420},  {4320, 6300},  {4320, 8700},   // 112-115
    {9360, 990},   {9330, 3420},  {9330, 6300},  {9330, 8700},   // 116-119
    {5460, 2190},  {5550, 7500},  {8070, 2190},  {8250, 7500},   // 120-123
    {6137, 4680},  {7637, 4680},                                 // 124-125
    {6810, 5130},                                                // 126
}};

// Adds half a pixel before the integer division so the result rounds to the nearest pixel: 6137
// twips gives (6137 + 7) / 15 = 409.
int roundedPixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

}  // namespace

// Picks the row table by slot range, then patches the few fields designed at another size. For
// example, slot 40 is on the right, at left 13650 and top kRightTops[8] = 2400. Slot 126 takes
// kLater[30] = {6810, 5130} and width 1575.
Rect designedSlotTwips(int slot) {
    Rect r;
    r.width = 1466;
    r.height = 300;
    if (slot < 32) {
        r.left = 120;
        r.top = kLeftTops[slot];
    } else if (slot < kFirstRoundSlots) {
        r.left = 13650;
        r.top = kRightTops[slot - 32];
    } else if (slot < 72) {
        r.left = 1560;
        r.top = kTops64[slot - 64];
    } else if (slot < 80) {
        r.left = 1590;
        r.top = kTops72[slot - 72];
    } else if (slot < kSweetSixteenRound.firstSlot) {
        r.left = 12180;
        r.top = kTops80[slot - 80];
    } else {
        // Index 0 of kLater is the first Sweet 16 slot, 96, so its 31 entries run up to the
        // champion at 126.
        r.left = kLater[slot - kSweetSixteenRound.firstSlot][0];
        r.top = kLater[slot - kSweetSixteenRound.firstSlot][1];
    }
    if (slot >= 64 && slot <= 79) {
        r.width = 1470;
    }
    if (slot == 15) {
        r.height = 315;
    }
    if (slot == kChampionSlot) {
        r.width = 1575;
    }
    return r;
}

Rect designedSlotPixels(int slot) {
    Rect t = designedSlotTwips(slot);
    return {roundedPixels(t.left), roundedPixels(t.top), roundedPixels(t.width),
            roundedPixels(t.height)};
}

namespace {

// Fields whose centres are this close across are in one column; the columns of the chart
// are some 1,400 twips apart, the fields of one column up to 30 twips out of line.
constexpr int kColumnTolerance = 300;

struct Centre {
    int x;
    int y;
};

Centre centreOf(int slot) {
    const Rect r = designedSlotTwips(slot);
    // Uses integer halves of the designed size: slot 0 (left 120, top 0, 1466 by 300) has its
    // centre at (853, 150).
    return {r.left + r.width / 2, r.top + r.height / 2};
}

}  // namespace

int neighbourSlot(int slot, SlotStep step) {
    // An out-of-range slot comes back unchanged, as does a slot with no field ahead in the step's
    // direction.
    if (slot < 0 || slot >= kSlotCount) {
        return slot;
    }
    const Centre from = centreOf(slot);
    const bool vertical = step == SlotStep::Up || step == SlotStep::Down;
    const int sign = step == SlotStep::Up || step == SlotStep::Left ? -1 : 1;
    int best = slot;
    int bestAcross = 0;  // the distance along the step
    int bestAside = 0;   // the distance at right angles to it
    for (int s = 0; s < kSlotCount; ++s) {
        const Centre c = centreOf(s);
        // `sign` flips Up and Left so that `along` is positive only for fields ahead; `aside` is
        // the offset from the line of travel.
        const int along = sign * (vertical ? c.y - from.y : c.x - from.x);
        const int aside = std::abs(vertical ? c.x - from.x : c.y - from.y);
        // Up and down keep to fields within 300 twips sideways, which is the same column. Left and
        // right need a centre more than 300 twips ahead, so a field of the same column is never
        // taken.
        const bool ahead =
            vertical ? along > 0 && aside <= kColumnTolerance : along > kColumnTolerance;
        if (!ahead) {
            continue;
        }
        // Up and down: the nearest in the column. Left and right: the nearest column,
        // and in it the field nearest in height.
        const bool better =
            best == slot ||
            (vertical ? along < bestAcross
                      : along < bestAcross - kColumnTolerance ||
                            (along <= bestAcross + kColumnTolerance && aside < bestAside));
        if (better) {
            best = s;
            bestAcross = along;
            bestAside = aside;
        }
    }
    return best;
}

std::string_view roundNameOfSlot(int slot) {
    // By the round of picks the slot is in; the first round's teams before them.
    constexpr std::array<std::string_view, kPickRoundCount> kNames{
        "Round of 32", "Round of 16", "Quarterfinals", "Semifinals", "Final", "Champion"};
    // Slots before kFirstRoundSlots, and any slot past the end, are named as first-round teams.
    if (slot < kFirstRoundSlots || slot >= kSlotCount) {
        return "Round of 64";
    }
    return kNames[static_cast<std::size_t>(kRoundOfSlot[static_cast<std::size_t>(slot)])];
}

std::string spokenSlotName(int slot, std::string_view team) {
    std::string text(roundNameOfSlot(slot));
    text += ", slot " + std::to_string(slot) + ": ";
    text += team.empty() ? std::string_view("empty") : team;
    return text;
}

}  // namespace pelmora
