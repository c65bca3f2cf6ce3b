/*
 * loadStandingsPool returns false without using its arguments; standingsErrorMessage builds the
 * same text that a failed Score All run shows.
 */
#include "scoring/standings_flow.h"

#include "core/text_file.h"
#include "scoring/score_all.h"

namespace pelmora {

bool loadStandingsPool(Prompter&, const std::string&, StandingsPool&) {
    return false;
}

std::string standingsErrorMessage(const std::error_code& error) {
    return kScoreAllRunError + describe(error);
}

}  // namespace pelmora
