#pragma once

#include <optional>
#include <string>

#include "flows/program/context.h"

namespace pelmora {

// The season report of the pool in `poolDir`, run without any window: the same run as
// the Score Season window's, on the state a start-up in that pool followed by a visit to
// the Options dialog would give. The season name is `season` when given, else the first
// field of the season file beside the pool (its parent directory's "settings.bkt"); the
// points are the pool's settings file's, or the defaults when the pool has none.
// Everything that goes wrong is told through the Prompter. Returns true when the page
// was written; the list lines are in `ctx.state.scoreAll.list`, top to bottom.
bool runScoreCommand(Context& ctx, const std::string& poolDir,
                     const std::optional<std::string>& season);

}  // namespace pelmora
