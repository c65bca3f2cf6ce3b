/*
 * Builds the Options dialog and ties its fields to m_ctx.state.options. Typing in a points field
 * or the season field, or toggling a box, writes the state at once. Leaving a points field by a
 * focus move runs onPointFieldLeft for that field's index and refreshes all windows. Buttons and
 * activation run options_dialog commands through runCommand. refreshFromState copies the state
 * back, setting a line edit's text only when it differs.
 */
#include "windows/scoring/options_window.h"
#include "windows/shell/activation_guard.h"
#include "windows/shell/design_units.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/bracket/slot_layout.h"
#include "flows/program/error_trap.h"
#include "flows/scoring/options_flow.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

namespace {

// Skipping an equal text keeps the cursor and selection where the user left them, since setText
// would reset them.
void setTextIfChanged(QLineEdit* edit, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (edit->text() != value) {
        edit->setText(value);
    }
}

// One points field: its caption (also used as the field's accessible name), object name, label
// place and field place.
struct PointField {
    const char* caption;
    const char* name;
    QRect labelPlace;
    QRect fieldPlace;
};

// In the order of PointTexts; places relative to the frame.
const PointField kPointFields[] = {
    {"32 teams left:", "points32", twipsRect(360, 480, 975, 255), twipsRect(1440, 480, 375, 285)},
    {"Sweet 16:", "points16", twipsRect(600, 840, 855, 255), twipsRect(1440, 840, 375, 285)},
    {"Elite 8:", "points8", twipsRect(840, 1200, 735, 255), twipsRect(1440, 1200, 375, 285)},
    {"Final 4:", "points4", twipsRect(2520, 480, 735, 255), twipsRect(3120, 480, 375, 285)},
    {"Finals:", "points2", twipsRect(2520, 840, 855, 255), twipsRect(3120, 840, 375, 285)},
    {"Champion:", "points1", twipsRect(2280, 1200, 855, 255), twipsRect(3120, 1200, 375, 285)},
};

// The trailing spaces separate the caption from the path that refreshFromState appends; the same
// string is the label's first text.
const char* const kBaseDirectoryCaption = "Base Directory:    ";

}  // namespace

OptionsWindow::OptionsWindow(Context& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_ctx(ctx) {
    setObjectName("optionsWindow");
    setWindowTitle("Options");
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // One twip rectangle gives both the dialog's position and its fixed size.
    const QRect form = twipsRect(4995, 2910, 4950, 4440);
    move(form.topLeft());
    setFixedSize(form.size());

    // The label shows the real base directory; it may run past its designed width up to
    // the dialog's edge.
    QRect basePlace = twipsRect(480, 360, 2535, 255);
    // The label stretches from its own left edge to the dialog's right edge.
    basePlace.setWidth(form.width() - basePlace.left());
    m_baseDirectory = addPlainLabel(this, kBaseDirectoryCaption, basePlace);

    m_frame = new QGroupBox("Points for Each Round", this);
    m_frame->setAccessibleName(m_frame->title());
    m_frame->setGeometry(twipsRect(600, 1320, 3735, 1695));
    // m_points has six slots and kPointFields six entries, so index i pairs field i with state
    // points[i]. The filter lets eventFilter see each field's focus-out.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const PointField& f = kPointFields[i];
        addPlainLabel(m_frame, f.caption, f.labelPlace);
        auto* edit = new QLineEdit(m_frame);
        edit->setObjectName(f.name);
        edit->setAccessibleName(f.caption);
        edit->setGeometry(f.fieldPlace);
        edit->installEventFilter(this);
        // textEdited fires only for the user's edits, not for setText in refreshFromState, so a
        // refresh never writes back into the state.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            m_ctx.state.options.points[i] = text.toStdString();
        });
        m_points[i] = edit;
    }

    m_advance = new QCheckBox("Clicking on team will advance them to the next round.", this);
    m_advance->setObjectName("advanceCheck");
    m_advance->setAccessibleName(m_advance->text());
    m_advance->setGeometry(twipsRect(210, 3060, 4575, 375));
    // Hidden, but still kept in step with options.advance both ways.
    m_advance->hide();
    connect(m_advance, &QCheckBox::toggled, this,
            [this](bool on) { m_ctx.state.options.advance = on; });

    m_keepScreenSize = new QCheckBox("Keep the screen size", this);
    m_keepScreenSize->setObjectName("keepScreenSizeCheck");
    m_keepScreenSize->setAccessibleName(m_keepScreenSize->text());
    m_keepScreenSize->setToolTip(
        "From the next start, the screen is not switched to 1024 x 768 while Pelmora runs.");
    m_keepScreenSize->setGeometry(twipsRect(240, 3480, 3180, 375));
    connect(m_keepScreenSize, &QCheckBox::toggled, this,
            [this](bool on) { m_ctx.state.options.keepScreenSize = on; });

    m_seasonLabel = addPlainLabel(this, "Season Name", twipsRect(480, 840, 1095, 255));
    // The season label and field are hidden, but the field is still filled and still writes
    // options.seasonDir.
    m_seasonLabel->hide();
    m_seasonDir = new QLineEdit(this);
    m_seasonDir->setObjectName("seasonDir");
    m_seasonDir->setGeometry(twipsRect(1680, 840, 1215, 285));
    m_seasonDir->hide();
    connect(m_seasonDir, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_ctx.state.options.seasonDir = text.toStdString(); });

    m_cancel = addButton(this, "cancelButton", "Cancel", twipsRect(3540, 3480, 1215, 375));
    m_save = addButton(this, "saveButton", "Save Settings", twipsRect(3540, 3960, 1215, 375));
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &options_dialog::cancel); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &options_dialog::save); });
    // Escape presses "Cancel".
    pressOnEscape(this, m_cancel);

    new ActivationGuard(*this, [this] { activate(); });

    refreshFromState();
}

void OptionsWindow::refreshFromState() {
    const OptionsState& options = m_ctx.state.options;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        setTextIfChanged(m_points[i], options.points[i]);
    }
    // The caption plus the base path; the whole text is also the tool tip in case the label clips
    // it.
    const QString base = kBaseDirectoryCaption + QString::fromStdString(m_ctx.state.basePath);
    m_baseDirectory->setText(base);
    m_baseDirectory->setToolTip(base);
    // setChecked on an unchanged value emits nothing. A changed value runs the toggled handler,
    // which only writes the same value back.
    m_advance->setChecked(options.advance);
    m_keepScreenSize->setChecked(options.keepScreenSize);
    setTextIfChanged(m_seasonDir, options.seasonDir);
}

void OptionsWindow::activate() {
    runCommand(m_ctx, &options_dialog::onActivated);
}

// Always passes the event on afterwards, so the fields still get their own focus handling.
bool OptionsWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Only a move of the focus inside the program's windows counts, not the window
        // losing the activation.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // For the watched field's index, runs onPointFieldLeft and then refreshes all windows.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (std::size_t i = 0; i < m_points.size(); ++i) {
                if (watched == m_points[i]) {
                    runHandler(m_ctx.prompter, [this, i] {
                        options_dialog::onPointFieldLeft(m_ctx, static_cast<int>(i));
                        m_ctx.windows.refreshAll();
                    });
                }
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace pelmora
