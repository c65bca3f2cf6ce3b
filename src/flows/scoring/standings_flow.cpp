#include "flows/scoring/standings_flow.h"

#include "core/bracket/bracket_reader.h"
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
bool readPoints(Prompter& prompter, const std::string& dir, PointValues& values) {
    PointTexts texts = kDefaultPoints;
    const FieldsRead read = readFields(dir + kSettingsFile, texts);
    if (read.error == std::errc::no_such_file_or_directory) {
        texts = kDefaultPoints;
    } else {
        std::error_code error = read.error;
        if (!error && read.count < static_cast<int>(texts.size())) {
            error = std::make_error_code(options_dialog::kSettingsEndedEarly);
        }
        if (error) {
            prompter.message("Error loading settings.  " + describe(error));
            return false;
        }
    }
    int available = 0;
    std::error_code error = pointValues(texts, values);
    if (!error) {
        error = pointsAvailable(values, available);
    }
    if (error) {
        prompter.message(standingsErrorMessage(error));
        return false;
    }
    return true;
}

}  // namespace

bool loadStandingsPool(Prompter& prompter, const std::string& poolDir, StandingsPool& pool) {
    if (const auto error = directoryError(poolDir)) {
        prompter.message(kScoreAllLoadError + describe(error));
        return false;
    }
    const std::string dir = poolDir + kSepStr;
    if (!readPoints(prompter, dir, pool.points)) {
        return false;
    }

    std::string bytes;  // one buffer for every file's bytes in turn
    pool.results = {};
    const FieldsRead resultsRead = readFields(dir + kResultsFile, pool.results, bytes);
    if (resultsRead.error) {
        prompter.message(standingsErrorMessage(resultsRead.error));
        return false;
    }
    if (resultsRead.count < kSlotCount) {
        fileInputError(prompter, "ScoreAllEOF" + signedForm(resultsRead.count));
        return false;
    }

    std::vector<std::string> files;
    if (const auto error = listFiles(poolDir, files)) {
        prompter.message(standingsErrorMessage(error));
        return false;
    }
    pool.players.clear();
    for (const std::string& fileName : files) {
        if (!isPlayerBracketFile(fileName)) {
            continue;
        }
        StandingsPlayer player;
        player.name = bracketNameOf(fileName);
        const FieldsRead read = readFields(dir + fileName, player.picks, bytes);
        if (read.error) {
            prompter.message(standingsErrorMessage(read.error));
            return false;
        }
        if (read.count < kSlotCount) {
            // As in the season report: reported, left out, and the loading goes on.
            fileInputError(prompter, "Score_Click" + signedForm(read.count));
            continue;
        }
        pool.players.push_back(std::move(player));
    }
    return true;
}

std::string standingsErrorMessage(const std::error_code& error) {
    return kScoreAllRunError + describe(error);
}

}  // namespace pelmora
