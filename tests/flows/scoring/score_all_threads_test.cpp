// The season score run on two threads against the same run on one: the list, the page
// and every message, with what was on screen while each message was shown, must agree
// byte for byte on pools of every kind.
#include <dirent.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/bracket/directory_listing.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_all.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::numberedLines;
using test::playedOut;
using test::randomPicks;
using test::threadsOfThisProcess;

using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

constexpr const char* kCorrupt =
    "A file input error has occured.  It appears the file is corrupt: ";

// One message as it was shown: its text, the list on screen meanwhile, whether a page
// was on disk, and whether it came on the thread that started the run.
struct ShownMessage {
    std::string text;
    std::vector<std::string> list;
    bool pageOnDisk = false;
    bool onCallingThread = false;

    bool operator==(const ShownMessage&) const = default;
};

// What one run leaves: the messages, the list, the page (if one was written) and the
// web view's state.
struct RunOutcome {
    std::vector<ShownMessage> messages;
    std::vector<std::string> list;
    std::optional<std::string> page;
    bool webVisible = false;
    int pageWrites = 0;
};

struct Pool {
    TempDir dir;
    PointTexts points = kDefaultPoints;
    std::string season = "Season1";

    void write(const std::string& name, const BracketSlots& slots) const {
        writeBytes(dir.file(name + ".bkt"), bracketFileBytes(slots));
    }
    // A file too large to be read: it is listed but every read of it fails.
    void writeUnreadable(const std::string& name) const {
        writeBytes(dir.file(name + ".bkt"), "");
        std::filesystem::resize_file(dir.file(name + ".bkt"), kMaxTextFileBytes + 1);
    }
};

// A run on `threads` threads in a window whose file list holds `listedBefore` (what an
// earlier run or a change of directory listed).
RunOutcome runOn(const Pool& pool, int threads, std::vector<std::string> listedBefore = {}) {
    std::filesystem::remove(pool.dir.file("Score.htm"));
    TestContext t;
    t.state.curPath = pool.dir.path();
    t.state.scoreAll.dirPath = pool.dir.path();
    t.state.scoreAll.files = std::move(listedBefore);
    t.state.options.points = pool.points;
    t.state.options.seasonDir = pool.season;
    t.state.scoreAll.list = {"  42  From an earlier run"};
    RunOutcome outcome;
    const auto caller = std::this_thread::get_id();
    t.prompter.onMessage = [&](const std::string& text) {
        outcome.messages.push_back({text, t.state.scoreAll.list,
                                    std::filesystem::exists(pool.dir.file("Score.htm")),
                                    std::this_thread::get_id() == caller});
    };
    season_report::scoreAll(t.ctx, threads);
    outcome.list = t.state.scoreAll.list;
    if (std::filesystem::exists(pool.dir.file("Score.htm"))) {
        outcome.page = readBytes(pool.dir.file("Score.htm"));
    }
    outcome.webVisible = t.state.scoreAll.webVisible;
    outcome.pageWrites = t.state.scoreAll.pageWrites;
    return outcome;
}

// Pools of the table. Each fills a fresh pool directory.
void ties(Pool& pool) {
    const BracketSlots results = playedOut();
    pool.write("results", results);
    // Equal totals under names that differ only in case, accents and punctuation.
    for (const char* name :
         {"amy", "Amy", "AMY", "bob", "\xC3\x89va", "\xC3\xA9va", "Bob <&>", "zed", "Zed, Jr"}) {
        pool.write(name, results);
    }
    BracketSlots half = results;
    for (int s = 96; s < kSlotCount; ++s) {
        half[s] = "Nobody";
    }
    pool.write("Half A", half);
    pool.write("half a", half);
    half[kChampionSlot] = "";
    pool.write("No Champion", half);
}

void shortFilesAtEachPlace(Pool& pool) {
    std::mt19937 random(7);
    pool.write("results", playedOut());
    writeBytes(pool.dir.file("Aaron.bkt"), numberedLines(3, "T"));  // first in the list
    for (int p = 0; p < 20; ++p) {
        pool.write("Middle " + std::to_string(p), randomPicks(random));
    }
    writeBytes(pool.dir.file("Middle 10a.bkt"), numberedLines(126, "T"));
    writeBytes(pool.dir.file("Middle 3a.bkt"), "");
    writeBytes(pool.dir.file("Zoe.bkt"), numberedLines(64, "T"));  // last in the list
}

