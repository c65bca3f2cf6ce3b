/*
 * Tests the standings command end to end and piece by piece. OpenSemiFinals writes a pool folder
 * with a results bracket and three player brackets. The standings helper sends it through
 * parseCommandLine and runCommandLine and captures the exit status, standard output and standard
 * error, which the tests compare byte for byte. Other tests build a Standings value by hand for
 * standingsTable and standingsJson. They also check argument byte handling, JSON escaping, errors
 * from spoilt pools, --assume, option parsing, and that computeStandings gives the same JSON on
 * any number of threads.
 */
#include "flows/shell/standings_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "cli/command_line.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_all.h"
#include "support/season_pool_fixture.h"

namespace pelmora {
namespace {

using test::placed;
using test::readBytes;
using test::SeasonPool;
using test::SpoiltPool;
using test::spoiltPools;
using test::writeBytes;

// The season pool with only the semi-finals and the final still open: the first team of
// every game won. Points 1, 3, 5, 7, 11, 13.
// - Ann picked exactly that: 32 + 48 + 40 + 28 = 148 now, champion Café A&M.
// - bob two first-round games less (146), then T16 and T48 to the final, T48 champion.
// - Zoë <Co> 27 first-round games less (121) and nothing after the Final Four.
// With `firstGameOpen` the first game of the first round (Café A&M against T1, slot 64)
// is open too.
class OpenSemiFinals : public SeasonPool {
public:
    // Fills every slot from slot 0 upward, so each later slot's feeders are already set when it is
    // read. Because of that order, one BracketSlots array is enough.
    explicit OpenSemiFinals(bool firstGameOpen = false) {
        BracketSlots results;
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            results[s] = s == 0 ? "Café A&M" : "T" + std::to_string(s);
        }
        // Slot s is fed by slots 2(s-64) and 2(s-64)+1, and it takes the lower one. For example,
        // slot 124 takes slot 120, which traces back to Café A&M, and slot 125 takes slot 122,
        // which traces back to T32. Slot 124 is Café A&M v T16, and slot 125 is T32 v T48.
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            results[s] = results[2 * (s - kFirstRoundSlots)];
        }
        // Copied before the last three slots are cleared, so Ann's picks fill the open games too,
        // ending with Café A&M in slot 126.
        BracketSlots ann = results;
        BracketSlots bob = results;
        // Slots 64 and 65 are first-round games; picking the upper feeder (T1, T3) loses bob both,
        // 148 minus 2 = 146. His later picks still carry Café A&M onward.
        bob[64] = results[1];
        bob[65] = results[3];
        bob[124] = "T16";
        bob[125] = "T48";
        bob[126] = "T48";
        BracketSlots zoe = results;
        // Only slots 69 to 95 are flipped to the upper feeder: 27 first-round games lost, 148
        // minus 27 = 121.
        for (int s = 69; s < 96; ++s) {
            zoe[s] = results[2 * (s - kFirstRoundSlots) + 1];
        }
        // The results leave the semi-finals and final open, and Zoë picks nothing there, so her
        // 121 is also her maximum.
        for (int s = 124; s < kSlotCount; ++s) {
            zoe[s].clear();
            results[s].clear();
        }
        // Only the results lose slot 64; the players' picks for it stay, so that --assume has a
        // first-round game to fill.
        if (firstGameOpen) {
            results[64].clear();
        }
        writeBytes(pool() + "/results.bkt", bracketFileBytes(results));
        writeBytes(pool() + "/Ann.bkt", bracketFileBytes(ann));
        writeBytes(pool() + "/bob.bkt", bracketFileBytes(bob));
        // The player's name is the file name without .bkt, so it carries the accent, blank and
        // angle brackets to the output.
        writeBytes(pool() + "/Zoë <Co>.bkt", bracketFileBytes(zoe));
    }
};

// What one run of the command gave: its exit status and the text written to each stream.
struct StandingsRun {
    int status;
    std::string out;
    std::string err;
};

// Prepends the program and command names, so callers pass only the pool folder and options.
StandingsRun standings(const QStringList& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        runCommandLine(parseCommandLine(QStringList{"pelmora", "standings"} + args), out, err);
    return {status, out.str(), err.str()};
}

