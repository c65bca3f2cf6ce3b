/*
 * computeStandings always returns a Standings with function_not_supported as its error.
 * countOutcomes always returns 1. championPicks, finalFourPicks and standingsOrder return empty
 * vectors whatever they are given.
 */
#include "scoring/standings.h"

namespace pelmora {

Standings computeStandings(const BracketSlots&, const std::vector<StandingsPlayer>&,
                           const PointValues&, const StandingsOptions&) {
    Standings standings;
    standings.error = std::make_error_code(std::errc::function_not_supported);
    return standings;
}

std::uint64_t countOutcomes(const BracketSlots&) {
    return 1;
}

std::vector<PickCount> championPicks(const std::vector<StandingsPlayer>&) {
    return {};
}

std::vector<PickCount> finalFourPicks(const std::vector<StandingsPlayer>&) {
    return {};
}

std::vector<std::size_t> standingsOrder(const Standings&) {
    return {};
}

}  // namespace pelmora
