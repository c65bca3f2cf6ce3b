/*
 * Tests the recovery of unsaved picks. unsavedPicksBytes writes a text form that readUnsavedPicks
 * must read back exactly, or refuse entirely when damaged. PicksRecovery gives each run its own
 * file under a shared state path and holds it while the run lives. Another run may claim and
 * remove the files of runs that ended without calling forget.
 */
#include "core/bracket/picks_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace pelmora {
namespace {

UnsavedPicks oddPicks() {
    UnsavedPicks picks;
    // The values hold a line break, carriage returns, commas, percent signs, equals signs and
    // non-ASCII letters. The round trip passes only if none of these can end a line or be misread.
    picks.poolPath = "/home/ann/Bracket Data/100%\nOffice";
    picks.bracketName = "Jérôme, Jr";
    picks.savedAt = "2026-12-13 10:15";
    for (int s = 0; s < kSlotCount; ++s) {
        // Every third slot, starting with slot 0, is empty, so empty values are checked too.
        picks.slots[s] = s % 3 == 0 ? std::string() : "Team\r" + std::to_string(s) + " =%";
    }
    return picks;
}

TEST(PicksRecoveryFile, ReadsBackWhatItWrote) {
    const UnsavedPicks picks = oddPicks();
    const std::string bytes = unsavedPicksBytes(picks);
    // One line per value: nothing in the names breaks a line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3 + 1 + kSlotCount + 1);
    const auto back = readUnsavedPicks(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->poolPath, picks.poolPath);
    EXPECT_EQ(back->bracketName, picks.bracketName);
    EXPECT_EQ(back->savedAt, picks.savedAt);
    EXPECT_EQ(back->slots, picks.slots);
}

TEST(PicksRecoveryFile, AnythingDamagedReadsAsNothing) {
    const std::string good = unsavedPicksBytes(oddPicks());
    // `good` with the first `from` replaced by `to`.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        // `from` must occur in `good`; otherwise find gives npos and replace throws
        // std::out_of_range.
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"no end line", good.substr(0, good.size() - 4)},
        {"no final line end", good.substr(0, good.size() - 1)},
        {"a line more", good + "slot=x\n"},
        {"a slot less", replaced("slot=\n", "")},
        {"another header", replaced("picks 1", "picks 2")},
        {"a broken escape", replaced("slot=Team", "slot=%ZTeam")},
        {"an escape cut short", replaced("slot=Team", "slot=Team%4")},
        {"no bracket name", replaced("bracket=J", "bracket=\nJ")},
        {"lines out of order", replaced("time=", "tine=")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readUnsavedPicks(c.bytes));
    }
}

TEST(PicksRecovery, EachRunKeepsItsOwnFileAndOffersOnlyThoseOfEndedRuns) {
    test::TempDir dir;
    PicksRecovery first(dir.file("state/pelmora"));
    PicksRecovery second(dir.file("state/pelmora"));
    ASSERT_NE(first.ownPath(), second.ownPath());
    // keep gives a false value when it succeeds, and after that keeping() is true.
    ASSERT_FALSE(first.keep(oddPicks()));
    EXPECT_TRUE(first.keeping());
    // A run that is still going holds its file.
    EXPECT_TRUE(second.claimLeftOvers().empty());

    const std::string firstPath = first.ownPath();
    {
        // The first run ends without a word (killed): its file is left over.
        std::optional<PicksRecovery> gone;
        // A third instance on the same state path is destroyed below without forget, which stands
        // for a run that was killed.
        gone.emplace(dir.file("state/pelmora"));
        ASSERT_FALSE(gone->keep(oddPicks()));
        const std::string left = gone->ownPath();
        gone.reset();  // its lock goes with it, as a killed process's does
        // Only the ended run's file is offered, because `first` is still alive and holds its own.
        const auto leftOvers = second.claimLeftOvers();
        ASSERT_EQ(leftOvers.size(), 1u);
        EXPECT_EQ(leftOvers[0].path, left);
        ASSERT_TRUE(leftOvers[0].picks);
        EXPECT_EQ(leftOvers[0].picks->slots, oddPicks().slots);
        // Claimed by the second run: a third start does not offer it meanwhile.
        PicksRecovery third(dir.file("state/pelmora"));
        EXPECT_TRUE(third.claimLeftOvers().empty());
        // removeLeftOver deletes the claimed file from disk.
        second.removeLeftOver(left);
        EXPECT_FALSE(std::filesystem::exists(left));
    }
    // forget deletes the run's own file and ends keeping.
    first.forget();
    EXPECT_FALSE(first.keeping());
    EXPECT_FALSE(std::filesystem::exists(firstPath));
}

}  // namespace
}  // namespace pelmora