// Ann wins (Café, T32, *), (Café, T48, Café), (T16, T32, *): 5 outcomes; bob (Café, T48,
// T48) and (T16, T48, *): 3, all with T48 in the final. Slot 125 swings Ann's chance from 1
// to 1/4 and bob's from 0 to 3/4; slot 124 Ann's from 3/4 to 1/2 and bob's from 1/4 to 1/2.
TEST(StandingsCommand, PrintsATableFromTheFirstPlaceDown) {
    OpenSemiFinals pool;
    const StandingsRun run = standings({QString::fromStdString(pool.pool())});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Ann's maximum is 148 + 11 + 11 + 13 = 183, bob's 146 + 35 = 181, and each minimum is the
    // current score. The chances come from 5 and 3 of the 8 outcomes. The swing of 75.0 % is the
    // largest change a single game makes: slot 125 moves bob from 0 to 3/4.
    EXPECT_EQ(run.out,
              "8 outcomes, exact\n"
              "Most important game: T32 v T48 (slot 125), swing 75.0 %\n"
              "Rank  Score    Max    Min   Chance  Eliminated  Player\n"
              "   1    148    183    148   62.5 %              Ann\n"
              "                                      needs no particular result (5 winning "
              "outcomes)\n"
              "   2    146    181    146   37.5 %              bob\n"
              "                                      needs T48 in the final (3 winning outcomes)\n"
              "   3    121    121    121    0.0 %  eliminated  Zoë <Co>\n"
              "\n"
              "Champion picks:\n"
              "      1  Café A&M\n"
              "      1  T48\n"
              "Final Four picks:\n"
              "      3  Café A&M\n"
              "      3  T16\n"
              "      3  T32\n"
              "      3  T48\n");
    // Nothing is written into the pool.
    EXPECT_FALSE(std::filesystem::exists(pool.pool() + "/Score.htm"));
}

