#pragma once

#include <string>

#include "flows/program/context.h"

namespace pelmora {

inline constexpr const char* kNoInternet =
    "No Internet connection available.  Please check your internet connection and try again.";
inline constexpr const char* kNoConnectionFound = "No Connection Found";
inline constexpr const char* kDownloadFailed = "Download failed.  Check your internet connection.";
inline constexpr const char* kUpdateComplete = "Update Complete";
// The progress window of Update Results Bracket.
inline constexpr const char* kUpdatingResultsTitle = "Update Results Bracket";
inline constexpr const char* kUpdatingResults = "Downloading the results bracket...";

// The window whose connection flag a probe sets.
enum class ConnectionWindow { Main, Wizard };

// True when a network link is up (or the download server is on this machine).
// False when the program has no network port.
[[nodiscard]] bool networkAlive(Context& ctx);

// The internet probe: opens the probe site and sets the window's connection flag.
// The wizard's probe also shows its progress in step 2's label.
void checkConnection(Context& ctx, ConnectionWindow which);

// The download step of the wizard's step 2: makes the new pool's directory the current
// pool directory, fetches the initial and results brackets into it and moves on to
// step 3, or stays on step 2 when there is no network or no connection.
void downloadPoolBrackets(Context& ctx);

// "Update Results Bracket": fetches the current pool's results bracket again. Ends
// with exactly one message box.
void updateResultsBracket(Context& ctx);

// The bracket written when the initial download fails: 127 lines "team 0" to
// "team 126", each ending in CR LF.
[[nodiscard]] std::string placeholderBracketBytes();

// The URL of `resource` ("/initial.html") on the download server.
[[nodiscard]] std::string serverResourceUrl(const AppState& state, const std::string& resource);

}  // namespace pelmora
