/*
 * Shows the program's questions, text prompts, file dialogs, row previews and progress window as
 * modal Qt dialogs. Each dialog runs through run(), which keeps a stack of the open dialogs so
 * that dismissAll() can reject them from the innermost out. Once dismissAll() has set the
 * dismissed flag, each method returns its unanswered result at once, and it checks the flag again
 * after its dialog ends. Before each dialog the windows are refreshed through the callback given
 * at construction.
 */
#include "windows/shell/qt_prompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "windows/shell/screen_area.h"
#include "windows/shell/widget_kit.h"

#include <algorithm>

namespace pelmora {

namespace {

// Escape and the window's close box on a question that has no Cancel button of its own:
// a message box would ignore both and stay, so they end it without a button, which
// the question takes as Cancel (asked again later).
class QuestionPutOff : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key or the close, so the box ends only through the reject below.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box == nullptr) {
            return false;
        }
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        if (escape || event->type() == QEvent::Close) {
            // A rejected message box has no clicked button, which message() reads as Cancel for
            // this question.
            box->reject();
            return true;
        }
        return false;
    }
};

}  // namespace

QtPrompter::QtPrompter(std::function<void()> refreshWindows, const DisplayState* display)
    : m_refreshWindows(std::move(refreshWindows)), m_display(display) {}

// Without a callback the refresh is skipped.
void QtPrompter::refreshWindows() {
    if (m_refreshWindows) {
        m_refreshWindows();
    }
}

// The dialog stays on m_open only while its event loop runs; the QPointer turns null if the dialog
// is destroyed before dismissAll() reaches it.
int QtPrompter::run(QDialog& dialog) {
    m_open.emplace_back(&dialog);
    const int result = dialog.exec();
    m_open.pop_back();
    return result;
}

void QtPrompter::dismissAll() {
    // Set first, so the code after each run() sees it and answers as unanswered rather than with
    // the rejected result.
    m_dismissed = true;
    // A question that one of the dialogs asks of its own (the save dialog's "already
    // exists" box) runs an event loop inside the dialog's: it goes first, or the
    // dialog's loop could never end.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // Only visible modal dialogs that this prompter did not open itself are rejected here; its
        // own come in the next loop.
        if (dialog != nullptr && dialog->isVisible() && dialog->isModal() &&
            std::none_of(m_open.begin(), m_open.end(),
                         [dialog](const QPointer<QDialog>& own) { return own == dialog; })) {
            dialog->reject();
        }
    }
    // The innermost first: each ends its own event loop.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (QDialog* dialog = it->data()) {
            dialog->reject();
        }
    }
}

// Answers without showing anything once dismissed; a dismissal while the box is open also gives
// the unanswered answer.
Answer QtPrompter::message(const std::string& text, Buttons buttons, const std::string& title) {
    if (m_dismissed) {
        return unansweredAnswer(buttons);
    }
    refreshWindows();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(toQt(title));
    box.setText(toQt(text));
    // The text shows as written, even where it looks like rich text.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            // Escape picks the escape button; for YesNoDefaultNo that is No.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case Buttons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::SaveDiscardCancel:
            box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Save);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::ReplaceSkipCancel: {
            QPushButton* replace =
                box.addButton(QStringLiteral("&Replace All"), QMessageBox::AcceptRole);
            replace->setObjectName(QStringLiteral("replaceAllButton"));
            box.addButton(QStringLiteral("&Skip Existing"), QMessageBox::ActionRole)
                ->setObjectName(QStringLiteral("skipExistingButton"));
            // Cancel doubles as the escape button, so Escape ends the question as Cancel.
            box.setEscapeButton(box.addButton(QMessageBox::Cancel));
            box.setDefaultButton(replace);
            break;
        }
        case Buttons::RestoreDiscard: {
            QPushButton* restore =
                box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
            // No Cancel button here, which is why the filter below handles Escape and the close
            // box.
            box.addButton(QMessageBox::Discard);
            box.setDefaultButton(restore);
            break;
        }
    }
    QuestionPutOff putOff;
    if (buttons == Buttons::RestoreDiscard) {
        box.installEventFilter(&putOff);
    }
    const int pressed = run(box);
    if (m_dismissed) {
        return unansweredAnswer(buttons);
    }
    // With buttons added by text, exec() gives no standard button value, so the clicked button's
    // role decides.
    if (buttons == Buttons::ReplaceSkipCancel) {
        QAbstractButton* clicked = box.clickedButton();
        // Null when the box ended without a button, as through a rejection.
        if (clicked == nullptr) {
            return Answer::Cancel;
        }
        switch (box.buttonRole(clicked)) {
            case QMessageBox::AcceptRole:
                return Answer::Replace;
            case QMessageBox::ActionRole:
                return Answer::Skip;
            default:
                return Answer::Cancel;
        }
    }
    if (buttons == Buttons::RestoreDiscard) {
        // Escape or the close box leaves the question for the next start.
        QAbstractButton* clicked = box.clickedButton();
        if (clicked != nullptr && clicked == box.button(QMessageBox::Discard)) {
            return Answer::Discard;
        }
        // Restore is the one button with AcceptRole here.
        return clicked != nullptr && box.buttonRole(clicked) == QMessageBox::AcceptRole
                   ? Answer::Restore
                   : Answer::Cancel;
    }
    // exec() returns the standard button pressed for all the questions that use standard buttons
    // only.
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Save:
            return Answer::Save;
        case QMessageBox::Discard:
            return Answer::Discard;
        default:
            // A box closed any other way counts as closed without a button.
            return unansweredAnswer(buttons);
    }
}