TEST(StandingsCommand, PrintsOneJsonObject) {
    OpenSemiFinals pool;
    const StandingsRun run = standings({QString::fromStdString(pool.pool()), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // winShare matches the winning outcome count here because no outcome is tied. Rooting lists
    // only slots 124 and 125, whose two teams are known, with the chance given for each team
    // winning in the order named. The eight scenarios run with slot 124 changing slowest and slot
    // 126 fastest.
    EXPECT_EQ(run.out,
              "{\"outcomes\": 8, \"exact\": true, \"players\": ["
              "{\"name\": \"Ann\", \"score\": 148, \"maxPossible\": 183, \"minPossible\": 148, "
              "\"winShare\": 5, \"chance\": 0.625, \"eliminated\": false, \"winningOutcomes\": 5, "
              "\"needs\": [], \"rooting\": ["
              "{\"game\": 124, \"teams\": [\"Café A&M\", \"T16\"], \"chanceIf\": [0.75, 0.5]}, "
              "{\"game\": 125, \"teams\": [\"T32\", \"T48\"], \"chanceIf\": [1, 0.25]}]}, "
              "{\"name\": \"bob\", \"score\": 146, \"maxPossible\": 181, \"minPossible\": 146, "
              "\"winShare\": 3, \"chance\": 0.375, \"eliminated\": false, \"winningOutcomes\": 3, "
              "\"needs\": [{\"game\": 125, \"team\": \"T48\"}], \"rooting\": ["
              "{\"game\": 124, \"teams\": [\"Café A&M\", \"T16\"], \"chanceIf\": [0.25, 0.5]}, "
              "{\"game\": 125, \"teams\": [\"T32\", \"T48\"], \"chanceIf\": [0, 0.75]}]}, "
              "{\"name\": \"Zoë <Co>\", \"score\": 121, \"maxPossible\": 121, "
              "\"minPossible\": 121, \"winShare\": 0, \"chance\": 0, \"eliminated\": true, "
              "\"winningOutcomes\": 0, \"needs\": [], \"rooting\": ["
              "{\"game\": 124, \"teams\": [\"Café A&M\", \"T16\"], \"chanceIf\": [0, 0]}, "
              "{\"game\": 125, \"teams\": [\"T32\", \"T48\"], \"chanceIf\": [0, 0]}]}], "
              "\"champions\": {\"Café A&M\": 1, \"T48\": 1}, "
              "\"finalFour\": {\"Café A&M\": 3, \"T16\": 3, \"T32\": 3, \"T48\": 3}, "
              "\"mostImportantGame\": {\"game\": 125, \"teams\": [\"T32\", \"T48\"], "
              "\"swing\": 0.75}, \"scenarios\": ["
              "{\"winners\": {\"124\": \"Café A&M\", \"125\": \"T32\", \"126\": \"Café A&M\"}, "
              "\"first\": [\"Ann\"]}, "
              "{\"winners\": {\"124\": \"Café A&M\", \"125\": \"T32\", \"126\": \"T32\"}, "
              "\"first\": [\"Ann\"]}, "
              "{\"winners\": {\"124\": \"Café A&M\", \"125\": \"T48\", \"126\": \"Café A&M\"}, "
              "\"first\": [\"Ann\"]}, "
              "{\"winners\": {\"124\": \"Café A&M\", \"125\": \"T48\", \"126\": \"T48\"}, "
              "\"first\": [\"bob\"]}, "
              "{\"winners\": {\"124\": \"T16\", \"125\": \"T32\", \"126\": \"T16\"}, "
              "\"first\": [\"Ann\"]}, "
              "{\"winners\": {\"124\": \"T16\", \"125\": \"T32\", \"126\": \"T32\"}, "
              "\"first\": [\"Ann\"]}, "
              "{\"winners\": {\"124\": \"T16\", \"125\": \"T48\", \"126\": \"T16\"}, "
              "\"first\": [\"bob\"]}, "
              "{\"winners\": {\"124\": \"T16\", \"125\": \"T48\", \"126\": \"T48\"}, "
              "\"first\": [\"bob\"]}]}\n");
}

TEST(StandingsCommand, APoolAndPlayersNamedInWindows1252) {
    // The folder's name is not UTF-8: its bytes reach the file system as they were typed.
    // The player's file name is not UTF-8 either: the JSON reads it as Windows-1252.
    OpenSemiFinals season;
    // Gives bob's file a Windows-1252 name; his score of 146 finds him in the output.
    std::filesystem::rename(season.pool() + "/bob.bkt", season.pool() + "/J\xE9r\xF4me.bkt");
    const std::string pool = season.base() + "Caf\xE9 pool";
    std::filesystem::rename(season.pool(), pool);
    std::string program = "pelmora";
    std::string command = "standings";
    std::string folder = pool;
    std::string json = "--json";
    // Raw char* arguments, as main receives them, so argumentList sees the folder's bytes
    // unchanged.
    char* argv[] = {program.data(), command.data(), folder.data(), json.data()};
    const CommandLine line = parseCommandLine(argumentList(4, argv));
    // The folder name must come back as the same bytes for the file system to find the renamed
    // folder.
    ASSERT_EQ(line.arguments, std::vector<std::string>{pool});
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine(line, out, err), 0) << err.str();
    // In the JSON, the player name read as Windows-1252 appears as its UTF-8 bytes.
    EXPECT_NE(out.str().find("{\"name\": \"J\xC3\xA9r\xC3\xB4me\", \"score\": 146"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(isValidUtf8(out.str()));
}

TEST(StandingsCommand, ArgumentBytesRoundTrip) {
    // Plain ASCII, valid UTF-8 and byte sequences that are not valid UTF-8 must each come back
    // byte for byte from text.
    const std::string cases[] = {"plain",
                                 "Caf\xC3\xA9",
                                 "Caf\xE9",
                                 "\xFF\xFE",
                                 "a\xC3",
                                 "\xF0\x9F\x98\x80\x80",
                                 std::string("\xED\xB2\x80")};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(argumentBytes(argumentText(bytes)), bytes);
    }
    // Valid UTF-8 is decoded into the text it spells.
    EXPECT_EQ(argumentText("Caf\xC3\xA9"), QStringLiteral("Café"));
}

TEST(StandingsCommand, TiesAndSimulationInTheTableAndJson) {
    Standings s;
    // 2 to the 40th, that is, 1099511627776 outcomes, far beyond what this test enumerates; the
    // rows stand for a simulated run.
    s.outcomes = std::uint64_t{1} << 40;
    s.exact = false;
    s.samples = 1000000;
    // Fields in order: name, score, maximum, win share, chance, standard error, eliminated,
    // minimum.
    s.rows = {{"Low", 3, 9, 0.0004 * 1099511627776.0, 0.0004, 0.00002, false, 3},
              {"Half", 5, 9, 0.5 * 1099511627776.0, 0.5, 0.0005, false, 5},
              {"Also half", 5, 9, 0.5 * 1099511627776.0, 0.5, 0.0005, false, 6}};
    // Equal chances share rank 1 and the next row takes rank 3. The Std. error column appears only
    // when the result is not exact. A chance of 0.0004 prints as "< 0.1 %", and the missing
    // champion and Final Four counts print as "none".
    EXPECT_EQ(standingsTable(s),
              "1099511627776 outcomes, simulated (1000000 drawn)\n"
              "Most important game: none\n"
              "Rank  Score    Max    Min   Chance  Std. error  Eliminated  Player\n"
              "   1      5      9      5   50.0 %       0.1 %              Half\n"
              "   1      5      9      6   50.0 %       0.1 %              Also half\n"
              "   3      3      9      3  < 0.1 %     < 0.1 %              Low\n"
              "\n"
              "Champion picks: none\n"
              "Final Four picks: none\n");
    // When simulated, the JSON adds samples after exact and standardError after chance;
    // winningOutcomes stays 0 because the rows do not set it.
    const std::string json = standingsJson(s);
    EXPECT_EQ(
        json.find(
            "{\"outcomes\": 1099511627776, \"exact\": false, \"samples\": 1000000, "
            "\"players\": [{\"name\": \"Half\", \"score\": 5, \"maxPossible\": 9, "
            "\"minPossible\": 5, \"winShare\": 549755813888, \"chance\": 0.5, \"standardError\": "
            "5e-04, \"eliminated\": false, \"winningOutcomes\": 0, \"needs\": [], "
            "\"rooting\": []}, "),
        0u)
        << json;
    // No scenarios when simulated.
    EXPECT_NE(json.find("\"champions\": {}, \"finalFour\": {}, \"mostImportantGame\": null}\n"),
              std::string::npos);
}

TEST(StandingsCommand, AChanceOfZeroNotProvenIsShownBelowTheLeastShown) {
    // Simulated: Maybe won no drawn outcome but is not proven out; Out is.
    Standings s;
    s.outcomes = std::uint64_t{1} << 40;
    s.exact = false;
    s.samples = 1000;
    s.rows = {{"Lead", 9, 20, 1099511627776.0, 1.0, 0.0, false, 9},
              {"Maybe", 3, 12, 0.0, 0.0, 0.0, false, 0},
              {"Out", 2, 4, 0.0, 0.0, 0.0, true, 2}};
    const std::string table = standingsTable(s);
    // A zero chance without proof of elimination prints as "< 0.1 %", so it reads apart from a
    // proven 0.0 %.
    EXPECT_NE(table.find("   2      3     12      0  < 0.1 %       0.0 %              Maybe\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("   3      2      4      2    0.0 %       0.0 %  eliminated  Out\n"),
              std::string::npos)
        << table;
}

TEST(StandingsCommand, NamesAreEscapedForJson) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "\"Ann\""},
        {"Dan \"D\"", "\"Dan \\\"D\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {std::string("tab\there\x01"), "\"tab\\u0009here\\u0001\""},
        {"Zoë € <b>", "\"Zoë € <b>\""},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(jsonString(text), json);
    }
}