void unreadableAfterAShortFile(Pool& pool) {
    std::mt19937 random(11);
    pool.write("results", playedOut());
    for (int p = 0; p < 30; ++p) {
        pool.write("Player " + std::to_string(p), randomPicks(random));
    }
    writeBytes(pool.dir.file("Player 12.bkt"), numberedLines(100, "T"));
    writeBytes(pool.dir.file("Player 15.bkt"), numberedLines(5, "T"));
    pool.writeUnreadable("Player 17");
    writeBytes(pool.dir.file("Player 2.bkt"), numberedLines(7, "T"));  // after the unreadable one
}

void unreadableFirst(Pool& pool) {
    std::mt19937 random(13);
    pool.write("results", playedOut());
    pool.writeUnreadable("Abe");
    for (int p = 0; p < 10; ++p) {
        pool.write("Player " + std::to_string(p), randomPicks(random));
    }
}

// Totals go below the 16-bit range at one player in the middle of the list.
void totalBeyondRange(Pool& pool) {
    pool.points = {"-1000", "-100", "0", "0", "0", "33600"};
    const BracketSlots results = playedOut();
    pool.write("results", results);
    BracketSlots none = results;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        none[s] = "Nobody";
    }
    for (int p = 0; p < 12; ++p) {
        pool.write("Player " + std::to_string(p), none);
    }
    BracketSlots deep = none;
    for (int s = 64; s < 104; ++s) {
        deep[s] = results[s];
    }
    pool.write("Player 5a", deep);
    writeBytes(pool.dir.file("Player 3.bkt"), numberedLines(1, "T"));
}

// Fractional points, rounded half to even after each correct pick.
void fractionalPoints(Pool& pool) {
    pool.points = {"0.5", "1.5", "2.5", "0.25", "3.75", "10.5"};
    std::mt19937 random(17);
    pool.write("results", playedOut());
    for (int p = 0; p < 40; ++p) {
        pool.write("Player " + std::to_string(p), randomPicks(random));
    }
}

// A few thousand players, a short file now and then, and now and then the same picks
// under names that differ only in case: equal lines, which the threads may share out.
void largePool(Pool& pool) {
    std::mt19937 random(19);
    pool.write("results", playedOut());
    for (int p = 0; p < 3000; ++p) {
        const std::string name = "Player " + std::to_string(p);
        if (p % 397 == 5) {
            writeBytes(pool.dir.file(name + ".bkt"), numberedLines(p % 127, "T"));
        } else {
            const BracketSlots picks = randomPicks(random);
            pool.write(name, picks);
            if (p % 7 == 0) {
                pool.write("PLAYER " + std::to_string(p), picks);
                pool.write("player " + std::to_string(p), picks);
            }
        }
    }
}

// A few thousand players and an unreadable file near the end of the list.
void largePoolStoppedNearTheEnd(Pool& pool) {
    std::mt19937 random(23);
    pool.write("results", playedOut());
    for (int p = 0; p < 2500; ++p) {
        pool.write("Player " + std::to_string(p), randomPicks(random));
    }
    writeBytes(pool.dir.file("Player 1000.bkt"), numberedLines(90, "T"));
    pool.writeUnreadable("Player 997");
}

void noPlayers(Pool& pool) {
    pool.write("results", playedOut());
    writeBytes(pool.dir.file("notes.txt"), "not a bracket");
}

void shortResults(Pool& pool) {
    writeBytes(pool.dir.file("results.bkt"), numberedLines(100, "T"));
    pool.write("Ann", playedOut());
}

