/*
 * Tests the main bracket window: where its controls stand and how they rescale with the client
 * area, its menu tree, and how menu items, buttons, combo boxes and team fields turn user input
 * into commands and state changes. The fixture builds the window through a QtWindowManager with a
 * run callback that records every Command. That callback runs the real flow only for commands
 * listed in `flows`, so most tests see the command without its side effects. QuickBoxTest adds a
 * pool folder on disk and enables the real focus flows, so the pool and player boxes read fresh
 * lists. State is written directly and pushed to the window with refreshAll or repaint.
 */
#include "windows/shell/bracket_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <set>

#include "core/bracket/text.h"
#include "flows/shell/quick_switch.h"
#include "support/fake_prompter.h"
#include "support/temp_dir.h"
#include "windows/shell/qt_window_manager.h"

namespace pelmora {
namespace {

// Argument order is left, top, width, height, as in QRect, so the expected values read the same
// way.
QRect rect(int left, int top, int width, int height) {
    return {left, top, width, height};
}

class BracketWindowTest : public ::testing::Test {
protected:
    // First-round slots hold "team  N" with two spaces. Every command is appended to `calls`
    // before the flow filter is checked, so tests see each command even when no flow runs. The
    // close callback only counts closes.
    BracketWindowTest() {
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            state.slots[s] = "team  " + std::to_string(s);
        }
        auto run = [this](Command command) {
            calls.push_back(command);
            if (flows.count(command) != 0) {
                runCommand(ctx, command);
            }
        };
        windows.registerWindow(WindowId::Bracket, [this, run] {
            return new BracketWindow(ctx, run, [this] { ++closes; });
        });
        windows.show(WindowId::Bracket);
        window = static_cast<BracketWindow*>(windows.window(WindowId::Bracket));
    }

    // Looks a control up by objectName; it returns nullptr when no child of that type has the
    // name.
    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // The control's place on the client area.
    QRect at(const char* name) { return child<QWidget>(name)->geometry(); }

    // Makes the client area `width` x `height`.
    void resizeClient(int width, int height) {
        // The frame, menu bar and anything else outside the client area keep their size, so their
        // difference is added to the wanted client size. For example, a 1016x700 window with a
        // 1016x675 client area becomes 1118x835 to give a 1118x810 client area. The ASSERT fails
        // the test if the client area did not reach exactly the wanted size.
        const QSize client = window->clientArea()->size();
        window->resize(window->width() + width - client.width(),
                       window->height() + height - client.height());
        ASSERT_EQ(window->clientArea()->size(), QSize(width, height));
    }

    // Every control of the client area with its place.
    std::vector<std::pair<QWidget*, QRect>> places() {
        // Direct children only, so widgets nested inside a control (such as a combo box's line
        // edit) are not listed separately.
        std::vector<std::pair<QWidget*, QRect>> out;
        for (QWidget* w :
             window->clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            out.emplace_back(w, w->geometry());
        }
        return out;
    }

    // Screen coordinates, so that a point over one field can be mapped into the coordinates of the
    // field that holds the mouse grab.
    QPoint globalCentre(int slot) {
        QLineEdit* f = window->team(slot);
        return f->mapToGlobal(f->rect().center());
    }

