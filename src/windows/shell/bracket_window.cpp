/*
 * Builds and drives the main bracket window: a navy client area holding one read-only line edit
 * per bracket slot, connector lines painted from each slot to its parent, season, bracket-name and
 * score labels, a command strip with two buttons and the pool and player combo boxes, under a menu
 * bar whose items each run a Command. The window keeps no picks of its own: refreshFromState
 * copies m_ctx.state into the widgets, and user typing is written straight back into that state.
 * Every menu item, button or box choice goes through run, which calls the command runner and then
 * refreshes all windows. One event filter on the client, the fields and the boxes sends their
 * events to clientEvent, fieldEvent and comboEvent, which turn clicks, drags and keys into the
 * pick handlers. On a resize, rescaleControls scales every placed control, and writeLayout records
 * the new pixel geometry in state.layout.
 */
#include "windows/shell/bracket_window.h"
#include "windows/shell/design_units.h"
#include "windows/shell/screen_area.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <optional>

#include "core/bracket/slot_layout.h"
#include "flows/bracket/pick_handlers.h"
#include "flows/program/error_trap.h"
#include "flows/shell/commands.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

namespace {

// The client area's starting size in pixels; the constructor also seeds m_scale with it, the base
// that formResize measures later client sizes against.
constexpr int kClientWidth = 1016;
constexpr int kClientHeight = 675;
const QColor kNavyColour(0, 0, 128);
const QColor kOrangeColour(255, 128, 0);
const QColor kLineColour(49, 79, 128);
// Used both as the ring's line width and as how far the ring reaches past the field on each side,
// so a 120 by 20 field gets a 124 by 24 ring.
constexpr int kFocusRingWidth = 2;

QColor toQt(Rgb c) {
    return {c.r, c.g, c.b};
}

// Changes the WindowText role on a copy of the palette and sets it back; labels draw their text in
// it and the plain box frames draw their lines in it.
void setForeground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// A menu item: its caption with "&" before the letter of its mnemonic (the caption shows
// without it), and its keys.
struct MenuItem {
    const char* name;
    const char* caption;  // "-" for a separator
    // Whether this holds a command, not the "-" caption, is what makes addItem add a separator;
    // the separator entries leave it empty and also use "-".
    std::optional<Command> command;
    // Empty by default, meaning the item has no shortcut.
    QList<QKeySequence> keys = {};
};

// The items of the Setup submenu under File, added in this order by the loop in buildMenus.
const MenuItem kSetupItems[] = {
    {"saveAsInitialBracket", "Save as &Initial Bracket", Command::SaveAsInitialBracket},
    {"loadInitialBracket", "&Load Initial Bracket", Command::LoadInitialBracket},
    {"loadResultsBracket", "Load &Results Bracket", Command::LoadResultsBracket},
    {"saveAsResultsBracket", "Save as R&esults Bracket", Command::SaveAsResultsBracket},
};

}  // namespace

BracketWindow::BracketWindow(Context& ctx, CommandRunner runCommand, std::function<void()> onClose,
                             QWidget* parent)
    : QMainWindow(parent),
      m_ctx(ctx),
      m_runCommand(std::move(runCommand)),
      m_onClose(std::move(onClose)),
      m_scale{static_cast<float>(kClientWidth), static_cast<float>(kClientHeight)} {
    // Construction order matters: menus and controls exist before refreshFromState fills them,
    // writeLayout records their geometry and the first field takes the focus.
    setObjectName(QStringLiteral("Bracket"));
    setWindowTitle(QStringLiteral("Bracket"));

    // Every control is a child of this client widget, not of the main window; its event filter
    // gives clientEvent the paints, resizes, pointer moves and releases, and mouse tracking makes
    // moves arrive with no button held.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, kNavyColour);
    m_client->setPalette(p);
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    m_client->resize(kClientWidth, kClientHeight);
    setCentralWidget(m_client);

    buildMenus();
    buildControls();

    // The menu bar's height is added so that the client itself keeps the 1016 by 675 pixels the
    // controls were laid out for.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // Centred on the screen as it is after the display switch.
    centreOnScreen(*this, ctx.state.display);
    // The layout is written once here, so state.layout matches the widgets before any resize has
    // happened.
    refreshFromState();
    writeLayout();
    // The window opens with the focus on the chart.
    m_team[0]->setFocus();
}

void BracketWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // Keeps the menu bar a widget inside this window, whose height the constructor adds to the
    // window's.
    bar->setNativeMenuBar(false);

    // Separators get an object name like every other item, so each entry can be found by name; a
    // command item copies its Command into the connection so the lambda does not refer to the
    // table entry.
    auto addItem = [this](QMenu* menu, const MenuItem& item) {
        QAction* action = nullptr;
        if (!item.command) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(QString::fromLatin1(item.caption));
            action->setShortcuts(item.keys);
            const Command command = *item.command;
            connect(action, &QAction::triggered, this, [this, command] { run(command); });
        }
        action->setObjectName(QString::fromLatin1(item.name));
    };
    // The menu and its action in the bar get the same object name.
    auto addMenu = [bar](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    using Keys = QList<QKeySequence>;
    QMenu* file = addMenu("file", "&File");
    addItem(file, {"startNewPool", "Start A &New Pool...", Command::StartNewPool});
    addItem(file, {"fileSeparator1", "-", {}});
    addItem(file, {"newBracket", "New &Bracket", Command::NewBracket});
    addItem(file, {"saveBracket", "&Save Bracket", Command::SaveBracket,
                   Keys{QKeySequence(Qt::CTRL | Qt::Key_S)}});
    addItem(file, {"saveBracketAs", "Save Bracket &as...", Command::SaveBracketAs,
                   Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}});
    addItem(file, {"fileSeparator2", "-", {}});
    addItem(file, {"print", "&Print...", Command::OpenPrintDialog,
                   Keys{QKeySequence(Qt::CTRL | Qt::Key_P)}});
    addItem(file, {"fileSeparatorTables", "-", {}});
    addItem(file, {"importBrackets", "&Import Brackets...", Command::ImportBrackets});
    addItem(file, {"exportPicks", "Export Pic&ks...", Command::ExportPicks});
    addItem(file, {"exportStandings", "Export Stan&dings...", Command::ExportStandings});
    addItem(file, {"exportPickSheet", "Export Pick S&heet", Command::ExportPickSheet});
    addItem(file, {"fileSeparator3", "-", {}});
    // Built by hand, not with addMenu, because it hangs from the File menu rather than from the
    // bar.
    QMenu* setup = file->addMenu(QStringLiteral("Se&tup"));
    setup->setObjectName(QStringLiteral("setup"));
    setup->menuAction()->setObjectName(QStringLiteral("setup"));
    for (const MenuItem& item : kSetupItems) {
        addItem(setup, item);
    }
    addItem(file, {"exit", "E&xit", Command::Exit, Keys{QKeySequence(Qt::CTRL | Qt::Key_Q)}});

    QMenu* actions = addMenu("actions", "&Actions");
    addItem(actions, {"clearBracket", "&Clear Bracket", Command::ClearBracket});
    addItem(actions, {"undoSeparator", "-", {}});
    addItem(actions, {"undo", "&Undo", Command::Undo, Keys{QKeySequence(Qt::CTRL | Qt::Key_Z)}});
    addItem(actions, {"redo", "&Redo", Command::Redo,
                      Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                           QKeySequence(Qt::CTRL | Qt::Key_Y)}});
    // Looked up by the names given just above; refreshFromState enables them from the undo
    // history, so renaming those entries would leave these null.
    m_undo = actions->findChild<QAction*>(QStringLiteral("undo"));
    m_redo = actions->findChild<QAction*>(QStringLiteral("redo"));

    QMenu* scoring = addMenu("scoring", "&Scoring");
    addItem(scoring,
            {"updateResultsBracket", "&Update Results Bracket", Command::UpdateResultsBracket});
    addItem(scoring, {"scoringSeparator1", "-", {}});
    addItem(scoring, {"scoreBracket", "Score &this Bracket", Command::ScoreBracket});
    addItem(scoring, {"scoreSeason", "Score &All Brackets for Season", Command::OpenSeasonReport});
    addItem(scoring, {"scoringSeparator2", "-", {}});
    addItem(scoring, {"options", "&Options", Command::OpenOptions});
    addItem(scoring, {"standings", "Standings and &Chances...", Command::OpenStandings});

    // F10 opens the menu bar, as in the other programs of the desktop.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Makes the bar's first menu, File, the active one; on an empty bar value(0) gives a null
    // action, which sets none.
    connect(menuKey, &QShortcut::activated, bar,
            [bar] { bar->setActiveAction(bar->actions().value(0)); });

    QMenu* help = addMenu("help", "&Help");
    addItem(help, {"showHelp", "Pelmora &Help", Command::ShowHelp, Keys{QKeySequence(Qt::Key_F1)}});
    addItem(help, {"showKeyboardShortcuts", "&Keyboard Shortcuts", Command::ShowKeyboardShortcuts});
    addItem(help, {"helpSeparator", "-", {}});
    addItem(help, {"showAbout", "&About Pelmora", Command::ShowAbout});
}

