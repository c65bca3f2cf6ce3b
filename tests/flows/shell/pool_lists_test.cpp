// Every list the program makes of a pool's players or brackets, on one pool folder that
// holds, besides the players, every other kind of file a pool folder comes to hold.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/bracket/pool_paths.h"
#include "flows/bracket/bracket_file.h"
#include "flows/pool/wizard_flow.h"
#include "flows/print/print_flow.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/score_all.h"
#include "flows/scoring/standings_flow.h"
#include "flows/shell/quick_switch.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Names = std::vector<std::string>;

BracketSlots bracket(const std::string& champion) {
    BracketSlots slots;
    for (int s = 0; s < kSlotCount; ++s) {
        slots[s] = "T" + std::to_string(s < kFirstRoundSlots ? s : 2 * (s - kFirstRoundSlots));
    }
    slots[kChampionSlot] = champion;
    return slots;
}

// The pool folder: three players, the pool's own brackets and settings, the two pages
// the program writes, a temporary a killed save left, a recovery file, and other files.
// Each that a list could take for a bracket is a whole bracket file.
std::map<std::string, std::string> poolFolder() {
    const std::string whole = bracketFileBytes(bracket("T0"));
    BracketSlots initial;
    std::copy_n(bracket("").begin(), kFirstRoundSlots, initial.begin());
    return {
        {"Ann.bkt", whole},
        {"bob.bkt", bracketFileBytes(bracket("T2"))},
        {"Zed.bkt", bracketFileBytes(bracket(""))},
        {"initial.bkt", bracketFileBytes(initial)},
        {"results.bkt", bracketFileBytes(bracket("T0"))},
        {"settings.bkt", "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n"},
        {"Score.htm", "<html>the season report</html>\r\n"},
        {"Standings.htm", "<html>the standings</html>\r\n"},
        {".Ann.bkt.pelmora-tmp-99999999-aB3xYz", whole},
        {"x.recovery", whole},
        {"notes.txt", whole},
        {"Carl.BKT", whole},
        {"a.b", "ab\r\n"},
    };
}

const Names kPlayers{"Ann", "bob", "Zed"};
const Names kBrackets{"Ann", "bob", "initial", "results", "Zed"};

struct ListCase {
    const char* list;
    // Makes the list in the pool folder `dir` and gives the names in it, in order.
    std::function<Names(test::TestContext& t, const std::string& dir)> names;
    Names expected;
    // The files that making the list writes on purpose.
    std::vector<std::string> written;
};

// The lines of `text` that begin with `begin` and end with `end`, without them.
Names between(const std::string& text, const std::string& begin, const std::string& end) {
    Names out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= begin.size() + end.size() && line.rfind(begin, 0) == 0 &&
            line.compare(line.size() - end.size(), end.size(), end) == 0) {
            out.push_back(line.substr(begin.size(), line.size() - begin.size() - end.size()));
        }
    }
    return out;
}

const ListCase kLists[] = {
    {"player box",
     [](test::TestContext& t, const std::string& dir) {
         t.state.fileListPath = dir;
         t.state.quickPool.text = "Office";
         onPlayerBoxFocused(t.ctx);
         return t.state.quickPlayer.items;
     },
     kBrackets,
     {}},
    {"print list",
     [](test::TestContext& t, const std::string&) {
         test::RecordingSurface preview(8000, 6000, false);
         onPrintDialogActivated(t.ctx, preview);
         return t.state.print.list;
     },
     kBrackets,
     {}},
    {"score summary",
     [](test::TestContext& t, const std::string&) {
         test::RecordingPrinter printer;
         t.ctx.printer = &printer;
         test::RecordingSurface preview(8000, 6000, false);
         onPrintDialogActivated(t.ctx, preview);
         printSummary(t.ctx);
         Names names;
         for (const auto& text : printer.documents.at(0).record->texts) {
             if (text.font.bold) {
                 names.push_back(text.text.substr(0, text.text.size() - 2));
             }
         }
         t.ctx.printer = nullptr;
         return names;
     },
     kPlayers,
     {}},
    {"season report",
     [](test::TestContext& t, const std::string& dir) {
         season_report::onActivated(t.ctx);
         EXPECT_EQ(t.state.scoreAll.list.size(), 3u);
         return between(readBytes(dir + "/Score.htm"), "<b>", ":</b><br>");
     },
     kPlayers,
     {"Score.htm"}},
    {"standings",
     [](test::TestContext& t, const std::string& dir) {
         const auto pool = loadStandingsPool(t.prompter, dir);
         EXPECT_TRUE(pool);
         Names names;
         for (const PlayerPicks& player : pool ? pool->picks.players : PoolPicks().players) {
             names.push_back(player.name);
         }
         return names;
     },
     kPlayers,
     {}},
    {"wizard's copy of the initial bracket",
     [](test::TestContext& t, const std::string& dir) {
         for (int s = 0; s < kFirstRoundSlots; ++s) {
             t.state.slots[s] = "Typed " + std::to_string(s);
         }
         t.state.wizard.downloadChosen = false;
         saveWizardInitialBracket(t.ctx);
         // After its own message the copy names each file it writes.
         Names names;
         const auto messages = t.prompter.messages();
         for (std::size_t i = 1; i < messages.size(); ++i) {
             EXPECT_EQ(messages[i].rfind(dir + "/", 0), 0u) << messages[i];
             const std::string file = messages[i].substr(dir.size() + 1);
             EXPECT_EQ(readBytes(messages[i]), readBytes(dir + "/initial.bkt")) << file;
             names.push_back(file.substr(0, file.size() - 4));
         }
         t.prompter.shown.clear();
         return names;
     },
     kPlayers,
     {"initial.bkt", "results.bkt", "Ann.bkt", "bob.bkt", "Zed.bkt"}},
};

TEST(PoolLists, EveryListTakesThePlayersOrTheBracketsAndNothingElse) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.list);
        TempDir pool;
        const auto files = poolFolder();
        for (const auto& [name, bytes] : files) {
            writeBytes(pool.file(name), bytes);
        }
        test::TestContext t;
        setCurPath(t.state, pool.path());

        EXPECT_EQ(c.names(t, pool.path()), c.expected);
        EXPECT_TRUE(t.prompter.shown.empty()) << t.prompter.messages().front();
        // Nothing else was written: the pages, the recovery file and the other files keep
        // their bytes. (The temporary may be tidied away: no save will finish it.)
        for (const auto& [name, bytes] : files) {
            const bool written =
                std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            if (!written && name.front() != '.') {
                EXPECT_EQ(readBytes(pool.file(name)), bytes) << name;
            }
        }
    }
}

}  // namespace
}  // namespace pelmora