    AppState state;
    test::FakePrompter prompter;
    QtWindowManager windows;
    Context ctx{state, prompter, windows};
    // Every command the window issued, in order; tests clear it between steps.
    std::vector<Command> calls;
    // The commands that run their flows after the call is recorded.
    std::set<Command> flows;
    // How many times the close callback ran.
    int closes = 0;
    // Owned by the window manager; the fixture only keeps the pointer.
    BracketWindow* window = nullptr;
};

// Checks the default 1016x675 client area and sample places. Slot 15 is one pixel taller than its
// neighbours, the hidden pool list has a place but is not visible, and every direct child lies
// inside the client area.
TEST_F(BracketWindowTest, ControlsStandAtTheirDesignedPlaces) {
    EXPECT_EQ(window->windowTitle(), "Bracket");
    EXPECT_EQ(window->clientArea()->size(), QSize(1016, 675));
    EXPECT_EQ(window->team(0)->geometry(), rect(8, 0, 98, 20));
    EXPECT_EQ(window->team(15)->geometry(), rect(8, 300, 98, 21));
    EXPECT_EQ(window->team(63)->geometry(), rect(910, 648, 98, 20));
    EXPECT_EQ(window->team(64)->geometry(), rect(104, 8, 98, 20));
    EXPECT_EQ(window->team(126)->geometry(), rect(454, 342, 105, 20));
    EXPECT_EQ(at("bracketNameLabel").topLeft(), QPoint(460, 48));
    EXPECT_EQ(at("poolBox"), rect(408, 638, 145, 21));
    EXPECT_EQ(at("saveBracketButton"), rect(312, 626, 41, 33));
    EXPECT_EQ(at("hiddenPoolList"), rect(456, 624, 9, 21));
    EXPECT_FALSE(child<QWidget>("hiddenPoolList")->isVisible());

    for (auto [w, g] : places()) {
        EXPECT_TRUE(QRect(0, 0, 1016, 675).contains(g)) << w->objectName().toStdString();
    }
    EXPECT_EQ(window->team(0)->text(), "team  0");
    EXPECT_EQ(child<QPushButton>("newBracketButton")->text(), "New Bkt");
    EXPECT_EQ(child<QLabel>("playerBoxLabel")->text(), "Current Player:");
    EXPECT_EQ(child<QComboBox>("playerBox")->currentText(), "Click to change Player");
    EXPECT_EQ(child<QLabel>("bracketNameLabel")->text(), "Initial");
}

// Scaling is about 1.1004 across (1118/1016) and exactly 1.2 down (810/675). Lefts, widths and
// tops scale and are rounded, while heights stay as designed. For example, team 63's left 910
// becomes 1001 (1001.4), its width 98 becomes 108 (107.8) and its top 648 becomes 778 (777.6). The
// pool box's left 408 becomes 449 and its width 145 becomes 160.
TEST_F(BracketWindowTest, RescalingMovesLeftsWidthsAndTopsAndRedrawsTheLines) {
    const auto before = places();
    resizeClient(1118, 810);

    EXPECT_EQ(window->team(0)->geometry(), rect(9, 0, 108, 20));
    EXPECT_EQ(window->team(63)->geometry(), rect(1001, 778, 108, 20));
    EXPECT_EQ(window->team(64)->geometry(), rect(114, 10, 108, 20));
    EXPECT_EQ(at("currentPathField"), rect(528, 490, 72, 19));  // hidden controls move too
    EXPECT_EQ(at("hiddenPoolList"), rect(502, 749, 10, 21));
    EXPECT_EQ(at("poolBox"), rect(449, 766, 160, 21));
    for (auto [w, g] : before) {
        EXPECT_EQ(w->height(), g.height()) << w->objectName().toStdString();
    }

    // Slot 1's strokes: to the middle of slot 64, then up to its top.
    const auto lines = window->connectorLines();
    // Two strokes per slot for slots 0 to 125, in slot order, so slot 1's strokes are at indexes 2
    // and 3. The x value 63 is slot 1's horizontal middle (9 + 108/2), 168 is slot 64's (114 +
    // 108/2), and 10 is slot 64's scaled top.
    ASSERT_EQ(lines.size(), 252u);
    EXPECT_EQ(lines[2], QLine(63, 32, 168, 32));
    EXPECT_EQ(lines[3], QLine(168, 32, 168, 10));

    // What is drawn follows: the middle of every stroke that no field covers is in the
    // pen's colour.
    const QImage image = window->clientArea()->grab().toImage();
    int checked = 0;
    for (const QLine& line : lines) {
        const QPoint middle = line.center();
        bool covered = false;
        for (auto [w, g] : places()) {
            covered = covered || (w->isVisible() && g.adjusted(-2, -2, 2, 2).contains(middle));
        }
        if (covered || line.p1() == line.p2()) {
            continue;
        }
        ++checked;
        EXPECT_EQ(image.pixelColor(middle), QColor(49, 79, 128)) << middle.x() << "," << middle.y();
    }
    EXPECT_GT(checked, 40);
}

// Each step stays under 0.5% of the size before it (1020/1016 is about 1.0039, and 1024/1020 about
// 1.0039 across and 680/677 about 1.0044 down), so nothing moves. The second step alone is 100.8%
// of the first size, which shows that each change is measured against the last size seen, not the
// size at the last layout.
TEST_F(BracketWindowTest, ChangeUnderHalfAPercentMovesNothingButIsRemembered) {
    const auto before = places();
    resizeClient(1020, 677);
    resizeClient(1024, 680);  // 100.8 % of the first size, under 100.5 % of the last
    for (auto [w, g] : before) {
        EXPECT_EQ(w->geometry(), g) << w->objectName().toStdString();
    }
}

// After a resize, the state's layout holds the client size and every slot's rectangle. The name
// label widens for a longer name, and its new rectangle and the score label's rectangle are
// written back to the state as well.
TEST_F(BracketWindowTest, LayoutInTheStateFollowsTheWindow) {
    resizeClient(1118, 810);
    EXPECT_EQ(state.layout.clientWidth, 1118);
    EXPECT_EQ(state.layout.clientHeight, 810);
    for (int s = 0; s < kSlotCount; ++s) {
        const QRect g = window->team(s)->geometry();
        EXPECT_EQ(state.layout.slots[s], (Rect{g.x(), g.y(), g.width(), g.height()})) << s;
    }

    const int shortWidth = at("bracketNameLabel").width();
    state.setBracketName("A rather long player name");
    windows.refreshAll();
    const QRect name = at("bracketNameLabel");
    EXPECT_GT(name.width(), shortWidth);
    EXPECT_EQ(state.layout.bracketNameLabel,
              (Rect{name.x(), name.y(), name.width(), name.height()}));
    const QRect score = at("scoreLabel");
    EXPECT_EQ(state.layout.scoreLabel, (Rect{score.x(), score.y(), score.width(), score.height()}));
}

// The whole menu tree: each item's name, its caption with the "&" before its mnemonic
// (shown without it) and its keys.
TEST_F(BracketWindowTest, MenuBarHoldsTheWholeMenuTree) {
    // Walks the menu bar depth first, adding two spaces of indent per level. Each line holds the
    // object name, the caption (or "-" for a separator) and each shortcut in brackets. Only undo
    // and redo may be disabled, and each submenu must carry the same object name as the action
    // that opens it.
    std::vector<std::string> tree;
    std::function<void(const QList<QAction*>&, const std::string&)> walk =
        [&](const QList<QAction*>& actions, const std::string& indent) {
            for (QAction* a : actions) {
                std::string line = indent + a->objectName().toStdString() + " " +
                                   (a->isSeparator() ? "-" : a->text().toStdString());
                for (const QKeySequence& key : a->shortcuts()) {
                    line += " [" + key.toString().toStdString() + "]";
                }
                tree.push_back(line);
                // Undo and Redo wait for something to undo or redo.
                const bool history = a->objectName() == "undo" || a->objectName() == "redo";
                EXPECT_EQ(a->isEnabled(), !history) << line;
                if (a->menu() != nullptr) {
                    EXPECT_EQ(a->menu()->objectName(), a->objectName());
                    walk(a->menu()->actions(), indent + "  ");
                }
            }
        };
    walk(window->menuBar()->actions(), "");
    // The order matters: this is the order the menus and items appear on screen.
    const std::vector<std::string> expected{
        "file &File",
        "  startNewPool Start A &New Pool...",
        "  fileSeparator1 -",
        "  newBracket New &Bracket",
        "  saveBracket &Save Bracket [Ctrl+S]",
        "  saveBracketAs Save Bracket &as... [Ctrl+Shift+S]",
        "  fileSeparator2 -",
        "  print &Print... [Ctrl+P]",
        "  fileSeparatorTables -",
        "  importBrackets &Import Brackets...",
        "  exportPicks Export Pic&ks...",
        "  exportStandings Export Stan&dings...",
        "  exportPickSheet Export Pick S&heet",
        "  fileSeparator3 -",
        "  setup Se&tup",
        "    saveAsInitialBracket Save as &Initial Bracket",
        "    loadInitialBracket &Load Initial Bracket",
        "    loadResultsBracket Load &Results Bracket",
        "    saveAsResultsBracket Save as R&esults Bracket",
        "  exit E&xit [Ctrl+Q]",
        "actions &Actions",
        "  clearBracket &Clear Bracket",
        "  undoSeparator -",
        "  undo &Undo [Ctrl+Z]",
        "  redo &Redo [Ctrl+Shift+Z] [Ctrl+Y]",
        "scoring &Scoring",
        "  updateResultsBracket &Update Results Bracket",
        "  scoringSeparator1 -",
        "  scoreBracket Score &this Bracket",
        "  scoreSeason Score &All Brackets for Season",
        "  scoringSeparator2 -",
        "  options &Options",
        "  standings Standings and &Chances...",
        "help &Help",
        "  showHelp Pelmora &Help [F1]",
        "  showKeyboardShortcuts &Keyboard Shortcuts",
        "  helpSeparator -",
        "  showAbout &About Pelmora",
    };
    EXPECT_EQ(tree, expected);
}

// Triggering each named action must issue exactly its one command and nothing else. The two strip
// buttons issue their own commands, which are different from the Save and New menu items.
TEST_F(BracketWindowTest, MenuItemsAndButtonsRunTheirHandlers) {
    const std::pair<const char*, Command> items[] = {
        {"startNewPool", Command::StartNewPool},
        {"newBracket", Command::NewBracket},
        {"saveBracket", Command::SaveBracket},
        {"saveBracketAs", Command::SaveBracketAs},
        {"print", Command::OpenPrintDialog},
        {"importBrackets", Command::ImportBrackets},
        {"exportPicks", Command::ExportPicks},
        {"exportStandings", Command::ExportStandings},
        {"exportPickSheet", Command::ExportPickSheet},
        {"saveAsInitialBracket", Command::SaveAsInitialBracket},
        {"loadInitialBracket", Command::LoadInitialBracket},
        {"loadResultsBracket", Command::LoadResultsBracket},
        {"saveAsResultsBracket", Command::SaveAsResultsBracket},
        {"exit", Command::Exit},
        {"clearBracket", Command::ClearBracket},
        {"updateResultsBracket", Command::UpdateResultsBracket},
        {"scoreBracket", Command::ScoreBracket},
        {"scoreSeason", Command::OpenSeasonReport},
        {"options", Command::OpenOptions},
        {"standings", Command::OpenStandings},
        {"showHelp", Command::ShowHelp},
        {"showKeyboardShortcuts", Command::ShowKeyboardShortcuts},
        {"showAbout", Command::ShowAbout},
    };
    for (auto [item, command] : items) {
        calls.clear();
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        EXPECT_EQ(calls, std::vector<Command>{command}) << item;
    }
    calls.clear();
    QTest::mouseClick(child<QPushButton>("saveBracketButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("newBracketButton"), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<Command>{Command::SaveBracketButton, Command::NewBracketButton}));
}

// An empty handler makes triggers and clicks no-ops. `calls` stays empty because this window does
// not use the fixture's recording callback.
TEST_F(BracketWindowTest, MissingHandlerDoesNothing) {
    BracketWindow bare(ctx, {}, {});
    QAction* save = bare.findChild<QAction*>(QStringLiteral("saveBracket"));
    save->trigger();
    QTest::mouseClick(bare.findChild<QPushButton*>(QStringLiteral("saveBracketButton")),
                      Qt::LeftButton);
    EXPECT_TRUE(calls.empty());
}

// Moving the focus from the pool box to the player box issues focused, left, focused in that
// order. Typing writes the player text straight into the state. After a refresh, the pool box
// lists the state's items but still shows its prompt text, and activating an item writes that text
// and issues PoolChosen once.
TEST_F(BracketWindowTest, BoxesWriteTheirTextAndRunTheirHandlers) {
    auto* pool = child<QComboBox>("poolBox");
    auto* player = child<QComboBox>("playerBox");

    QApplication::setActiveWindow(window);
    pool->setFocus(Qt::TabFocusReason);
    player->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(calls, (std::vector<Command>{Command::PoolBoxFocused, Command::PoolBoxLeft,
                                           Command::PlayerBoxFocused}));

    player->lineEdit()->selectAll();
    QTest::keyClicks(player->lineEdit(), "Jim");
    EXPECT_EQ(state.quickPlayer.text, "Jim");

    state.quickPool.items = {"Office", "season1"};
    windows.refreshAll();
    ASSERT_EQ(pool->count(), 2);
    EXPECT_EQ(pool->currentText(), "Click to Change Pool");
    calls.clear();
    Q_EMIT pool->textActivated(pool->itemText(1));
    EXPECT_EQ(state.quickPool.text, "season1");
    EXPECT_EQ(calls, std::vector<Command>{Command::PoolChosen});
}

// The pool and player boxes with their real focus flows over a base directory holding
// the pools Lunch and Office, Office holding the brackets initial and Jim.
class QuickBoxTest : public BracketWindowTest {
protected:
    // The folders and the two empty .bkt files give the focus flows real lists to read. Both boxes
    // start with a one-item list that matches the state's pool and bracket. The focus starts on
    // the save button, so the first focus on a box is a real change, and `calls` is cleared to
    // drop the commands setup produced.
    QuickBoxTest() {
        for (const char* pool : {"Lunch", "Office"}) {
            std::filesystem::create_directory(base.file(pool));
        }
        for (const char* file : {"initial.bkt", "Jim.bkt"}) {
            test::writeBytes(base.file("Office") + kSepStr + file, "");
        }
        state.basePath = base.path() + kSepStr;
        state.fileListPath = base.file("Office");
        state.seasonLabel = "Lunch";
        state.bracketName = "initial";
        state.quickPool = {"Lunch", {"Lunch"}};
        state.quickPlayer = {"initial", {"initial"}};
        flows.insert(Command::PoolBoxFocused);
        flows.insert(Command::PoolBoxLeft);
        flows.insert(Command::PlayerBoxFocused);
        flows.insert(Command::PlayerBoxLeft);
        windows.refreshAll();
        QApplication::setActiveWindow(window);
        child<QPushButton>("saveBracketButton")->setFocus(Qt::OtherFocusReason);
        calls.clear();
    }

    // Clicks the drop-down arrow of `box`.
    static void clickArrow(QComboBox* box) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxArrow, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    }

    // Reads the rows of the popup's model, which are exactly what the open list shows.
    static QStringList listed(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->view()->model()->rowCount(); ++i) {
            out << box->view()->model()->index(i, 0).data().toString();
        }
        return out;
    }

    test::TempDir base;
};

// One combo box with the commands it issues and its expected list and fallback text, so the same
// test body covers both boxes.
struct BoxCase {
    const char* box;
    Command gotFocus;
    Command chosen;
    Command lostFocus;
    QStringList fresh;     // the list as the disk has it
    const char* fallback;  // the text leaving the box puts back
};

// The pool list comes from the folders under the base directory. The player list comes from the
// .bkt files in Office (the state's file list path), shown without the extension.
const BoxCase kBoxes[] = {
    {"poolBox",
     Command::PoolBoxFocused,
     Command::PoolChosen,
     Command::PoolBoxLeft,
     {"Lunch", "Office"},
     "Lunch"},
    {"playerBox",
     Command::PlayerBoxFocused,
     Command::PlayerChosen,
     Command::PlayerBoxLeft,
     {"initial", "Jim"},
     "initial"},
};

// The first click on the arrow gives the box the focus, so the focus flow runs, empties the text
// and fills the list from disk before it opens.
TEST_F(QuickBoxTest, OneClickOnTheArrowEmptiesTheBoxAndOpensTheFreshList) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        auto* box = child<QComboBox>(c.box);
        clickArrow(box);
        EXPECT_EQ(calls, std::vector<Command>{c.gotFocus});
        EXPECT_EQ(box->currentText(), "");
        EXPECT_TRUE(box->view()->isVisible());
        EXPECT_EQ(listed(box), c.fresh);