// Takes the position in twips and sets pixel geometry; every placed widget joins m_controls, whose
// order rescaleControls relies on to write scaled rectangles back.
void BracketWindow::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
    m_controls.push_back(w);
}

// The accessible name starts as the given text, and plain text format keeps characters like "&"
// and "<" shown as they are.
QLabel* BracketWindow::addLabel(const char* name, const char* text, int left, int top, int width,
                                int height) {
    auto* label = new QLabel(QString::fromLatin1(text), m_client);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(label->text());
    setForeground(label, kOrangeColour);
    place(label, left, top, width, height);
    return label;
}

QComboBox* BracketWindow::addCombo(const char* name, int left, int top, int width, int height) {
    auto* box = new QComboBox(m_client);
    box->setObjectName(QString::fromLatin1(name));
    // Editable so a name can be typed, but NoInsert keeps typed text from ever becoming a new list
    // entry.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The wheel neither takes the focus (which would empty the box and re-read its list)
    // nor steps through the entries; see comboEvent.
    box->setFocusPolicy(Qt::StrongFocus);
    box->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    box->installEventFilter(this);
    // An entry is chosen from the open list only, never by leaving the box or pressing
    // Enter with a text that happens to name one: the box would otherwise report such a
    // text as chosen when it finishes editing.
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    place(box, left, top, width, height);
    return box;
}

