#pragma once

#include "core/bracket/bracket_slots.h"
#include "flows/bracket/bracket_file.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"

namespace pelmora::test {

// Writes into `pool` a pool whose final (slot 126) is the one undecided game: the results
// played out (playedOut) up to it, T0 against T32; "Ann" picks T0 and "bob" T32, both
// right in every other game. Gives the results.
inline BracketSlots writeFinalOpenPool(const TempDir& pool) {
    BracketSlots results = playedOut();
    results[kChampionSlot].clear();
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    BracketSlots ann = results;
    ann[kChampionSlot] = results[124];
    writeBytes(pool.file("Ann.bkt"), bracketFileBytes(ann));
    BracketSlots bob = results;
    bob[kChampionSlot] = results[125];
    writeBytes(pool.file("bob.bkt"), bracketFileBytes(bob));
    return results;
}

}  // namespace pelmora::test
