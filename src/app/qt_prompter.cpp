/*
 * Shows the program's message boxes, text prompts and save-file dialogs with Qt. Each dialog runs
 * modally through run, which keeps a stack of the open ones. dismissAll uses that stack to reject
 * them all and sets a flag. From then on, every pending or later call returns its closed-box
 * answer without showing anything. Before each dialog, the windows are refreshed through the
 * callback given at construction.
 */
#include "app/qt_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

namespace pelmora {

namespace {

QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

// The answer of a box closed without a button: Cancel where it has one, No for a
// question, OK for a box with OK alone.
Answer closedAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::Ok:
            break;
    }
    return Answer::Ok;
}

}  // namespace

QtPrompter::QtPrompter(std::function<void()> refreshWindows)
    : m_refreshWindows(std::move(refreshWindows)) {}

void QtPrompter::refreshWindows() {
    if (m_refreshWindows) {
        m_refreshWindows();
    }
}

// Pushing before exec and popping after keeps m_open in the order the dialogs are nested;
// dismissAll walks it backward.
int QtPrompter::run(QDialog& dialog) {
    m_open.emplace_back(&dialog);
    const int result = dialog.exec();
    m_open.pop_back();
    return result;
}

// The flag is set before any reject, so each exec that returns sees it and reports the closed
// answer.
void QtPrompter::dismissAll() {
    m_dismissed = true;
    // The innermost first: each ends its own event loop.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        // Entries whose data() is null are skipped.
        if (QDialog* dialog = it->data()) {
            dialog->reject();
        }
    }
}

Answer QtPrompter::message(const std::string& text, Buttons buttons, const std::string& title) {
    if (m_dismissed) {
        return closedAnswer(buttons);
    }
    refreshWindows();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(toQt(title));
    box.setText(toQt(text));
    // Plain text, so a name with markup characters is shown as typed.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    const int pressed = run(box);
    // A box closed by dismissAll gives closedAnswer, not the code its reject left.
    if (m_dismissed) {
        return closedAnswer(buttons);
    }
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // A box with OK and Cancel closed any other way counts as Cancel.
            return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    }
}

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
    // The fixed 420-pixel width lets the wrapped label decide the height given by sizeHint.
    dialog.setMinimumWidth(420);
    dialog.resize(420, dialog.sizeHint().height());
    // Moves the dialog's top-left corner to the primary screen's centre; with no screen, the
    // dialog stays where Qt placed it.
    if (placement == InputPlacement::TopLeftAtScreenCentre) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            dialog.move(screen->geometry().center());
        }
    }
    // A rejected dialog, or one closed by dismissAll, gives an empty string, as a cancelled prompt
    // does.
    if (run(dialog) != QDialog::Accepted || m_dismissed) {
        return {};
    }
    return dialog.textValue().toStdString();
}

// Turns "label|patterns" pairs into Qt's form, for example "Bracket Files|*.bkt" into "Bracket
// Files (*.bkt)". Semicolons between patterns become spaces, pairs are joined with ";;", and a
// trailing label without patterns is dropped.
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
    dialog.setWindowTitle(toQt(request.title));
    dialog.setNameFilter(nameFilters(request.filter));
    // Qt's default suffix takes no dot, so ".bkt" becomes "bkt".
    QString suffix = toQt(request.defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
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
    if (run(dialog) != QDialog::Accepted || m_dismissed) {
        return std::nullopt;
    }
    // Only the first selected file is returned; an empty selection counts as cancelled.
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.first().toStdString();
}

}  // namespace pelmora