void BracketWindow::buildControls() {
    // One field per slot; the fields are positioned in pixels by designedSlotPixels, so they
    // bypass place and join m_controls directly.
    for (int s = 0; s < kSlotCount; ++s) {
        auto* field = new QLineEdit(m_client);
        field->setObjectName(QStringLiteral("team(%1)").arg(s));
        field->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
        // Every field starts read-only; refreshFromState then makes the first-round fields
        // editable when the state allows typing.
        field->setReadOnly(true);
        // The chart is one stop of the Tab key (see setChartStop); a click or an arrow
        // key reaches every field.
        field->setFocusPolicy(Qt::ClickFocus);
        field->setCursor(Qt::ArrowCursor);
        field->setMouseTracking(true);
        // The team fields carry this property; eventFilter and slotAt use it to tell which slot a
        // widget is, and any widget without it counts as no slot.
        field->setProperty("slot", s);
        field->setAccessibleDescription(
            QStringLiteral("Space or Enter moves the team on; the arrow keys move between teams"));
        field->installEventFilter(this);
        const Rect r = designedSlotPixels(s);
        field->setGeometry(r.left, r.top, r.width, r.height);
        m_controls.push_back(field);
        // textEdited fires on user typing only, not on setText, so refreshFromState writing the
        // field does not loop back; the typed text goes into state.slots with no command run.
        connect(field, &QLineEdit::textEdited, this,
                [this, s](const QString& text) { m_ctx.state.slots[s] = text.toStdString(); });
        m_team[s] = field;
    }

    m_seasonLabel = addLabel("seasonLabel", "Season1", 5730, 240, 3615, 495);
    m_seasonLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_seasonLabel->setFont(designFont(QStringLiteral("Arial"), 18));

    m_bracketNameLabel = addLabel("bracketNameLabel", "Initial", 6900, 720, 1305, 555);
    m_bracketNameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_bracketNameLabel->setFont(designFont(QStringLiteral("Arial"), 24, true));
    // Labels in m_autoSized take the size of their text through adjustSize after building and
    // after each rescale, instead of keeping the placed size.
    m_autoSized.push_back(m_bracketNameLabel);

    m_scoreLabel = addLabel("scoreLabel", "Score: ", 7080, 1320, 855, 255);
    m_scoreLabel->setFont(designFont(QStringLiteral("Arial"), 8.25));
    // A child that fills its own background paints over whatever the client drew under it, so
    // connector lines are hidden behind the score label.
    m_scoreLabel->setAutoFillBackground(true);
    QPalette scorePalette = m_scoreLabel->palette();
    scorePalette.setColor(QPalette::Window, kNavyColour);
    m_scoreLabel->setPalette(scorePalette);

    auto* shape = new QFrame(m_client);
    shape->setObjectName(QStringLiteral("commandStripFrame"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(2);
    // Mouse events pass through the frame, and QWidget::childAt skips such widgets, so slotAt sees
    // the client under it as background.
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    setForeground(shape, Qt::black);
    place(shape, 4590, 9240, 6045, 735);

    // All command-strip buttons share the same top, width and height in twips; only the left edge
    // differs.
    auto addButton = [this](const char* name, const char* caption, int left, Command command) {
        auto* button = new QPushButton(QString::fromLatin1(caption), m_client);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(button->text());
        button->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
        place(button, left, 9390, 615, 495);
        connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
        return button;
    };
    QPushButton* save =
        addButton("saveBracketButton", "Save Bkt", 4680, Command::SaveBracketButton);
    QPushButton* fresh = addButton("newBracketButton", "New Bkt", 5400, Command::NewBracketButton);

    QLabel* poolLabel = addLabel("poolBoxLabel", "Current Pool:", 6540, 9330, 1095, 210);
    QLabel* playerLabel = addLabel("playerBoxLabel", "Current Player:", 8640, 9330, 1245, 210);
    for (QLabel* label : {poolLabel, playerLabel}) {
        label->setFont(designFont(QStringLiteral("Arial"), 8.25, true));
        m_autoSized.push_back(label);
    }

    m_poolBox = addCombo("poolBox", 6120, 9570, 2175, 315);
    m_playerBox = addCombo("playerBox", 8340, 9570, 2175, 315);
    // Each box is tied to its label: a screen reader says the label with the box's text.
    poolLabel->setBuddy(m_poolBox);
    playerLabel->setBuddy(m_playerBox);
    // Tab visits the command strip and the boxes first, then the chart: as one stop, or
    // while the first round is typed in, each of its fields in turn.
    QWidget::setTabOrder(save, fresh);
    QWidget::setTabOrder(fresh, m_poolBox);
    QWidget::setTabOrder(m_poolBox, m_playerBox);
    QWidget::setTabOrder(m_playerBox, m_team[0]);
    // Slot 0 is the chart's Tab stop at the start, which makes its field take StrongFocus.
    setChartStop(0);
    // Pairs each box with a pointer to its ComboState member in AppState and the command that a
    // choice from its list runs.
    struct Box {
        QComboBox* box;
        ComboState AppState::*state;
        Command chosen;
    };
    for (const Box& b : {Box{m_poolBox, &AppState::quickPool, Command::PoolChosen},
                         Box{m_playerBox, &AppState::quickPlayer, Command::PlayerChosen}}) {
        auto member = b.state;
        const Command chosen = b.chosen;
        // Typing only records the box's text in the state; no command runs until an entry is
        // chosen.
        connect(b.box->lineEdit(), &QLineEdit::textEdited, this,
                [this, member](const QString& text) {
                    (m_ctx.state.*member).text = text.toStdString();
                });
        // textActivated fires when the user chooses an entry; the text is stored first so the
        // chosen command reads the new value.
        connect(b.box, &QComboBox::textActivated, this,
                [this, member, chosen](const QString& text) {
                    (m_ctx.state.*member).text = text.toStdString();
                    run(chosen);
                });
    }

    // Hidden, but placed so it scales with the rest; refreshFromState keeps it showing
    // state.curPath.
    m_currentPath = new QLineEdit(QStringLiteral("current path"), m_client);
    m_currentPath->setObjectName(QStringLiteral("currentPathField"));
    m_currentPath->hide();
    place(m_currentPath, 7200, 6120, 975, 285);

    // Hidden like the path field; place adds it to m_controls so it still takes part in rescaling.
    auto* fileList = new QListWidget(m_client);
    fileList->setObjectName(QStringLiteral("hiddenFileList"));
    fileList->hide();
    place(fileList, 9240, 9360, 105, 285);

    auto* poolList = new QListWidget(m_client);
    poolList->setObjectName(QStringLiteral("hiddenPoolList"));
    poolList->hide();
    place(poolList, 6840, 9360, 135, 315);

    // Run after the fonts are set, so each label fits its text in the final font rather than the
    // placed twip size.
    for (QLabel* label : m_autoSized) {
        label->adjustSize();
    }

    // The field with the focus is ringed, so that the keyboard's place on the chart shows.
    m_focusRing = new QFrame(m_client);
    m_focusRing->setObjectName(QStringLiteral("focusRing"));
    m_focusRing->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_focusRing->setLineWidth(kFocusRingWidth);
    m_focusRing->setAttribute(Qt::WA_TransparentForMouseEvents);
    setForeground(m_focusRing, kOrangeColour);
    // Stays hidden until a team field gains the focus.
    m_focusRing->hide();
}

// Grows the focused field's rectangle by the ring width on every side, e.g. a field at (100, 50)
// sized 120 by 20 gives a ring at (98, 48) sized 124 by 24, and raises the ring above the fields
// so it is not painted under them.
void BracketWindow::ringFocusedField() {
    const int focused = focusedSlot();
    if (focused < 0) {
        m_focusRing->hide();
        return;
    }
    m_focusRing->setGeometry(m_team[focused]->geometry().adjusted(
        -kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth));
    m_focusRing->raise();
    m_focusRing->show();
}

// Scans every field in slot order; -1 when the focus is on a button, a box or outside the chart.
int BracketWindow::focusedSlot() const {
    for (int s = 0; s < kSlotCount; ++s) {
        if (m_team[s]->hasFocus()) {
            return s;
        }
    }
    return -1;
}

// Each widget is written only where it differs from the state, because setText moves the cursor
// and clears a selection, and rebuilding a box's list clears its text.
void BracketWindow::refreshFromState() {
    const AppState& state = m_ctx.state;
    for (int s = 0; s < kSlotCount; ++s) {
        QLineEdit* field = m_team[s];
        const QString text = toQt(state.slots[s]);
        // The empty accessible name catches the first refresh, when a field's text can already
        // match an empty slot but it has no spoken name yet.
        if (field->text() != text || field->accessibleName().isEmpty()) {
            field->setText(text);
            field->setCursorPosition(0);
            field->setAccessibleName(toQt(spokenSlotName(s, state.slots[s])));
        }
        const QColor colour = toQt(state.slotColours[s]);
        // The Base role is the field's background, so each slot shows the colour the state gives
        // it.
        if (field->palette().color(QPalette::Base) != colour) {
            QPalette p = field->palette();
            p.setColor(QPalette::Base, colour);
            field->setPalette(p);
        }
        // Only slots below kFirstRoundSlots can ever be typed in, and only while
        // firstRoundEditable is set; every later slot stays read-only.
        const bool readOnly = s >= kFirstRoundSlots || !state.firstRoundEditable;
        if (field->isReadOnly() != readOnly) {
            field->setReadOnly(readOnly);
            // setReadOnly changes the field's pointer shape, so the arrow is set again; a
            // read-only change also changes whether the field is a Tab stop.
            field->setCursor(Qt::ArrowCursor);
            updateFieldFocus(s);
        }
    }

    m_undo->setEnabled(state.history.canUndo());
    m_redo->setEnabled(state.history.canRedo());

    // The labels' names are what they show now.
    m_seasonLabel->setText(toQt(state.seasonLabel));
    m_seasonLabel->setAccessibleName(m_seasonLabel->text());
    m_scoreLabel->setText(toQt(state.scoreText));
    m_scoreLabel->setAccessibleName(m_scoreLabel->text());
    // Only a new bracket name resizes its label, and the new rectangle is then written into the
    // layout.
    if (m_bracketNameLabel->text() != toQt(state.bracketName)) {
        m_bracketNameLabel->setText(toQt(state.bracketName));
        m_bracketNameLabel->setAccessibleName(m_bracketNameLabel->text());
        m_bracketNameLabel->adjustSize();
        writeLayout();
    }

    struct Box {
        QComboBox* box;
        const ComboState& state;
    };
    // A box's list is rebuilt only when its entries differ from the state's, and left with no
    // current entry so that nothing shows as chosen; the edit text is then put back from the
    // state.
    for (const Box& b : {Box{m_poolBox, state.quickPool}, Box{m_playerBox, state.quickPlayer}}) {
        QStringList items;
        for (const std::string& item : b.state.items) {
            items << toQt(item);
        }
        QStringList shown;
        for (int i = 0; i < b.box->count(); ++i) {
            shown << b.box->itemText(i);
        }
        if (shown != items) {
            b.box->clear();
            b.box->addItems(items);
            b.box->setCurrentIndex(-1);
        }
        if (b.box->currentText() != toQt(b.state.text)) {
            b.box->setEditText(toQt(b.state.text));
        }
    }

    // An empty path leaves the field's previous text in place.
    if (!state.curPath.empty()) {
        m_currentPath->setText(toQt(state.curPath));
    }
}

// Without a runner nothing happens; otherwise the command and the refresh of every window run
// together inside runHandler with the prompter.
void BracketWindow::run(Command command) {
    if (!m_runCommand) {
        return;
    }
    runHandler(m_ctx.prompter, [&] {
        m_runCommand(command);
        m_ctx.windows.refreshAll();
    });
}

// formResize gives no percentages, for instance while minimized, and then the controls keep their
// geometry; otherwise every control's rectangle is scaled in m_controls order and written back by
// the same index.
void BracketWindow::rescaleControls() {
    const auto percent = formResize(m_scale, m_client->width(), m_client->height(), isMinimized());
    if (!percent) {
        return;
    }
    std::vector<Rect> rects;
    rects.reserve(m_controls.size());
    for (const QWidget* w : m_controls) {
        const QRect g = w->geometry();
        rects.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    resizeControls(rects, percent->width, percent->height);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const Rect& r = rects[i];
        m_controls[i]->setGeometry(r.left, r.top, r.width, r.height);
    }
    // Labels are sized to their text after scaling, the ring follows its field, the layout is
    // recorded and the client repainted so the connectors match the new places.
    for (QLabel* label : m_autoSized) {
        label->adjustSize();
    }
    ringFocusedField();
    writeLayout();
    m_client->update();
}

// Copies the pixel geometry of the client, every slot and the two labels into state.layout, so
// code that reads the layout sees the window as it is now.
void BracketWindow::writeLayout() {
    MainLayout& layout = m_ctx.state.layout;
    auto rect = [](const QWidget* w) {
        const QRect g = w->geometry();
        return Rect{g.x(), g.y(), g.width(), g.height()};
    };
    layout.clientWidth = m_client->width();
    layout.clientHeight = m_client->height();
    for (int s = 0; s < kSlotCount; ++s) {
        layout.slots[s] = rect(m_team[s]);
    }
    layout.bracketNameLabel = rect(m_bracketNameLabel);
    layout.scoreLabel = rect(m_scoreLabel);
}

// For each slot below kChampionSlot, two lines: a horizontal one at the child's mid-height from
// its centre to above its parent's centre, then a vertical one up to the parent's top edge. For a
// child at (10, 100) sized 80 by 20 and a parent at (120, 60) sized 80 by 20: y is 110, x is 160,
// giving (50, 110) to (160, 110) and (160, 110) to (160, 60).
std::vector<QLine> BracketWindow::connectorLines() const {
    std::vector<QLine> lines;
    lines.reserve(2 * kChampionSlot);
    for (int s = 0; s < kChampionSlot; ++s) {
        const QRect child = m_team[s]->geometry();
        const QRect parent = m_team[parentSlot(s)]->geometry();
        const int y = child.y() + child.height() / 2;
        const int x = parent.x() + parent.width() / 2;
        lines.emplace_back(child.x() + child.width() / 2, y, x, y);
        lines.emplace_back(x, y, x, parent.y());
    }
    return lines;
}

// Called from the client's Paint event in the filter, which then lets the client finish painting;
// the lines are 3 pixels wide with round ends.
void BracketWindow::paintConnectors() {
    QPainter painter(m_client);
    painter.setPen(QPen(kLineColour, 3, Qt::SolidLine, Qt::RoundCap));
    for (const QLine& line : connectorLines()) {
        painter.drawLine(line);
    }
}

// Outside the client the result is -1 with background false. childAt gives the deepest widget,
// such as a box's line edit, so it is walked up to the client's direct child; no child at all
// means the bare client, reported as background.
int BracketWindow::slotAt(const QPoint& global, bool* background) const {
    *background = false;
    const QPoint local = m_client->mapFromGlobal(global);
    if (!m_client->rect().contains(local)) {
        return -1;
    }
    QWidget* w = m_client->childAt(local);
    while (w != nullptr && w->parentWidget() != m_client) {
        w = w->parentWidget();
    }
    if (w == nullptr) {
        *background = true;
        return -1;
    }
    const QVariant slot = w->property("slot");
    // A direct child without the slot property, such as a label or button, is no slot and not
    // background.
    return slot.isValid() ? slot.toInt() : -1;
}

// Over the background the background handler runs; over a non-slot control nothing happens. Over a
// field, any selection is cleared and the cursor set to 0 so its text shows from the start.
void BracketWindow::pointerMoved(const QPoint& global) {
    bool background = false;
    const int t = slotAt(global, &background);
    if (background) {
        onPointerOverBackground(m_ctx);
        return;
    }
    if (t < 0) {
        return;
    }
    QLineEdit* field = m_team[t];
    if (field->hasSelectedText()) {
        field->deselect();
    }
    if (field->cursorPosition() != 0) {
        field->setCursorPosition(0);
    }
    const AppState& state = m_ctx.state;
    // Decided before the handler runs, since the handler may change the drag state; windows are
    // refreshed only when a drag is over a slot other than its source.
    const bool mayPick = state.dragActive && t != state.dragFromSlot;
    runHandler(m_ctx.prompter, [&] {
        onPointerOverSlot(m_ctx, t);
        if (mayPick) {
            m_ctx.windows.refreshAll();
        }
    });
}

// Both the old and the new stop are updated, so only one read-only field at a time is a Tab stop.
void BracketWindow::setChartStop(int slot) {
    const int before = m_chartStop;
    m_chartStop = slot;
    updateFieldFocus(before);
    updateFieldFocus(slot);
}

// A read-only field that is not the chart stop gets ClickFocus, so Tab passes it, while clicks and
// setFocus from the arrow keys still reach it.
void BracketWindow::updateFieldFocus(int slot) {
    QLineEdit* field = m_team[slot];
    const bool tabStop = slot == m_chartStop || !field->isReadOnly();
    field->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Keys with Control, Alt or Meta go on to the field and the shortcuts. Returning true means the
// key was used here.
bool BracketWindow::fieldKey(int slot, const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    QLineEdit* field = m_team[slot];
    // A field that takes typing (the first round, while the teams are typed in) keeps
    // Space, and the Left and Right keys while they move in its text.
    const bool typing = !field->isReadOnly();
    std::optional<SlotStep> step;
    switch (key.key()) {
        case Qt::Key_Up:
            step = SlotStep::Up;
            break;
        case Qt::Key_Down:
            step = SlotStep::Down;
            break;
        case Qt::Key_Left:
            // With the text "Duke" and the cursor at 2, Left moves inside the text; at 0 it moves
            // to the neighbouring slot. Right works the same at the text's end, 4.
            if (typing && field->cursorPosition() > 0) {
                return false;
            }
            step = SlotStep::Left;
            break;
        case Qt::Key_Right:
            if (typing && field->cursorPosition() < field->text().size()) {
                return false;
            }
            step = SlotStep::Right;
            break;
        case Qt::Key_Space:
            if (typing) {
                return false;
            }
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runHandler(m_ctx.prompter, [&] {
                pickTeam(m_ctx, slot);
                m_ctx.windows.refreshAll();
            });
            return true;
        default:
            return false;
    }
    // At the edge of the chart neighbourSlot can give the same slot; the focus stays, but the
    // arrow key is still consumed.
    const int next = neighbourSlot(slot, *step);
    if (next != slot) {
        m_team[next]->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

// Returns whether the event is swallowed; presses, focus changes and releases still reach the
// field so it takes the focus and behaves normally.
bool BracketWindow::fieldEvent(int slot, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            setChartStop(slot);
            ringFocusedField();
            // A field that takes no typing shows no selection: the Tab key would select
            // its whole text once the field has taken the focus.
            if (m_team[slot]->isReadOnly()) {
                // Queued so it runs after the field's own focus handling has selected the text.
                QMetaObject::invokeMethod(m_team[slot], &QLineEdit::deselect, Qt::QueuedConnection);
            }
            return false;
        case QEvent::FocusOut:
            ringFocusedField();
            return false;
        case QEvent::KeyPress:
            return fieldKey(slot, *static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            // Remembered so that only a release on the same field, after a press on it, counts as
            // a click that picks.
            m_pressedSlot = slot;
            onSlotPressed(m_ctx, slot);
            return false;
        case QEvent::MouseButtonDblClick:
            // The second press of a double click is no new press and gives no click;
            // swallowing it keeps the field from selecting a word.
            m_pressedSlot = -1;
            return true;
        case QEvent::MouseMove:
            // While the button is held the field that took it gets every move: find
            // the field really under the pointer. Swallowed, so no text gets selected.
            pointerMoved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool pressedHere = m_pressedSlot == slot;
            m_pressedSlot = -1;
            bool background = false;
            const int under = slotAt(mouse->globalPosition().toPoint(), &background);
            if (background) {
                onReleaseOverBackground(m_ctx);
            } else if (pressedHere && under == slot && mouse->button() == Qt::LeftButton) {
                m_team[slot]->deselect();
                runHandler(m_ctx.prompter, [&] {
                    pickTeam(m_ctx, slot);
                    m_ctx.windows.refreshAll();
                });
            }
            return false;
        }
        default:
            return false;
    }
}

// Every case returns false, so the client still paints, resizes and handles the mouse itself after
// these handlers.
bool BracketWindow::clientEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            paintConnectors();
            return false;
        case QEvent::Resize:
            rescaleControls();
            return false;
        case QEvent::MouseMove:
            pointerMoved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        case QEvent::MouseButtonRelease: {
            bool background = false;
            (void)slotAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), &background);
            if (background) {
                onReleaseOverBackground(m_ctx);
            }
            return false;
        }
        default:
            return false;
    }
}

