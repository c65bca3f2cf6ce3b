/*
 * Draws the main window's bracket onto a print surface by scaling each field's window position to
 * the surface and printing the slot's name over a filled rectangle. Each slot except the champion
 * is joined to its parent slot by a horizontal and then a vertical segment. The bracket name and
 * score captions come last. BlankMarkers lives for the whole of drawBracket, so empty slots are
 * measured and filled as marker text and are emptied again on every exit, including the early
 * return for a window of no size.
 */
#include "flows/print/draw_bracket.h"

#include <cmath>

namespace pelmora {

namespace {

// Rounded to the nearest whole unit, halves to the even neighbour.
double rounded(double v) {
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// Puts the blank marker into the empty slots, and takes it out again however the
// drawing ends.
class BlankMarkers {
public:
    explicit BlankMarkers(BracketSlots& slots) : m_slots(slots) {
        for (auto& name : m_slots) {
            if (name.empty()) {
                name = kBlankMarker;
            }
        }
    }
    ~BlankMarkers() {
        for (auto& name : m_slots) {
            if (name == kBlankMarker) {
                name.clear();
            }
        }
    }
    BlankMarkers(const BlankMarkers&) = delete;
    BlankMarkers& operator=(const BlankMarkers&) = delete;

private:
    BracketSlots& m_slots;
};

}  // namespace

void drawBracket(PrintSurface& surface, const BracketDrawSettings& settings, AppState& state) {
    // Made before the size check, so the early return below still runs its destructor and empties
    // the marked slots.
    const BlankMarkers markers(state.slots);
    const MainLayout& layout = state.layout;
    if (layout.clientWidth <= 0 || layout.clientHeight <= 0) {
        return;
    }
    // One window pixel becomes sx by sy surface units: a surface 1100 wide over a client width of
    // 550 gives sx 2, so a field at left 100 is drawn at 200.
    const double sx = surface.width() / layout.clientWidth;
    const double sy = surface.height() / layout.clientHeight;
    auto X = [sx](int pixels) { return pixels * sx; };
    auto Y = [sy](int pixels) { return pixels * sy; };
    const BracketSlots& n = state.slots;

    for (int s = 0; s < kSlotCount; ++s) {
        const Rect& own = layout.slots[s];
        if (s < kChampionSlot) {
            const int p = parentSlot(s);
            const Rect& parent = layout.slots[p];
            // The connector starts 3 units past the end of the name at half its height, runs
            // across to the middle of the parent's name, then runs up or down to the parent's top.
            const double e = rounded(X(own.left) + surface.textWidth(n[s]) + 3);
            const double f = rounded(Y(own.top) + surface.textHeight(n[s]) / 2);
            const double g = rounded(X(parent.left) + surface.textWidth(n[p]) / 2);
            const double h = rounded(Y(parent.top));
            surface.line(e, f, g, f);
            surface.line(g, f, g, h);
        }
        surface.moveTo(X(own.left), Y(own.top));
        // The rounded start is kept so the name is printed there after the rectangle is filled.
        // The rectangle is as wide as the name and as tall as "H".
        const double x = rounded(surface.currentX());
        const double y = rounded(surface.currentY());
        surface.fillRect(surface.currentX(), surface.currentY(),
                         surface.currentX() + surface.textWidth(n[s]),
                         surface.currentY() + surface.textHeight("H"), settings.fill);
        surface.moveTo(x, y);
        surface.printLine(n[s]);
    }

    // The captions come after every slot because they change the font size that the slot names are
    // drawn in.
    surface.moveTo(X(layout.bracketNameLabel.left), Y(layout.bracketNameLabel.top));
    surface.setFontSize(settings.bracketNamePoints);
    surface.printLine(state.bracketName);

    surface.moveTo(X(layout.scoreLabel.left), Y(layout.scoreLabel.top));
    surface.setFontSize(settings.scorePoints);
    surface.printLine(state.scoreText);
}

}  // namespace pelmora