        // Closing the list without a choice leaves the box empty and in the focus;
        // leaving it then puts the name back.
        QTest::keyClick(box->view(), Qt::Key_Escape);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->currentText(), "");
        child<QPushButton>("saveBracketButton")->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(calls, (std::vector<Command>{c.gotFocus, c.lostFocus}));
        EXPECT_EQ(box->currentText(), c.fallback);
        calls.clear();
    }
}

// The double-click interval is set to 0 and restored after the loop. Processing events lets the
// popup finish opening before the click on its second row. A choice issues the chosen command
// after the focus command, and leaving the box afterwards still issues the leave command.
TEST_F(QuickBoxTest, ChoosingAnEntryRunsTheClickHandler) {
    // The list ignores a release that follows its opening press too closely.
    const int doubleClick = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(0);
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        auto* box = child<QComboBox>(c.box);
        clickArrow(box);
        QCoreApplication::processEvents();
        QAbstractItemView* view = box->view();
        const QModelIndex second = view->model()->index(1, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(calls, (std::vector<Command>{c.gotFocus, c.chosen}));
        EXPECT_EQ(box->currentText(), c.fresh[1]);
        child<QPushButton>("saveBracketButton")->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(calls, (std::vector<Command>{c.gotFocus, c.chosen, c.lostFocus}));
        calls.clear();
    }
    QApplication::setDoubleClickInterval(doubleClick);
    EXPECT_EQ(state.quickPool.text, "Office");
    EXPECT_EQ(state.quickPlayer.text, "Jim");
}