bool BracketWindow::comboEvent(QComboBox* box, QEvent* event) {
    const bool isPool = box == m_poolBox;
    if (event->type() == QEvent::Wheel) {
        // A wheel notch over the box, like typing, chooses nothing: the closed box would
        // step to the next entry and report it as chosen. Over the open list the wheel
        // scrolls the list, which never reaches the box.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Nor do the arrow and page keys step through the closed box; Alt+Down and F4
        // open the list, where the keys move the highlight and Enter chooses.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Up and Down are swallowed without Alt; with Alt they pass, so Alt+Down can open
                // the list.
                return !alt;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return true;
            default:
                return false;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Opening the drop-down list, the menu bar or a menu, and switching to another
        // window, is no change of focus inside the window: the focus coming back from
        // them is no new focus. The list takes the focus twice as it opens: once for the
        // popup and once more for its view, and only the first says so.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::MenuBarFocusReason || listIsOpen(box)) {
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            // Entering and leaving a box run their own commands, for the pool or the player box.
            run(isPool ? Command::PoolBoxFocused : Command::PlayerBoxFocused);
        } else {
            run(isPool ? Command::PoolBoxLeft : Command::PlayerBoxLeft);
        }
    }
    return false;
}

// The open drop-down list is the active popup, and it is the window that holds the box's view.
bool BracketWindow::listIsOpen(QComboBox* box) {
    const QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && popup == box->view()->window();
}

