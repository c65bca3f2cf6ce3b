/*
 * Checks PrintWindow's layout and its wiring to the state and the print flow, using a test pool
 * made in a temporary folder and a RecordingPrinter that keeps each printed document instead of
 * writing it. Activation events are sent directly with send, and each one relists the pool and
 * redraws the preview. List selection and the score checkbox go into state.print, and the buttons
 * run the print flow. PreviewArea is also checked alone for which palette colours it draws with.
 */
#include "windows/print/print_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bracket/pool_paths.h"
#include "flows/program/current_pool.h"
#include "support/print_pool_fixture.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"
#include "windows/print/preview_area.h"

namespace pelmora {
namespace {

// Item texts in row order, so comparisons also check the order of the list.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out.append(list->item(i)->text());
    }
    return out;
}

// Sends a bare event such as WindowActivate straight to the widget, so no real window manager is
// needed.
void send(QWidget& w, QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(&w, &event);
}

class PrintWindowTest : public ::testing::Test {
protected:
    // The pool fills the temporary folder itself, and curPath points at it before the window,
    // declared last, is constructed.
    PrintWindowTest() {
        test::makePool(dir.path());
        setCurPath(t.state, dir.path());
        t.ctx.printer = &printer;
    }

    template <typename W>
    W* child(const char* name) {
        W* w = window.findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    test::TempDir dir;
    test::TestContext t;
    test::RecordingPrinter printer;
    PrintWindow window{t.ctx};
};

// The window must be active for the key to reach it; Escape works as Cancel and hides the Print
// window through the window manager.
TEST_F(PrintWindowTest, EscapePressesCancel) {
    t.windows.show(WindowId::Print);
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(t.windows.isVisible(WindowId::Print));
}

TEST_F(PrintWindowTest, ControlsStandWhereTheLayoutPutsThem) {
    EXPECT_EQ(window.objectName(), "printWindow");
    EXPECT_EQ(window.windowTitle(), "Print Bracket");
    EXPECT_EQ(window.size(), QSize(696, 446));
    // A control's caption is checked as its accessible name; an empty caption, as for the list,
    // preview and status bar, skips that check.
    struct Case {
        const char* name;
        const char* caption;
        QRect pixels;
    };
    const Case cases[] = {
        {"printButton", "Print", {4, 8, 121, 29}},
        {"cancelButton", "Cancel", {4, 40, 121, 29}},
        {"bracketListLabel", "Select Multiple Brackets:", {4, 86, 125, 19}},
        {"bracketList", "", {6, 104, 121, 147}},
        {"printSelectedButton", "Print Selected Brackets", {6, 260, 123, 27}},
        {"printAllButton", "Print All Brackets", {6, 308, 123, 27}},
        {"includeScoreCheck", "Include Score Summary", {2, 360, 139, 21}},
        {"preview", "", {136, 6, 553, 401}},
        {"statusBar", "", {0, 427, 696, 19}},
    };
    for (const auto& c : cases) {
        auto* w = child<QWidget>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
        if (*c.caption != '\0') {
            EXPECT_EQ(w->accessibleName(), c.caption) << c.name;
        }
    }
    EXPECT_EQ(child<QListWidget>("bracketList")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(child<QCheckBox>("includeScoreCheck")->isChecked());
    // The pool file list exists but stays hidden; it is still filled on activation.
    EXPECT_TRUE(child<QWidget>("poolFileList")->isHidden());
    EXPECT_NE(child<QWidget>("printSeparatorTop"), nullptr);
    EXPECT_NE(child<QWidget>("printSeparatorBottom"), nullptr);
}

// A second activation must relist the pool without adding duplicates, and activation empties the
// status bar although "Done." was left in the state.
TEST_F(PrintWindowTest, EachActivationListsThePoolOnceAndDrawsThePreview) {
    t.state.print.status = "Done.";
    send(window, QEvent::WindowActivate);
    auto* list = child<QListWidget>("bracketList");
    const QStringList expected{"Ann", "Bob", "initial", "results"};
    EXPECT_EQ(items(list), expected);
    EXPECT_EQ(items(child<QListWidget>("poolFileList")).size(), 6);
    EXPECT_EQ(child<QStatusBar>("statusBar")->currentMessage(), "");

    send(window, QEvent::WindowDeactivate);
    send(window, QEvent::WindowActivate);
    EXPECT_EQ(items(list), expected);

    // The preview holds grey name rectangles on the text-area colour.
    const QImage& picture = child<PreviewArea>("preview")->picture();
    ASSERT_FALSE(picture.isNull());
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            grey += picture.pixelColor(x, y) == QColor(220, 220, 220) ? 1 : 0;
        }
    }
    // The name rectangles must add up to more than 2540 pixels of exactly (220, 220, 220).
    EXPECT_GT(grey, 127 * 20);
}