TEST(ScoreAllThreads, TwoThreadsGiveTheListPageAndMessagesOfOne) {
    const struct {
        const char* what;
        std::function<void(Pool&)> fill;
        // What the run gives, so that the comparison is of runs that do something.
        std::size_t messages;
        std::size_t listed;
        bool page;
    } cases[] = {
        {"ties", ties, 0, 12, true},
        {"short files first, in the middle and last", shortFilesAtEachPlace, 4, 20, true},
        {"an unreadable file after short ones", unreadableAfterAShortFile, 3, 7, false},
        {"an unreadable file first", unreadableFirst, 1, 0, false},
        {"a total beyond range", totalBeyondRange, 2, 7, false},
        {"fractional points", fractionalPoints, 0, 40, true},
        {"a large pool", largePool, 8, 3848, true},
        {"a large pool stopped near the end", largePoolStoppedNearTheEnd, 2, 2496, false},
        {"no players", noPlayers, 0, 0, true},
        {"a short results file", shortResults, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pool pool;
        c.fill(pool);
        const RunOutcome one = runOn(pool, 1);
        EXPECT_EQ(one.messages.size(), c.messages);
        EXPECT_EQ(one.list.size(), c.listed);
        EXPECT_EQ(one.page.has_value(), c.page);

        // The window's file list as the run finds it: empty, the pool as it is (a
        // repeated run), or out of date (a player gone, one added, one renamed).
        const auto listed = listFiles(pool.dir.path());
        ASSERT_TRUE(listed);
        const std::vector<std::string>& listing = *listed;
        std::vector<std::string> outdated = listing;
        if (!outdated.empty()) {
            outdated.erase(outdated.begin() + static_cast<std::ptrdiff_t>(outdated.size() / 2));
        }
        outdated.insert(outdated.begin(), "Ghost.bkt");
        outdated.push_back("zz Gone.bkt");
        for (const auto& before : {std::vector<std::string>(), listing, outdated}) {
            SCOPED_TRACE("files listed before: " + std::to_string(before.size()));
            const RunOutcome two = runOn(pool, 2, before);
            ASSERT_EQ(two.messages.size(), one.messages.size());
            for (std::size_t i = 0; i < one.messages.size(); ++i) {
                SCOPED_TRACE(one.messages[i].text);
                EXPECT_TRUE(two.messages[i].onCallingThread);
                EXPECT_FALSE(two.messages[i].pageOnDisk);
                EXPECT_TRUE(two.messages[i] == one.messages[i]);
            }
            EXPECT_EQ(two.list, one.list);
            EXPECT_EQ(two.page, one.page);
            EXPECT_EQ(two.webVisible, one.webVisible);
            EXPECT_EQ(two.pageWrites, one.pageWrites);
        }
    }
}

// The messages of the table's runs as they read: short files in list order at their
// place, and a failing file ends the run with its description.
TEST(ScoreAllThreads, MessagesComeInListOrder) {
    Pool shorts;
    shortFilesAtEachPlace(shorts);
    auto listing = listFiles(shorts.dir.path()).value();
    std::vector<std::string> texts;
    for (const auto& m : runOn(shorts, 2, listing).messages) {
        texts.push_back(m.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         kCorrupt + std::string("Score_Click 3"),
                         kCorrupt + std::string("Score_Click 126"),
                         kCorrupt + std::string("Score_Click 0"),
                         kCorrupt + std::string("Score_Click 64"),
                     }));

    Pool stopped;
    unreadableAfterAShortFile(stopped);
    listing = listFiles(stopped.dir.path()).value();
    const RunOutcome run = runOn(stopped, 2, listing);
    ASSERT_EQ(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[0].text, kCorrupt + std::string("Score_Click 100"));
    EXPECT_EQ(run.messages[1].text, kCorrupt + std::string("Score_Click 5"));
    EXPECT_EQ(run.messages[2].text,
              kScoreAllRunError + describe(std::make_error_code(std::errc::file_too_large)));
    // Player 0, 1, 10, 11, 13, 14 and 16 are listed before Player 17 failed.
    EXPECT_EQ(run.messages[2].list.size(), 7u);
    EXPECT_EQ(run.list, run.messages[2].list);
}

// Every thread a run starts has ended when it returns, whether it wrote its page or
// stopped at a failing file.
TEST(ScoreAllThreads, NoThreadOutlivesTheRun) {
    Pool whole;
    largePool(whole);
    Pool stopped;
    unreadableFirst(stopped);
    const auto listing = listFiles(whole.dir.path()).value();
    // The first run starts the first thread, and with it whatever threads a runtime
    // starts once (as a sanitizer's does); the count is taken after it.
    EXPECT_TRUE(runOn(whole, 2).page.has_value());
    const std::size_t before = threadsOfThisProcess();
    EXPECT_TRUE(runOn(whole, 2).page.has_value());
    EXPECT_EQ(threadsOfThisProcess(), before);
    EXPECT_TRUE(runOn(whole, 2, listing).page.has_value());
    EXPECT_EQ(threadsOfThisProcess(), before);
    EXPECT_FALSE(runOn(stopped, 2).page.has_value());
    EXPECT_EQ(threadsOfThisProcess(), before);
}

}  // namespace
}  // namespace pelmora
