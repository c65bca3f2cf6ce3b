#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>

#include "flows/program/app_state.h"
#include "flows/program/prompter.h"

class QDialog;
class QFileDialog;
class QProgressDialog;

namespace pelmora {

// The Prompter that shows real dialogs. Before each dialog it brings the windows up
// to date, so that they show the current state behind it.
class QtPrompter : public Prompter {
public:
    // `display` tells where the display stands after the program's switch, for the boxes
    // placed on the screen; without it they go on the screen Qt reports.
    explicit QtPrompter(std::function<void()> refreshWindows = {},
                        const DisplayState* display = nullptr);

    Answer message(const std::string& text, Buttons buttons = Buttons::Ok,
                   const std::string& title = kProgramTitle) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultAnswer,
                      InputPlacement placement = InputPlacement::Default) override;
    std::optional<std::string> saveFile(const SaveDialogRequest& request) override;
    std::optional<std::string> openFile(const OpenDialogRequest& request) override;
    bool previewRows(const RowPreview& preview) override;
    void beginProgress(const std::string& title, const std::string& text,
                       std::function<void()> cancel) override;
    void endProgress() override;

    // Closes every dialog that is open as its Cancel would (a box with OK alone as OK,
    // a question as No), and from now on answers every new one that way at once without
    // showing it: the program is ending.
    void dismissAll();
    [[nodiscard]] bool dismissed() const { return m_dismissed; }

    // "Bracket Files|*.bkt|All Files|*.*" as a file dialog's name filters:
    // "Bracket Files (*.bkt);;All Files (*.*)".
    [[nodiscard]] static QString nameFilters(const std::string& filter);
    // Sets up a save dialog as `request` asks.
    static void configureSaveDialog(QFileDialog& dialog, const SaveDialogRequest& request);

private:
    void refreshWindows();
    // Runs the dialog, open to dismissAll() meanwhile; QDialog's result.
    int run(QDialog& dialog);
    // Runs a file dialog: the file chosen, or nothing when cancelled or dismissed.
    std::optional<std::string> chosenFile(QFileDialog& dialog);

    std::function<void()> m_refreshWindows;
    const DisplayState* m_display;
    std::vector<QPointer<QDialog>> m_open;
    QPointer<QProgressDialog> m_progress;
    bool m_dismissed = false;
};

}  // namespace pelmora