// Return alone never issues PoolChosen. With nothing typed, leaving puts "Lunch" back. With
// "Office" typed, the typed text stays in the box and in the state, although no choice command
// ran.
TEST_F(QuickBoxTest, ATypedNameOrLeavingTheBoxChoosesNothing) {
    struct Case {
        const char* typed;
        const char* pool;  // what the pool box shows afterwards
    };
    for (const Case& c : {Case{"", "Lunch"}, Case{"Office", "Office"}}) {
        SCOPED_TRACE(c.typed);
        auto* box = child<QComboBox>("poolBox");
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        child<QPushButton>("saveBracketButton")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(calls, (std::vector<Command>{Command::PoolBoxFocused, Command::PoolBoxLeft}));
        EXPECT_EQ(box->currentText(), c.pool);
        EXPECT_EQ(state.quickPool.text, c.pool);
        calls.clear();
    }
}

// Items are added by hand so the closed box has entries the wheel or keys could step to. The box's
// own state text must end up empty, as the focus flow left it, and the other box's state text must
// stay unchanged.
TEST_F(QuickBoxTest, AWheelNotchOrAnArrowKeyChoosesNothing) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        auto* box = child<QComboBox>(c.box);
        box->addItems(c.fresh);  // a list already read, as after an earlier visit
        box->setEditText(c.fallback);
        const std::string poolBefore = state.quickPool.text;
        const std::string playerBefore = state.quickPlayer.text;
        const QPoint centre = box->rect().center();
        // A delta of 120 is one standard wheel notch in Qt's angle units; the sign picks the
        // direction.
        const auto notch = [&](int delta) {
            QWheelEvent wheel(centre, box->mapToGlobal(centre), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };

        // Over the box without the focus: no focus, no choice.
        notch(-120);
        notch(120);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(box->currentText(), c.fallback);

        // In the focus (the box emptied and its list read afresh): still no choice, by
        // the wheel or by the arrow and page keys of the closed box.
        box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(calls, std::vector<Command>{c.gotFocus});
        notch(-120);
        for (const auto key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
            QTest::keyClick(box, key);
        }
        EXPECT_EQ(calls, std::vector<Command>{c.gotFocus});
        EXPECT_EQ(box->currentText(), "");
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(state.quickPool.text, c.box == std::string("poolBox") ? "" : poolBefore);
        EXPECT_EQ(state.quickPlayer.text, c.box == std::string("playerBox") ? "" : playerBefore);

        child<QPushButton>("saveBracketButton")->setFocus(Qt::MouseFocusReason);
        calls.clear();
    }
}

