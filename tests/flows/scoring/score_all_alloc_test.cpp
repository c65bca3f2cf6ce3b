// Memory running out while a season run reads the files, on whichever thread reads the
// file concerned: the run ends with the error on the thread that started it, after every
// other thread has ended, having shown nothing and written no page.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_all.h"
#include "support/bracket_builders.h"
#include "support/failing_allocation.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::teams;
using test::threadsOfThisProcess;

using test::TempDir;
using test::TestContext;
using test::writeBytes;

TEST(ScoreAllOutOfMemory, TheRunEndsWithTheErrorOnItsOwnThread) {
    // A bracket followed by lines that are never read: a file of an odd size, whose
    // read is the one allocation of its size plus two (the bytes and the string's end).
    const std::string bracket = bracketFileBytes(teams("T"));
    const std::string big = bracket + std::string(333331 - bracket.size(), '\n');
    // A first run, so that threads a runtime starts once with the first thread (as a
    // sanitizer's does) are there before the count.
    {
        TempDir pool;
        writeBytes(pool.file("results.bkt"), bracket);
        writeBytes(pool.file("Ann.bkt"), bracket);
        writeBytes(pool.file("Bob.bkt"), bracket);
        TestContext t;
        t.state.curPath = pool.path();
        t.state.scoreAll.dirPath = pool.path();
        season_report::scoreAll(t.ctx, 2);
        ASSERT_EQ(t.state.scoreAll.list.size(), 2u);
    }
    const std::size_t before = threadsOfThisProcess();
    for (int place : {0, 150, 299}) {
        for (int threads : {1, 2}) {
            SCOPED_TRACE("file " + std::to_string(place) + " on " + std::to_string(threads));
            TempDir pool;
            writeBytes(pool.file("results.bkt"), bracket);
            for (int p = 0; p < 300; ++p) {
                writeBytes(pool.file("Player " + std::to_string(1000 + p) + ".bkt"),
                           p == place ? big : bracket);
            }
            TestContext t;
            t.state.curPath = pool.path();
            t.state.scoreAll.dirPath = pool.path();
            test::FailAllocationOfSize failing(333333);
            EXPECT_THROW(season_report::scoreAll(t.ctx, threads), std::bad_alloc);
            EXPECT_TRUE(failing.failed());
            EXPECT_EQ(threadsOfThisProcess(), before);
            EXPECT_TRUE(t.prompter.shown.empty());
            EXPECT_FALSE(std::filesystem::exists(pool.file("Score.htm")));
        }
    }
}

}  // namespace
}  // namespace pelmora
