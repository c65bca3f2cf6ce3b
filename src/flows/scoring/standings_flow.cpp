#include "flows/scoring/standings_flow.h"

#include "core/bracket/bracket_reader.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/program/app_state.h"
#include "flows/program/file_input_error.h"
#include "flows/scoring/options_flow.h"
#include "flows/scoring/score_all.h"

namespace pelmora {

namespace {

// The points as the Options dialog loads them from the pool's settings file; a pool
// without one keeps the defaults.
Outcome<PointValues> readPoints(const std::string& dir) {
    const auto texts = options_dialog::readPoolPoints(dir + kSettingsFile, kDefaultPoints);
    if (!texts) {
        return texts.error();
    }
    const auto points = scoringPoints(*texts);
    if (!points) {
        return ShownError{standingsErrorMessage(points.error()), dir + kSettingsFile,
                          options_dialog::pointsProblem(*texts, points.error())};
    }
    return points->values;
}

}  // namespace

Outcome<StandingsPool> loadStandingsPool(Prompter& prompter, const std::string& poolDir) {
    if (const auto error = directoryError(poolDir)) {
        return systemFailure(kScoreAllLoadError + describe(error), poolDir, error);
    }
    const std::string dir = poolDir + kSepStr;
    StandingsPool pool;
    const auto points = readPoints(dir);
    if (!points) {
        return points.error();
    }
    pool.points = *points;

    std::string bytes;  // one buffer for every file's bytes in turn
    const std::string resultsPath = dir + kResultsFile;
    const auto resultsRead = readFields(resultsPath, pool.results, bytes);
    if (!resultsRead) {
        ShownError shown = systemFailure(standingsErrorMessage(resultsRead.error()), resultsPath,
                                         resultsRead.error());
        if (resultsRead.error() == std::errc::no_such_file_or_directory) {
            shown.path = poolDir;
            shown.problem = kNotAPool;
        }
        return shown;
    }
    if (*resultsRead < kSlotCount) {
        return shortBracketFile("ScoreAllEOF", resultsPath, *resultsRead);
    }

    const auto files = listFiles(poolDir);
    if (!files) {
        return systemFailure(standingsErrorMessage(files.error()), poolDir, files.error());
    }
    for (const std::string& fileName : *files) {
        if (!isPlayerBracketFile(fileName)) {
            continue;
        }
        StandingsPlayer player;
        // A name that is not UTF-8 is read as the files are: Windows-1252.
        player.name = utf8OrCp1252(bracketNameOf(fileName));
        const auto read = readFields(dir + fileName, player.picks, bytes);
        if (!read) {
            return systemFailure(standingsErrorMessage(read.error()), dir + fileName, read.error());
        }
        if (*read < kSlotCount) {
            // As in the season report: reported, left out, and the loading goes on.
            prompter.report(leftOutBracketFile("Score_Click", dir + fileName, *read),
                            Gravity::Warning);
            continue;
        }
        pool.players.push_back(std::move(player));
    }
    return pool;
}

std::string standingsErrorMessage(const std::error_code& error) {
    return kScoreAllRunError + describe(error);
}

}  // namespace pelmora