// Focus taken by the menu bar through Alt and returned through Escape counts as neither a leave
// nor a new focus. The typed "Jo" survives, and only a real move to another control issues the
// leave command.
TEST_F(QuickBoxTest, FocusBackFromTheMenuBarIsNoNewFocus) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        auto* box = child<QComboBox>(c.box);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, "Jo");
        ASSERT_EQ(calls, std::vector<Command>{c.gotFocus});

        // Alt puts the menu bar in charge of the keys; Escape hands them back.
        QMenuBar* bar = window->menuBar();
        QTest::keyClick(box, Qt::Key_Alt);
        EXPECT_TRUE(bar->hasFocus());
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(calls, std::vector<Command>{c.gotFocus});
        EXPECT_EQ(box->currentText(), "Jo");

        child<QPushButton>("saveBracketButton")->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(calls, (std::vector<Command>{c.gotFocus, c.lostFocus}));
        calls.clear();
    }
}

// Slots 0 and 1 both feed slot 64, so a click on team 0 writes it there, marks the bracket unsaved
// and leaves no selected text in the field. With the advance option off, a click on slot 1 leaves
// slot 64 as it was.
TEST_F(BracketWindowTest, ClickOnATeamAdvancesIt) {
    QTest::mouseClick(window->team(0), Qt::LeftButton);
    EXPECT_EQ(state.slots[64], "team  0");
    EXPECT_EQ(window->team(64)->text(), "team  0");
    EXPECT_TRUE(state.unsavedChanges);
    EXPECT_FALSE(window->team(0)->hasSelectedText());

    state.options.advance = false;
    QTest::mouseClick(window->team(1), Qt::LeftButton);
    EXPECT_EQ(state.slots[64], "team  0");
}

