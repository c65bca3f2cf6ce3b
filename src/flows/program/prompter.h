#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flows/program/shown_error.h"

namespace pelmora {

// The program's title: the caption of every message box that has none of its own.
inline constexpr const char* kProgramTitle = "Pelmora";

// The buttons of a message box; the first named is the default, Escape the last, but
// for YesNoDefaultNo (No the default) and RestoreDiscard (Escape keeps the question for
// later: Cancel).
enum class Buttons {
    Ok,
    OkCancel,
    YesNo,
    YesNoDefaultNo,
    SaveDiscardCancel,
    RestoreDiscard,
    ReplaceSkipCancel,  // "Replace All", "Skip Existing", "Cancel"
};
enum class Answer { Ok, Cancel, Yes, No, Save, Discard, Restore, Replace, Skip };

// The answer of a box that nobody answers (closed without a button, or when no one can
// be asked): Cancel where it has one, No for a question, OK for a box with OK alone.
[[nodiscard]] constexpr Answer unansweredAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::OkCancel:
        case Buttons::SaveDiscardCancel:
        case Buttons::RestoreDiscard:
        case Buttons::ReplaceSkipCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo:
            return Answer::No;
        case Buttons::Ok:
            break;
    }
    return Answer::Ok;
}

// Where an input box appears.
enum class InputPlacement { Default, TopLeftAtScreenCentre };

struct SaveDialogRequest {
    std::string title;
    std::string filter;            // e.g. "Bracket Files|*.bkt"
    std::string defaultExtension;  // e.g. ".bkt"
    std::string initialDirectory;
    std::string fileName;
};

struct OpenDialogRequest {
    std::string title;
    std::string filter;  // e.g. "CSV Files|*.csv|All Files|*.*"
    std::string initialDirectory;
};

// A window that lists rows, each a name and what is said of it, and asks whether to go
// on: `accept` names the button that goes on, and the other button is Cancel.
struct RowPreview {
    struct Row {
        std::string name;
        std::string status;
        bool ok = true;
    };
    std::string title;
    std::string text;  // above the rows
    std::vector<Row> rows;
    std::string accept;
    bool canAccept = true;  // false: nothing to go on with, Cancel alone
};

// Every message box, question, input box and file dialog of the program goes
// through this interface. The Qt implementation shows real dialogs; tests script
// the answers and read back the texts shown.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box. Returns the button pressed; a box with OK alone gives Ok.
    virtual Answer message(const std::string& text, Buttons buttons = Buttons::Ok,
                           const std::string& title = kProgramTitle) = 0;

    // A failure, or a warning, about a file or folder. The windows show its text in an OK
    // message box; the command line writes "pelmora: PATH: problem".
    virtual void report(const ShownError& error, Gravity gravity = Gravity::Failure) {
        (void)gravity;
        message(error.text);
    }

    // An input box. Cancel gives an empty text.
    virtual std::string input(const std::string& prompt, const std::string& title,
                              const std::string& defaultAnswer,
                              InputPlacement placement = InputPlacement::Default) = 0;

    // A save-file dialog. Gives the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> saveFile(const SaveDialogRequest& request) = 0;

    // An open-file dialog. Gives the chosen path, or nothing when cancelled or where no
    // dialog can be shown.
    virtual std::optional<std::string> openFile(const OpenDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // The window of `preview`. True when its accept button was pressed; where no window
    // can be shown, false.
    virtual bool previewRows(const RowPreview& preview) {
        (void)preview;
        return false;
    }

    // A window that says `text` while something runs, with a "Cancel" button that calls
    // `cancel`; it stays until endProgress. Where nothing can be shown, nothing is.
    virtual void beginProgress(const std::string& title, const std::string& text,
                               std::function<void()> cancel) {
        (void)title;
        (void)text;
        (void)cancel;
    }
    virtual void endProgress() {}
};

}  // namespace pelmora
