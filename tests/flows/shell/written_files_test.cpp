// Every kind of file the program writes, byte for byte as it wrote them when these
// expected files were made: the season report, the standings (page, table and JSON), a
// player's bracket, the pool's points and the settings store. Work on the code that
// changes none of them keeps this test green; a change of format on purpose renews the
// files: run the test with PELMORA_RENEW_WRITTEN_FILES=1 and review the difference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bracket/pool_files.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/options_flow.h"
#include "flows/scoring/standings_page.h"
#include "flows/scoring/standings_report.h"
#include "flows/shell/score_command.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/standings_command.h"
#include "support/season_pool_fixture.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::SeasonPool;
using test::TestContext;
using test::writeBytes;

const std::string kExpectedDir = PELMORA_WRITTEN_FILES_DIR;

// Compares `bytes` with the expected file `name`, or renews that file.
void expectWritten(const std::string& name, const std::string& bytes) {
    const std::string path = kExpectedDir + "/" + name;
    if (std::getenv("PELMORA_RENEW_WRITTEN_FILES") != nullptr) {
        writeBytes(path, bytes);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(bytes, readBytes(path)) << name << " differs from what the program wrote before";
}

// The pool at two moments of the tournament: after the first round (31 open games, the
// chances drawn) and with the last fifteen games open (counted exactly).
struct Moment {
    const char* name;
    int lastPlayed;  // the last pick slot with a result; 95 is the end of the first round
};

class WrittenFiles : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        pool.playUntil(GetParam().lastPlayed);
        addPlayers();
    }

    // Six more players whose picks are valid brackets drawn from a fixed sequence, so
    // that the chances are spread over several players.
    void addPlayers() {
        BracketSlots initial;
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            initial[s] = s == 0 ? "Café A&M" : "T" + std::to_string(s);  // as the pool's
        }
        unsigned seed = 7;
        for (int p = 1; p <= 6; ++p) {
            BracketSlots picks = initial;
            for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
                seed = seed * 1103515245u + 12345u;
                const int from = 2 * (s - kFirstRoundSlots);
                picks[s] = picks[from + static_cast<int>((seed >> 16) & 1u)];
            }
            writeBytes(pool.pool() + "/P" + std::to_string(p) + ".bkt", bracketFileBytes(picks));
        }
    }

    std::string suffix() const { return std::string("-") + GetParam().name; }

    SeasonPool pool;
    TestContext t;
};

TEST_P(WrittenFiles, TheSeasonReport) {
    ASSERT_TRUE(runScoreCommand(t.ctx, pool.pool(), std::nullopt));
    expectWritten("Score" + suffix() + ".htm", pool.page());
}

TEST_P(WrittenFiles, TheStandingsTableJsonAndPage) {
    // One computation, as the drawn one is slow in the sanitizer build: the table and the
    // JSON of the standings command, and the page of the standings window.
    t.state.curPath = pool.pool();
    const std::atomic<bool> cancel = false;
    StandingsOutcome outcome = runStandings(standingsRequest(t.state), cancel, [](double) {});
    ASSERT_NE(outcome.standings, nullptr);
    expectWritten("standings" + suffix() + ".txt", standingsTable(*outcome.standings));
    expectWritten("standings" + suffix() + ".json", standingsJson(*outcome.standings));
    standingsDone(t.ctx, std::move(outcome));
    expectWritten("Standings" + suffix() + ".htm", readBytes(pool.pool() + "/" + kStandingsPage));
}

INSTANTIATE_TEST_SUITE_P(Moments, WrittenFiles,
                         ::testing::Values(Moment{"drawn", 95}, Moment{"exact", 111}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WrittenBracket, APlayersBracketAndThePoolsPoints) {
    SeasonPool pool;
    TestContext t;
    t.state.curPath = pool.pool();
    for (int s = 0; s < kSlotCount; ++s) {
        t.state.slots[s] = s % 3 == 0 ? "" : "Café A&M " + std::to_string(s);
    }
    saveBkt(t.ctx, "Newcomer");
    expectWritten("Newcomer.bkt", readBytes(pool.pool() + "/Newcomer.bkt"));

    t.state.options.points = {"2", "4", "8", "16", "32", "64"};
    options_dialog::save(t.ctx);
    expectWritten("settings.bkt", readBytes(pool.pool() + "/" + kSettingsFile));
}

TEST(WrittenStore, TheSettingsStore) {
    SeasonPool pool;
    test::FakePrompter quiet;
    const std::string path = pool.dir.path() + "/store";
    {
        SettingsStore store(path, quiet);
        const std::string key = std::string(kSettingsKeyPath) + "Pools";
        store.createKey(HKEY_LOCAL_MACHINE, key);
        store.writeValue(HKEY_LOCAL_MACHINE, key, "LastPath", REG_SZ, "/home/ann/Zoë & Co\\pools");
        store.writeValue(HKEY_LOCAL_MACHINE, key, "Count", REG_DWORD, "-42");
        store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "Line", REG_SZ, "a\r\nb=c %");
    }
    expectWritten("store", readBytes(path));
}

}  // namespace
}  // namespace pelmora