// The press gives team 5's field the mouse grab, so the move and release are sent to that field,
// with the position of slot 126's centre mapped into its coordinates. The team is written into
// every slot of its path up to the slot under the pointer. On release the drag ends, but the last
// slot hovered stays recorded.
TEST_F(BracketWindowTest, PressAndMoveCarryATeamUpItsPath) {
    QLineEdit* from = window->team(5);
    QTest::mousePress(from, Qt::LeftButton);
    // The field that took the button gets the move; the pointer is over slot 126.
    QTest::mouseMove(from, from->mapFromGlobal(globalCentre(126)));
    QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(globalCentre(126)));
    for (int s : {66, 97, 112, 120, 124, 126}) {
        EXPECT_EQ(state.slots[s], "team  5") << s;
        EXPECT_EQ(window->team(s)->text(), "team  5") << s;
    }
    EXPECT_EQ(state.dragOverSlot, 126);
    EXPECT_FALSE(state.dragActive);
}

// Position (2, 2) is confirmed to hold no control first. A move over the background clears the
// drag, so a later move and release over slot 66 writes nothing.
TEST_F(BracketWindowTest, MoveOverTheBackgroundEndsTheDrag) {
    QLineEdit* from = window->team(5);
    QTest::mousePress(from, Qt::LeftButton);
    const QPoint background = window->clientArea()->mapToGlobal(QPoint(2, 2));
    ASSERT_EQ(window->clientArea()->childAt(QPoint(2, 2)), nullptr);
    QTest::mouseMove(from, from->mapFromGlobal(background));
    EXPECT_FALSE(state.dragActive);
    QTest::mouseMove(from, from->mapFromGlobal(globalCentre(66)));
    QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(globalCentre(66)));
    EXPECT_EQ(state.slots[66], "");
}

