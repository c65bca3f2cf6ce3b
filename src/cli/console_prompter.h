#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "flows/program/prompter.h"

namespace pelmora {

// The Prompter of command-line runs: no dialog ever opens. A message goes to the error
// stream as a line of its own; a question gets its cautious answer (Cancel or No), an
// input box its empty Cancel answer and a save dialog is cancelled. Each of them counts as
// something the user had to be told.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(std::ostream& err) : m_err(err) {}

    Answer message(const std::string& text, Buttons buttons, const std::string& title) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultAnswer, InputPlacement placement) override;
    std::optional<std::string> saveFile(const SaveDialogRequest& request) override;

    // How many messages, questions and dialogs the run met.
    [[nodiscard]] int told() const { return m_told; }

private:
    std::ostream& m_err;
    int m_told = 0;
};

}  // namespace pelmora