TEST(StandingsCommand, ErrorsNameTheFileAndGiveStatusOne) {
    // Each way names the file as the score command does; a short player bracket is left
    // out with a warning and the others are in the standings.
    const std::vector<SpoiltPool> cases = spoiltPools();
    for (const SpoiltPool& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSemiFinals pool;
        c.spoil(pool);
        const StandingsRun run = standings({QString::fromStdString(pool.pool()), "--json"});
        // placed puts the pool's path into the expected message, so the error names the file at
        // its real location.
        EXPECT_EQ(run.err, placed(c.line, pool) + "\n");
        if (c.goesOn) {
            EXPECT_EQ(run.status, 0);
            // With bob left out, only Zoë remains against Ann, so Ann wins all 8 outcomes:
            // winShare 8.
            EXPECT_EQ(run.out.find("{\"outcomes\": 8, \"exact\": true, \"players\": [{\"name\": "
                                   "\"Ann\", \"score\": 148, \"maxPossible\": 183, "
                                   "\"minPossible\": 148, \"winShare\": 8,"),
                      0u)
                << run.out;
            EXPECT_EQ(run.out.find("bob"), std::string::npos);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST(StandingsCommand, AssumedWinnersWinTheirNextOpenGameAndNothingIsWritten) {
    struct Case {
        bool firstGameOpen;
        QStringList options;
        int status;
        std::string outStart;  // or the whole standard error when refused
    };
    const Case cases[] = {
        {true, {"--assume", " t1 "}, 0, "Assumed: T1 in the round of 32 (slot 64)\n8 outcomes"},
        {false,
         {"--assume", "T16", "--assume", "t16"},
         0,
         "Assumed: T16 in the final (slot 124)\nAssumed: T16 to win the championship (slot 126)\n"
         "2 outcomes, exact\nMost important game: T32 v T48 (slot 125)"},
        {false, {"--assume", "T16", "--json"}, 0, "{\"outcomes\": 4, \"exact\": true"},
        {false, {"--assume", "Nobody"}, 1, "pelmora: Nobody: no team of the pool has this name\n"},
        // Out in the first round, and out once T16 has won slot 124.
        {false, {"--assume", "T1"}, 1, "pelmora: T1: has no open game left to win\n"},
        {false,
         {"--assume", "T16", "--assume", "Café A&M", "--json"},
         1,
         "pelmora: Café A&M: has no open game left to win\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        OpenSemiFinals pool(c.firstGameOpen);
        // Read before the run so that the check afterwards shows --assume changes only the
        // computation, never the results file.
        const std::string results = readBytes(pool.pool() + "/results.bkt");
        const StandingsRun run =
            standings(QStringList{QString::fromStdString(pool.pool())} + c.options);
        EXPECT_EQ(run.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.find(c.outStart), 0u) << run.out;
        } else {
            EXPECT_EQ(run.err, c.outStart);
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(readBytes(pool.pool() + "/results.bkt"), results);
    }
    // --assume is accepted only with standings; with score it becomes a mistake.
    const CommandLine alone = parseCommandLine({"pelmora", "score", "Office", "--assume", "X"});
    EXPECT_EQ(alone.mistake, "The option --assume does not go with the command score.");
}

TEST(StandingsCommand, TheJsonIsTheSameToTheByteOnAnyNumberOfThreads) {
    // The Elite Eight on open (15 games, 32768 outcomes), players with random brackets and
    // half points, so that ties and shares that are not whole are common.
    std::mt19937 rng(7);
    BracketSlots results;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        results[s] = "T" + std::to_string(s);
    }
    // Slots 64 to 111 are decided at random; slots 112 to 126 stay open, 15 games and 2^15 = 32768
    // outcomes.
    for (int s = kFirstRoundSlots; s < 112; ++s) {
        results[s] = results[2 * (s - kFirstRoundSlots) + static_cast<int>(rng() % 2)];
    }
    std::vector<StandingsPlayer> players(12);
    for (std::size_t p = 0; p < players.size(); ++p) {
        players[p].name = "P" + std::to_string(p);
        players[p].picks = results;
        // Each player picks between the two teams their own earlier picks put in the game, so the
        // picks stay consistent.
        for (int s = 112; s < kSlotCount; ++s) {
            const int a = 2 * (s - kFirstRoundSlots);
            players[p].picks[s] = players[p].picks[a + static_cast<int>(rng() % 2)];
        }
    }
    // Half points make scores and tie shares that are not whole numbers, so any change in how
    // thread results are added up would show.
    const PointValues points{1, 2, 4.5, 8, 12.5, 20};
    std::string first;
    // One and four threads are repeated, so a difference between runs with the same thread count
    // would also show.
    for (unsigned threads : {1u, 2u, 4u, 1u, 4u}) {
        StandingsOptions options;
        options.threads = threads;
        const std::string json = standingsJson(computeStandings(results, players, points, options));
        if (first.empty()) {
            first = json;
        }
        EXPECT_EQ(json, first) << threads << " threads";
    }
    // Guards against every run matching only because none of them found a most important game.
    EXPECT_NE(first.find("\"mostImportantGame\": {\"game\": "), std::string::npos);
}

TEST(StandingsCommand, JsonGoesWithStandingsAlone) {
    std::ostringstream out;
    std::ostringstream err;
    const CommandLine score = parseCommandLine({"pelmora", "score", "Office", "--json"});
    // --json on score makes the whole line a mistake rather than being ignored.
    EXPECT_EQ(score.action, CommandLine::Action::Mistake);
    EXPECT_EQ(score.mistake, "The option --json does not go with the command score.");
    const CommandLine alone = parseCommandLine({"pelmora", "--json"});
    EXPECT_EQ(alone.mistake, "The option --json goes with a command.");
    const CommandLine line = parseCommandLine({"pelmora", "standings", "Office", "--json"});
    EXPECT_EQ(line.action, CommandLine::Action::RunCommand);
    EXPECT_TRUE(line.json);
    EXPECT_EQ(line.arguments, std::vector<std::string>{"Office"});
    // --season belongs to another command; standings refuses it.
    const CommandLine season =
        parseCommandLine({"pelmora", "standings", "Office", "--season", "X"});
    EXPECT_EQ(season.mistake, "The option --season does not go with the command standings.");
}

}  // namespace
}  // namespace pelmora