// Space and Enter pick as a click does; the arrow keys walk the chart, and the field
// last walked to is the chart's one stop of the Tab key, after the strip and the boxes.
TEST_F(BracketWindowTest, TheKeyboardPicksAndWalksTheChart) {
    // Without an active window, setFocus would not give the fields keyboard focus.
    QApplication::setActiveWindow(window);
    window->team(0)->setFocus();
    QTest::keyClick(window->team(0), Qt::Key_Space);
    EXPECT_EQ(state.slots[64], "team  0");
    // Down steps within the same round, from slot 0 to slot 1. Return on slot 1 then replaces team
    // 0 in slot 64, and Right moves on to slot 64.
    QTest::keyClick(window->team(0), Qt::Key_Down);
    ASSERT_TRUE(window->team(1)->hasFocus());
    QTest::keyClick(window->team(1), Qt::Key_Return);
    QTest::keyClick(window->team(1), Qt::Key_Right);
    ASSERT_TRUE(window->team(64)->hasFocus());
    // The field with the focus is ringed.
    const auto* ring = child<QFrame>("focusRing");
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), window->team(64)->geometry().adjusted(-2, -2, 2, 2));
    QTest::keyClick(window->team(64), Qt::Key_Enter);
    EXPECT_EQ(state.slots[96], "team  1");  // slot 1 was picked last into 64
    EXPECT_TRUE(state.unsavedChanges);

    // Tab from the command strip: the buttons, the boxes, then the field walked to last.
    std::vector<std::string> order;
    QWidget* w = child<QWidget>("saveBracketButton");
    for (int i = 0; i < 6; ++i) {
        order.push_back(w->objectName().toStdString());
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) ||
                 w->focusProxy() != nullptr);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"saveBracketButton", "newBracketButton", "poolBox",
                                               "playerBox", "team(64)", "saveBracketButton"}));

    // A typed-in first-round field keeps Space and the arrows that move in its text, and
    // Tab goes from one such field to the next.
    state.firstRoundEditable = true;
    windows.refreshAll();
    window->team(0)->setFocus();
    QTest::keyClick(window->team(0), Qt::Key_Tab);
    EXPECT_TRUE(window->team(1)->hasFocus());
    QLineEdit* typed = window->team(2);
    typed->setFocus();
    typed->setText("ab");
    typed->setCursorPosition(1);
    QTest::keyClick(typed, Qt::Key_Right);
    EXPECT_TRUE(typed->hasFocus());
    QTest::keyClick(typed, Qt::Key_Right);
    EXPECT_TRUE(window->team(65)->hasFocus());
}