// The client and the two boxes are checked first; any other watched object is treated as a team
// field when it carries the slot property, and otherwise goes to QMainWindow.
bool BracketWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client) {
        return clientEvent(event);
    }
    if (watched == m_poolBox || watched == m_playerBox) {
        return comboEvent(static_cast<QComboBox*>(watched), event);
    }
    const QVariant slot = watched->property("slot");
    if (slot.isValid()) {
        return fieldEvent(slot.toInt(), event);
    }
    return QMainWindow::eventFilter(watched, event);
}

void BracketWindow::closeEvent(QCloseEvent* event) {
    // Unsaved picks are asked about first, unless the program is being ended by a signal:
    // they stay in the recovery file then.
    bool mayClose = true;
    // settleUnsavedPicks may ask the user; when it refuses the window stays open and is refreshed,
    // unless an end was requested, in which case it closes anyway.
    runHandler(m_ctx.prompter, [&] { mayClose = settleUnsavedPicks(m_ctx); });
    if (!mayClose && !m_ctx.state.endRequested) {
        event->ignore();
        m_ctx.windows.refreshAll();
        return;
    }
    // The close hook runs only once the window is sure to close, then the event loop is told to
    // quit.
    if (m_onClose) {
        runHandler(m_ctx.prompter, m_onClose);
    }
    event->accept();
    QCoreApplication::quit();
}

}  // namespace pelmora
