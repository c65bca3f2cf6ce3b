/*
 * Checks drawBracket against a RecordingSurface, which records each line, box and text in call
 * order. smallGeometry maps a 1000 x 1000 pixel window onto 1500 x 1500 units, so the expected
 * coordinates can be worked out by hand. For the 127 slots, the tests check two connecting lines
 * per slot except the last, one box per slot, each slot's text, and the two captions. Other cases
 * cover the champion slot, blank slots, slots of exactly ten blanks and a zero-width window, and
 * check what drawing leaves in AppState's slots.
 */
#include "flows/print/draw_bracket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flows/program/app_state.h"
#include "support/recording_surface.h"

namespace pelmora {
namespace {

using test::RecordingSurface;

// A main window of 1000 x 1000 pixels drawn onto 1500 x 1500 twips: every position is
// multiplied by 1.5, so odd pixel positions land on halves.
AppState smallGeometry() {
    AppState state;
    state.layout.clientWidth = 1000;
    state.layout.clientHeight = 1000;
    // The first two numbers are the left and top in pixels; the expected boxes start at 7 * 1.5 =
    // 10.5 and 1 * 1.5 = 1.5.
    state.layout.slots[2] = {7, 1, 100, 20};     // left half
    state.layout.slots[65] = {77, 9, 100, 20};   // its parent
    state.layout.slots[33] = {101, 3, 100, 20};  // right half
    state.layout.slots[80] = {51, 7, 100, 20};   // its parent, to the left
    state.layout.bracketNameLabel = {301, 401, 50, 20};
    state.layout.scoreLabel = {11, 21, 50, 20};
    // Slot 65 is left empty while slot 80 holds a name, so the two cases cover a parent with and
    // without text.
    state.slots[2] = "Cy";
    state.slots[33] = "Bob";
    state.slots[80] = "Bob";
    state.bracketName = "Ann";
    state.scoreText = "score:  12";
    return state;
}

TEST(DrawBracketTest, LinesRectangleAndNameOfASlotFollowTheMapping) {
    struct Case {
        int slot;
        RecordingSurface::Line across;
        RecordingSurface::Line up;
        RecordingSurface::Box box;
        // Text positions and line ends are whole numbers rounded half to even (133.5 to 134, 10.5
        // to 10, 4.5 to 4), while box corners keep their halves.
        double textX;
        double textY;
        std::string text;
    };
    // Boxes are expected in the fill colour of the settings passed to drawBracket.
    const Rgb grey = kPageSettings.fill;
    // Slot 2: e = 10.5 + 120 + 3 = 133.5 -> 134, f = 1.5 + 100 -> 102, parent 65 empty,
    // so g = 115.5 + 600 / 2 -> 416, h = 13.5 -> 14; text at (10.5, 1.5) -> (10, 2).
    // Slot 33: e = 151.5 + 180 + 3 -> 334, f = 4.5 + 100 -> 104, g = 76.5 + 90 -> 166,
    // h = 10.5 -> 10; the line runs leftwards; text at (151.5, 4.5) -> (152, 4).
    const Case cases[] = {
        {2,
         {134, 102, 416, 102},
         {416, 102, 416, 14},
         {10.5, 1.5, 130.5, 201.5, grey},
         10,
         2,
         "Cy"},
        {33,
         {334, 104, 166, 104},
         {166, 104, 166, 10},
         {151.5, 4.5, 331.5, 204.5, grey},
         152,
         4,
         "Bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Each case builds its own state and surface, so nothing recorded by one case carries into
        // the next.
        AppState state = smallGeometry();
        RecordingSurface surface(1500, 1500, false);
        drawBracket(surface, kPageSettings, state);
        const auto& rec = surface.record();
        // There are two lines for each of 126 slots, one box for each of 127 slots, and 127 slot
        // texts plus the bracket name and score captions.
        ASSERT_EQ(rec.lines.size(), 2u * 126);
        ASSERT_EQ(rec.boxes.size(), 127u);
        ASSERT_EQ(rec.texts.size(), 129u);
        EXPECT_EQ(rec.lines[2 * c.slot], c.across);
        EXPECT_EQ(rec.lines[2 * c.slot + 1], c.up);
        EXPECT_EQ(rec.boxes[c.slot], c.box);
        EXPECT_EQ(rec.texts[c.slot].x, c.textX);
        EXPECT_EQ(rec.texts[c.slot].y, c.textY);
        EXPECT_EQ(rec.texts[c.slot].text, c.text);
    }
}

TEST(DrawBracketTest, CaptionsFollowTheLabelsWithTheirSizes) {
    AppState state = smallGeometry();
    RecordingSurface surface(1500, 1500, false);
    surface.setBold(true);
    drawBracket(surface, kPreviewSettings, state);
    const auto& texts = surface.record().texts;
    ASSERT_EQ(texts.size(), 129u);
    EXPECT_EQ(texts[127].text, "Ann");
    // Captions sit at their label's scaled top-left corner without rounding: 301 * 1.5 = 451.5 and
    // 401 * 1.5 = 601.5.
    EXPECT_EQ(texts[127].x, 451.5);
    EXPECT_EQ(texts[127].y, 601.5);
    EXPECT_EQ(texts[127].font.size, 12);
    EXPECT_TRUE(texts[127].font.bold);
    EXPECT_EQ(texts[128].text, "score:  12");
    EXPECT_EQ(texts[128].x, 16.5);
    EXPECT_EQ(texts[128].y, 31.5);
    EXPECT_EQ(texts[128].font.size, 10);
    EXPECT_EQ(surface.record().boxes[0].colour, (Rgb{220, 220, 220}));
}

TEST(DrawBracketTest, ChampionDrawsNoLines) {
    AppState state;
    RecordingSurface surface(15000, 11000, false);
    drawBracket(surface, kPageSettings, state);
    // The last two lines belong to slot 125 and end at the top of slot 126.
    const auto& lines = surface.record().lines;
    // 252 lines for 127 slots is two for each slot but slot 126, so the champion adds none.
    ASSERT_EQ(lines.size(), 252u);
    // Scales slot 126's top by surface height over client height, the same mapping the drawing
    // applies.
    const double topOf126 = state.layout.slots[126].top * 11000.0 / state.layout.clientHeight;
    EXPECT_EQ(lines.back().y2, std::nearbyint(topOf126));
}

TEST(DrawBracketTest, EmptyBracketDrawsBlankRectanglesAndStaysEmpty) {
    AppState state;
    RecordingSurface surface(15000, 11000, false);
    drawBracket(surface, kPageSettings, state);
    const auto& rec = surface.record();
    ASSERT_EQ(rec.boxes.size(), 127u);
    for (const auto& box : rec.boxes) {
        // A blank slot's box is ten characters wide and one line tall, whatever marker text is
        // drawn in it.
        EXPECT_NEAR(box.x2 - box.x1, 10 * RecordingSurface::kCharWidth, 1e-6);
        EXPECT_NEAR(box.y2 - box.y1, RecordingSurface::kLineHeight, 1e-6);
    }
    for (int s = 0; s < kSlotCount; ++s) {
        EXPECT_EQ(rec.texts[s].text, kBlankMarker);
    }
    EXPECT_EQ(rec.lines.size(), 252u);
    // The blank marker is only drawn: the slots in AppState stay empty strings after the drawing.
    EXPECT_TRUE(std::all_of(state.slots.begin(), state.slots.end(),
                            [](const std::string& s) { return s.empty(); }));
}

TEST(DrawBracketTest, SlotHoldingTenBlanksIsEmptiedAfterADrawing) {
    AppState state;
    state.slots[5] = "          ";
    // Only a text of exactly ten blanks counts as empty; eleven blanks and real names are left
    // alone.
    state.slots[6] = "           ";  // eleven blanks stay
    state.slots[64] = "Duke";
    RecordingSurface surface(15000, 11000, false);
    drawBracket(surface, kPageSettings, state);
    EXPECT_EQ(state.slots[5], "");
    EXPECT_EQ(state.slots[6], "           ");
    EXPECT_EQ(state.slots[64], "Duke");
    EXPECT_EQ(state.slots[0], "");
}

TEST(DrawBracketTest, ZeroSizedWindowDrawsNothingAndLeavesSlotsEmpty) {
    AppState state;
    state.layout.clientWidth = 0;
    RecordingSurface surface(15000, 11000, false);
    // With zero width no text is drawn at all, and the call returns without touching the slots.
    drawBracket(surface, kPageSettings, state);
    EXPECT_TRUE(surface.record().texts.empty());
    EXPECT_EQ(state.slots[0], "");
}

}  // namespace
}  // namespace pelmora
