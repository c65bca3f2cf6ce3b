/*
 * Builds the second wizard window: a frame with two exclusive choices, download the initial
 * bracket or type it in later, plus a progress label and bar. Toggling the download choice writes
 * downloadChosen at once. Each refresh sets the choice, the progress text, value and visibility,
 * and the Next button's caption and enabled state from the wizard state. Cancel, the window
 * manager's close and Next each run their source-step flow.
 */
#include "windows/pool/new_pool_wiz2.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "flows/pool/wizard_flow.h"
#include "windows/shell/design_units.h"

namespace pelmora {

namespace {

// A radio button whose accessible name is its caption.
QRadioButton* option(const QString& caption, const char* name, QWidget* parent,
                     const QRect& place) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setAccessibleName(caption);
    o->setGeometry(place);
    return o;
}

}  // namespace

NewPoolWiz2::NewPoolWiz2(Context& ctx, QWidget* parent)
    : NewPoolWizWindow(ctx, "newPoolWiz2", 5595, 3555, Qt::Dialog, parent) {
    label(
        "You will now have to set up your initial bracket.  Click below to download this "
        "season's Initial Bracket from the Internet or fill it out yourself.",
        this, twipsRect(480, 240, 4815, 735));

    m_frame = new QGroupBox(this);
    m_frame->setGeometry(twipsRect(600, 990, 4335, 1335));
    m_download = option("Download Initial Bracket from the internet", "downloadChoice", m_frame,
                        twipsRect(240, 360, 3255, 375));
    m_manual = option("Fill in the initial 64 teams manually at a later time", "manualChoice",
                      m_frame, twipsRect(240, 720, 3975, 495));
    // Only the download button writes the state. The two buttons share the frame, so checking the
    // other one unchecks this one, and its toggled(false) stores false.
    connect(m_download, &QRadioButton::toggled, this,
            [this](bool on) { m_ctx.state.wizard.downloadChosen = on; });

    // Starts empty; no word wrap, unlike other labels, so the progress text stays on one line.
    m_progress = label({}, this, twipsRect(990, 2370, 3135, 255));
    m_progress->setObjectName("progressLabel");
    m_progress->setWordWrap(false);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("progressBar");
    // The bar runs from 0 to 100, so progressValue is taken as a percentage.
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(twipsRect(960, 2610, 3135, 255));

    m_cancel =
        button("Cancel", "cancelButton", twipsRect(2820, 2970, 1215, 375), wizardSourceStepCancel);
    setCloseFlow(wizardSourceStepCancel);
    m_next =
        button("Next >>", "nextButton", twipsRect(4080, 2970, 1215, 375), wizardSourceStepNext);
    m_next->setDefault(true);

    refreshFromState();
}

void NewPoolWiz2::refreshFromState() {
    const WizardState& wizard = m_ctx.state.wizard;
    // Both buttons are set: with the two exclusive, checking one is what clears the other.
    m_download->setChecked(wizard.downloadChosen);
    m_manual->setChecked(!wizard.downloadChosen);
    const QString progress = QString::fromStdString(wizard.progressText);
    m_progress->setText(progress);
    m_progress->setAccessibleName(progress);
    // The label and the bar are shown or hidden each by its own flag in the state.
    m_progress->setVisible(wizard.progressVisible);
    m_bar->setValue(wizard.progressValue);
    m_bar->setVisible(wizard.progressBarVisible);
    const QString caption = QString::fromStdString(wizard.nextCaption);
    // The caption comes from the state, so one button can carry the text each stage of the step
    // needs.
    m_next->setText(caption);
    m_next->setAccessibleName(caption);
    m_next->setEnabled(wizard.nextEnabled);
}

}  // namespace pelmora