// Only first-round fields lose read-only when editing is allowed; later rounds stay read-only. The
// cursor shape is the plain arrow, not a text cursor. Typing over the selection writes the slot in
// the state.
TEST_F(BracketWindowTest, OnlyEditableFirstRoundFieldsTakeTyping) {
    EXPECT_TRUE(window->team(3)->isReadOnly());
    state.firstRoundEditable = true;
    windows.refreshAll();
    EXPECT_FALSE(window->team(3)->isReadOnly());
    EXPECT_TRUE(window->team(64)->isReadOnly());
    EXPECT_EQ(window->team(3)->cursor().shape(), Qt::ArrowCursor);

    window->team(3)->selectAll();
    QTest::keyClicks(window->team(3), "Duke");
    EXPECT_EQ(state.slots[3], "Duke");
}

// A colour set for a slot is used for that field's base; a slot with no colour set keeps the grey
// (180, 180, 180).
TEST_F(BracketWindowTest, SlotColoursComeFromTheState) {
    state.slotColours[70] = kCorrectGreen;
    windows.refreshAll();
    EXPECT_EQ(window->team(70)->palette().color(QPalette::Base), QColor(0, 192, 0));
    EXPECT_EQ(window->team(71)->palette().color(QPalette::Base), QColor(180, 180, 180));
}

// closeMain runs the window's close callback exactly once and leaves the window hidden.
TEST_F(BracketWindowTest, ClosingRunsTheShutDown) {
    windows.closeMain();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(windows.isVisible(WindowId::Bracket));
}

// Hiding and showing again reuses the same window object, and showing refreshes it from the state,
// as repaint does. Showing an id that no factory was registered for makes no window.
TEST_F(BracketWindowTest, WindowIsMadeOnceAndOnlyHiddenAfterwards) {
    windows.hide(WindowId::Bracket);
    EXPECT_FALSE(windows.isVisible(WindowId::Bracket));
    state.slots[70] = "Kansas";
    windows.show(WindowId::Bracket);
    EXPECT_EQ(windows.window(WindowId::Bracket), window);
    EXPECT_TRUE(windows.isVisible(WindowId::Bracket));
    EXPECT_EQ(window->team(70)->text(), "Kansas");

    state.slots[71] = "Duke";
    windows.repaint(WindowId::Bracket);
    EXPECT_EQ(window->team(71)->text(), "Duke");

    // A window nobody registered is neither made nor shown.
    windows.show(WindowId::Options);
    EXPECT_EQ(windows.existing(WindowId::Options), nullptr);
    EXPECT_FALSE(windows.isVisible(WindowId::Options));
}

}  // namespace
}  // namespace pelmora
