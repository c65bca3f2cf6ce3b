#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_all.h"
#include "support/temp_dir.h"

namespace pelmora::test {

// A base directory holding the season file and one pool, "Office", whose names need the
// page's escaping and Windows-1252: the season is "Spring & Fall", a team is "Café A&M",
// a player is "Zoë <Co>". The points 1, 3, 5, 7, 11, 13 differ from the defaults.
class SeasonPool {
public:
    SeasonPool() {
        std::filesystem::create_directories(pool());
        writeBytes(base() + "settings.bkt", "Spring & Fall\r\n");
        writeBytes(pool() + "/settings.bkt", "1\r\n3\r\n5\r\n7\r\n11\r\n13\r\n");

        BracketSlots results;
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            results[s] = s == 0 ? "Café A&M" : "T" + std::to_string(s);
        }
        // The first round is played; the first team of each game won.
        for (int s = kFirstRoundSlots; s < 96; ++s) {
            results[s] = results[2 * (s - kFirstRoundSlots)];
        }
        writeBytes(pool() + "/results.bkt", bracketFileBytes(results));
        m_results = results;

        BracketSlots initial;
        std::copy(results.begin(), results.begin() + kFirstRoundSlots, initial.begin());
        writeBytes(pool() + "/initial.bkt", bracketFileBytes(initial));

        BracketSlots ann = results;  // all 32 right: 32 points
        ann[kChampionSlot] = "Café A&M";
        writeBytes(pool() + "/Ann.bkt", bracketFileBytes(ann));
        BracketSlots bob = results;  // 30 right
        bob[64] = results[1];
        bob[65] = results[3];
        writeBytes(pool() + "/bob.bkt", bracketFileBytes(bob));
        BracketSlots zoe = results;  // 5 right, no champion
        for (int s = 69; s < 96; ++s) {
            zoe[s] = results[2 * (s - kFirstRoundSlots) + 1];
        }
        writeBytes(pool() + "/Zoë <Co>.bkt", bracketFileBytes(zoe));
    }

    // The base directory, ending in a separator, and the pool directory, without one.
    [[nodiscard]] std::string base() const { return dir.path() + "/BracketData/"; }
    [[nodiscard]] std::string pool() const { return base() + "Office"; }
    [[nodiscard]] std::string page() const { return readBytes(pool() + "/Score.htm"); }

    // Plays the later games up to pick slot `last` as well, the first team of each game
    // winning; only the games after it stay open.
    void playUntil(int last) {
        for (int s = 96; s <= last; ++s) {
            m_results[s] = m_results[2 * (s - kFirstRoundSlots)];
        }
        writeBytes(pool() + "/results.bkt", bracketFileBytes(m_results));
    }

    TempDir dir;

private:
    BracketSlots m_results;
};

// A way to spoil the pool, the message box that reading it then gives, and the line of
// the command line, which names the file.
struct SpoiltPool {
    const char* what;
    std::function<void(const SeasonPool&)> spoil;
    std::string message;  // the window's text
    std::string line;     // with "{pool}" for the pool folder
    bool goesOn;          // one bracket is left out and the others are read
};

// `text` with each "{pool}" and "{base}" replaced by the pool folder and the base folder.
inline std::string placed(std::string text, const SeasonPool& season) {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{pool}", season.pool()},
                                      {"{base}", season.base()}}) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// The ways to spoil the pool that every command reading it as the season report does
// reports alike.
inline std::vector<SpoiltPool> spoiltPools() {
    const std::string corrupt = "A file input error has occured.  It appears the file is corrupt: ";
    return {
        {"no pool directory", [](const SeasonPool& s) { std::filesystem::remove_all(s.pool()); },
         std::string(kScoreAllLoadError) + "No such file or directory",
         "pelmora: {pool}: No such file or directory", false},
        {"a file for a pool",
         [](const SeasonPool& s) {
             std::filesystem::remove_all(s.pool());
             writeBytes(s.pool(), "x");
         },
         std::string(kScoreAllLoadError) + "Not a directory", "pelmora: {pool}: Not a directory",
         false},
        {"no results bracket",
         [](const SeasonPool& s) { std::filesystem::remove(s.pool() + "/results.bkt"); },
         std::string(kScoreAllRunError) + "No such file or directory",
         "pelmora: {pool}: not a pool folder: it holds no results.bkt", false},
        {"a results bracket that is a folder",
         [](const SeasonPool& s) {
             std::filesystem::remove(s.pool() + "/results.bkt");
             std::filesystem::create_directory(s.pool() + "/results.bkt");
         },
         std::string(kScoreAllRunError) + "Is a directory",
         "pelmora: {pool}/results.bkt: Is a directory", false},
        {"a short results bracket",
         [](const SeasonPool& s) { writeBytes(s.pool() + "/results.bkt", "a\r\nb\r\n"); },
         corrupt + "ScoreAllEOF 2",
         "pelmora: {pool}/results.bkt: ends after 2 of the 127 entries of a bracket", false},
        {"a points text that is no number",
         [](const SeasonPool& s) {
             writeBytes(s.pool() + "/settings.bkt", "1\r\nx\r\n5\r\n7\r\n11\r\n13\r\n");
         },
         std::string(kScoreAllRunError) + "Invalid argument",
         "pelmora: {pool}/settings.bkt: the points for Sweet 16 are \"x\", not a number", false},
        {"a short pool settings file",
         [](const SeasonPool& s) { writeBytes(s.pool() + "/settings.bkt", "1\r\n3\r\n"); },
         "Error loading settings.  No data available",
         "pelmora: {pool}/settings.bkt: holds fewer than the 6 point values of a pool's settings",
         false},
        {"points that could pass the 16-bit range",
         [](const SeasonPool& s) {
             writeBytes(s.pool() + "/settings.bkt", "1100\r\n3\r\n5\r\n7\r\n11\r\n13\r\n");
         },
         std::string(kScoreAllRunError) + "Value too large for defined data type",
         "pelmora: {pool}/settings.bkt: the points make 35351 for a whole bracket, beyond the "
         "scores a bracket can have (-32768 to 32767)",
         false},
        {"an oversized player bracket",
         [](const SeasonPool& s) {
             std::filesystem::resize_file(s.pool() + "/bob.bkt", kMaxTextFileBytes + 1);
         },
         std::string(kScoreAllRunError) + "File too large",
         "pelmora: {pool}/bob.bkt: File too large", false},
        {"a short player bracket",
         [](const SeasonPool& s) { writeBytes(s.pool() + "/bob.bkt", "a\r\n"); },
         corrupt + "Score_Click 1",
         "pelmora: warning: {pool}/bob.bkt: ends after 1 of the 127 entries of a bracket; left out",
         true},
    };
}

}  // namespace pelmora::test