// An empty string stands both for an empty answer and for a cancelled or dismissed prompt.
std::string QtPrompter::input(const std::string& prompt, const std::string& title,
                              const std::string& defaultAnswer, InputPlacement placement) {
    if (m_dismissed) {
        return {};
    }
    refreshWindows();
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(toQt(title));
    dialog.setLabelText(toQt(prompt));
    dialog.setTextValue(toQt(defaultAnswer));
    // A long prompt wraps into a box of a comfortable width rather than one long line.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setWordWrap(true);
    }
    dialog.setMinimumWidth(420);
    // The height follows the size hint at the fixed width of 420 pixels, so the wrapped prompt
    // sets how tall the dialog is.
    dialog.resize(420, dialog.sizeHint().height());
    if (placement == InputPlacement::TopLeftAtScreenCentre) {
        // Without a display state, a default one is passed, and the reported screen decides.
        if (const QRect screen = screenArea(m_display != nullptr ? *m_display : DisplayState{});
            !screen.isEmpty()) {
            // The dialog's top-left corner goes to the screen's centre; an empty screen rectangle
            // leaves the dialog where Qt places it.
            dialog.move(screen.center());
        }
    }
    if (run(dialog) != QDialog::Accepted || m_dismissed) {
        return {};
    }
    return dialog.textValue().toStdString();
}

// Parts are taken in pairs of caption and patterns; a last caption without patterns is dropped,
// and semicolons between patterns become spaces, so "Data|*.txt;*.csv" gives "Data (*.txt *.csv)".
QString QtPrompter::nameFilters(const std::string& filter) {
    const QStringList parts = toQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void QtPrompter::configureSaveDialog(QFileDialog& dialog, const SaveDialogRequest& request) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Choosing where to save deletes and renames nothing: the dialog's own Delete would
    // take a whole pool folder, every player's bracket in it, at one click.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setWindowTitle(toQt(request.title));
    dialog.setNameFilter(nameFilters(request.filter));
    QString suffix = toQt(request.defaultExtension);
    // The default suffix is wanted without its dot: ".bkt" becomes "bkt".
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    // An empty directory or file name leaves the dialog's own choice in place.
    if (!request.initialDirectory.empty()) {
        dialog.setDirectory(toQt(request.initialDirectory));
    }
    if (!request.fileName.empty()) {
        dialog.selectFile(toQt(request.fileName));
    }
}

std::optional<std::string> QtPrompter::saveFile(const SaveDialogRequest& request) {
    if (m_dismissed) {
        return std::nullopt;
    }
    refreshWindows();
    QFileDialog dialog(QApplication::activeWindow());
    configureSaveDialog(dialog, request);
    return chosenFile(dialog);
}

