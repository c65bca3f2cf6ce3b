#pragma once

#include "core/bracket/colour.h"
#include "flows/print/print_surface.h"
#include "flows/program/app_state.h"

namespace pelmora {

// What differs between the preview and the printed page.
struct BracketDrawSettings {
    double namePoints;  // team names: "Arial", bold
    Rgb fill;           // rectangle behind each name
    double bracketNamePoints;
    double scorePoints;
};

inline constexpr BracketDrawSettings kPreviewSettings{6, {220, 220, 220}, 12, 10};
inline constexpr BracketDrawSettings kPageSettings{8, {200, 200, 200}, 14, 12};

// What an empty slot holds while a bracket is drawn, so it still gets its rectangle.
inline constexpr const char* kBlankMarker = "          ";

// Draws the main window's bracket onto `surface` as a proportional copy of the window:
// each slot's name where its field stands, on a grey rectangle, joined by lines to the
// slot its winner moves into, and the bracket name and score captions. The team-name
// font must already be set on the surface. The slots hold the blank marker in place of
// empty texts only while this runs.
void drawBracket(PrintSurface& surface, const BracketDrawSettings& settings, AppState& state);

}  // namespace pelmora
