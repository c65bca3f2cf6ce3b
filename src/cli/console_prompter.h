#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "flows/program/prompter.h"

namespace pelmora {

// The Prompter of command-line runs: no dialog ever opens. Each message goes to the error
// stream as a line of its own after the program's name; a report about a file names the
// file and the problem ("pelmora: PATH: problem"), a warning says so ("pelmora: warning:
// PATH: problem"). A question gets its cautious answer (Cancel or No), an input box its
// empty Cancel answer and a save dialog is cancelled.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(std::ostream& err) : m_err(err) {}

    Answer message(const std::string& text, Buttons buttons, const std::string& title) override;
    void report(const ShownError& error, Gravity gravity = Gravity::Failure) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultAnswer, InputPlacement placement) override;
    std::optional<std::string> saveFile(const SaveDialogRequest& request) override;

    // How many failures, messages, questions and dialogs the run met: each means that
    // something went wrong. Warnings are not among them.
    [[nodiscard]] int told() const { return m_told; }
    [[nodiscard]] int warned() const { return m_warned; }

private:
    void line(const std::string& text);

    std::ostream& m_err;
    int m_told = 0;
    int m_warned = 0;
};

}  // namespace pelmora