// Shared by the save and open dialogs; only the first selected file is returned.
std::optional<std::string> QtPrompter::chosenFile(QFileDialog& dialog) {
    if (run(dialog) != QDialog::Accepted || m_dismissed) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.first().toStdString();
}

std::optional<std::string> QtPrompter::openFile(const OpenDialogRequest& request) {
    if (m_dismissed) {
        return std::nullopt;
    }
    refreshWindows();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Opening a file deletes and renames nothing.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setWindowTitle(toQt(request.title));
    dialog.setNameFilter(nameFilters(request.filter));
    if (!request.initialDirectory.empty()) {
        dialog.setDirectory(toQt(request.initialDirectory));
    }
    return chosenFile(dialog);
}

// True only when the accept button was pressed and the prompter was not dismissed meanwhile.
bool QtPrompter::previewRows(const RowPreview& preview) {
    if (m_dismissed) {
        return false;
    }
    refreshWindows();
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("rowPreviewWindow"));
    dialog.setWindowTitle(toQt(preview.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(toQt(preview.text), &dialog);
    text->setObjectName(QStringLiteral("previewText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* rows = new QTreeWidget(&dialog);
    rows->setObjectName(QStringLiteral("previewRows"));
    rows->setRootIsDecorated(false);
    rows->setAlternatingRowColors(true);
    rows->setWordWrap(true);
    rows->setHeaderLabels({QStringLiteral("Player"), QStringLiteral("Check")});
    // Rows whose check failed show both columns in dark red.
    const QColor errorColour(170, 0, 0);
    for (const RowPreview::Row& row : preview.rows) {
        auto* item = new QTreeWidgetItem(rows, {toQt(row.name), toQt(row.status)});
        // The tooltip shows the whole status where the column cuts it short.
        item->setToolTip(1, toQt(row.status));
        if (!row.ok) {
            item->setForeground(0, errorColour);
            item->setForeground(1, errorColour);
        }
    }
    rows->header()->setStretchLastSection(true);
    rows->resizeColumnToContents(0);
    // The name column fits its widest name plus 16 pixels, but never more than 240: a 300-pixel
    // name column is cut to 240.
    rows->setColumnWidth(0, std::min(rows->columnWidth(0) + 16, 240));
    layout->addWidget(rows, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(toQt(preview.accept), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("previewAcceptButton"));
    accept->setEnabled(preview.canAccept);
    // When the preview does not allow accepting, the button is neither enabled nor the default, so
    // Enter does not press it.
    accept->setDefault(preview.canAccept);
    buttons->addButton(QDialogButtonBox::Cancel)
        ->setObjectName(QStringLiteral("previewCancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(900, 480);
    return run(dialog) == QDialog::Accepted && !m_dismissed;
}

void QtPrompter::beginProgress(const std::string& title, const std::string& text,
                               std::function<void()> cancel) {
    // At most one progress window is open: a new one replaces the old.
    endProgress();
    // A range of 0 to 0 shows a busy indicator rather than a count.
    auto* progress = new QProgressDialog(QString::fromStdString(text), QStringLiteral("Cancel"), 0,
                                         0, QApplication::activeWindow());
    progress->setObjectName(QStringLiteral("progressWindow"));
    progress->setWindowTitle(QString::fromStdString(title));
    progress->setWindowModality(Qt::ApplicationModal);
    // No delay before showing, and no automatic close or reset, so the window stays until
    // endProgress().
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Closing deletes the window; m_progress is a QPointer and turns null then.
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // The connection has the window as its context, so it ends with the window.
    QObject::connect(progress, &QProgressDialog::canceled, progress, [cancel = std::move(cancel)] {
        if (cancel) {
            cancel();
        }
    });
    m_progress = progress;
    progress->show();
    // The window shows before the work it stands for blocks the event loop's first turn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPrompter::endProgress() {
    if (m_progress != nullptr) {
        QProgressDialog* progress = m_progress;
        // Cleared first, so a second call does nothing.
        m_progress = nullptr;
        // Closing a progress dialog emits canceled, which would run the cancel callback; cutting
        // the connection first keeps a normal end from counting as a cancel.
        QObject::disconnect(progress, &QProgressDialog::canceled, nullptr, nullptr);
        progress->close();
    }
}

}  // namespace pelmora
