/*
 * Builds the first wizard window: a pool-name field and six point fields in a frame. Through
 * field(), each keystroke goes straight into the wizard state, and refreshFromState writes the
 * state back only where a field differs. Leaving a point field by a move of the focus runs
 * onWizardPointFieldLeft with that field's index and then refreshes every window. Cancel and the
 * window manager's close both run wizardNameStepCancel.
 */
#include "windows/pool/new_pool_wiz1.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "flows/pool/wizard_flow.h"
#include "windows/shell/design_units.h"

namespace pelmora {

namespace {

// The twips positions of one caption label and the field beside it; the label's height and the
// field's size are the same for every entry.
struct PointField {
    const char* caption;
    const char* name;
    int labelX, labelY, labelWidth;
    int fieldX, fieldY;
};

// In the order of PointTexts; places in twips inside the frame, as in the Options
// dialog. Labels are 255 twips high, fields 375 x 285.
constexpr PointField kPointFields[] = {
    {"32 teams left:", "points32", 360, 480, 975, 1440, 480},
    {"Sweet 16:", "points16", 600, 840, 855, 1440, 840},
    {"Elite 8:", "points8", 840, 1200, 735, 1440, 1200},
    {"Final 4:", "points4", 2520, 480, 735, 3120, 480},
    {"Finals:", "points2", 2520, 840, 855, 3120, 840},
    {"Champion:", "points1", 2280, 1200, 855, 3120, 1200},
};

}  // namespace

NewPoolWiz1::NewPoolWiz1(Context& ctx, QWidget* parent)
    : NewPoolWizWindow(ctx, "newPoolWiz1", 5565, 3795, Qt::Dialog, parent) {
    WizardState& wizard = m_ctx.state.wizard;
    label(
        "First, enter a name for your new pool.  Then in the boxes below, set the points for "
        "each round.",
        this, twipsRect(180, 60, 5235, 525));
    label("Name Your New NCAA Pool", this, twipsRect(720, 630, 2295, 375));
    m_poolName = field("poolName", this, twipsRect(2880, 630, 1575, 285), wizard.poolName);
    m_poolName->setAccessibleName("Name Your New NCAA Pool");

    m_frame = new QGroupBox("Points for Each Round", this);
    m_frame->setAccessibleName(m_frame->title());
    m_frame->setGeometry(twipsRect(810, 1140, 3735, 1695));
    // m_points and kPointFields both have six entries, so index i ties a field, its caption and
    // wizard.points[i] together.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const PointField& f = kPointFields[i];
        label(f.caption, m_frame, twipsRect(f.labelX, f.labelY, f.labelWidth, 255));
        QLineEdit* edit =
            field(f.name, m_frame, twipsRect(f.fieldX, f.fieldY, 375, 285), wizard.points[i]);
        edit->setAccessibleName(f.caption);
        // This window filters the field's events, so eventFilter sees its focus-out.
        edit->installEventFilter(this);
        m_points[i] = edit;
    }

    m_cancel =
        button("Cancel", "cancelButton", twipsRect(2580, 3120, 1215, 375), wizardNameStepCancel);
    setCloseFlow(wizardNameStepCancel);
    m_next = button("Next >>", "nextButton", twipsRect(3870, 3120, 1215, 375), wizardNameStepNext);
    // Being the default button, Enter in any field presses Next.
    m_next->setDefault(true);

    // Shows what the state already holds when the window is built, such as values left from an
    // earlier pass.
    refreshFromState();
}

void NewPoolWiz1::refreshFromState() {
    const WizardState& wizard = m_ctx.state.wizard;
    setTextIfChanged(m_poolName, wizard.poolName);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        setTextIfChanged(m_points[i], wizard.points[i]);
    }
}

bool NewPoolWiz1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Only a move of the focus counts, not the window losing the activation.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Clicking another window or opening a popup sends these two reasons, while the field
        // keeps its place as the focus of this window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (std::size_t i = 0; i < m_points.size(); ++i) {
                // The fields are distinct, so at most one index matches. The event goes on to the
                // base class in every case, so the field still gets its own focus-out.
                if (watched == m_points[i]) {
                    const int index = static_cast<int>(i);
                    run([index](Context& c) { onWizardPointFieldLeft(c, index); });
                }
            }
        }
    }
    return NewPoolWizWindow::eventFilter(watched, e);
}

}  // namespace pelmora
