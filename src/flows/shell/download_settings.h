#pragma once

#include "flows/program/context.h"

namespace pelmora {

// Takes the download server's base URL and the probe URL from the settings store values
// "downloadServer" and "probeSite" when they hold a text; otherwise the defaults stay.
void readDownloadSettings(Context& ctx);

}  // namespace pelmora