// Four different colours are set so the pixels show which palette roles the area draws with: Base
// and Text, not Window and WindowText.
TEST(PreviewAreaTest, DrawsInTheColoursOfATextAreaNotOfTheDialogFace) {
    PreviewArea area;
    area.resize(200, 100);
    QPalette colours = area.palette();
    colours.setColor(QPalette::Window, QColor(10, 20, 30));
    colours.setColor(QPalette::WindowText, QColor(40, 50, 60));
    colours.setColor(QPalette::Base, QColor(250, 240, 230));
    colours.setColor(QPalette::Text, QColor(90, 0, 0));
    area.setPalette(colours);
    EXPECT_EQ(area.backgroundRole(), QPalette::Base);

    {
        const std::unique_ptr<PrintSurface> drawing = area.newDrawing();
        // The line sits at 600 in the drawing's own units; the check finds it at pixel row 40 of
        // the 100-pixel-high area.
        drawing->line(0, 600, drawing->width(), 600);
    }
    const QImage& picture = area.picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, 2), QColor(250, 240, 230));
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 40), QColor(90, 0, 0));

    // What the area paints on screen is the drawing on that background.
    const QImage shown = area.grab().toImage();
    // contentsRect leaves out the frame, so the pixel checked is inside the painted drawing.
    const QRect inner = area.contentsRect();
    EXPECT_EQ(shown.pixelColor(inner.right() - 1, inner.top() + 1), QColor(250, 240, 230));
}

TEST_F(PrintWindowTest, SelectionAndTickGoIntoTheStateAndPrintAllRuns) {
    send(window, QEvent::WindowActivate);
    auto* list = child<QListWidget>("bracketList");
    // Selecting rows 1 and 3 in the widget updates state.print.selected at once, one flag per row.
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    EXPECT_THAT(t.state.print.selected, ::testing::ElementsAre(false, true, false, true));
    child<QCheckBox>("includeScoreCheck")->click();
    EXPECT_TRUE(t.state.print.includeScore);

    // Printing the selection with the score gives three documents: the summary, then Bob, then
    // results. The current row then ends on the last one printed.
    child<QPushButton>("printSelectedButton")->click();
    ASSERT_EQ(printer.documents.size(), 3u);
    EXPECT_EQ(printer.documents[1].title, "Bob");
    EXPECT_EQ(printer.documents[2].title, "results");
    EXPECT_EQ(child<QStatusBar>("statusBar")->currentMessage(), "Done.");
    EXPECT_EQ(list->currentRow(), 3);

    // Print All adds a summary and all four brackets and selects every row; the note names the
    // eighth document, 3 + 1 + 4.
    child<QPushButton>("printAllButton")->click();
    EXPECT_EQ(printer.documents.size(), 3u + 1 + 4);
    EXPECT_EQ(list->selectedItems().size(), 4);
    EXPECT_EQ(child<QLabel>("outputNote")->text(), "document 8");
}

}  // namespace
}  // namespace pelmora
