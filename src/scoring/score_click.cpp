#include "scoring/score_click.h"

namespace pelmora {

void Score_Click(Context& /*ctx*/) {}

}  // namespace pelmora
