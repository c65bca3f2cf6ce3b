/*
 * Sends each Prompter call of a command-line run to the error stream as one line and counts it,
 * warnings in m_warned and everything else in m_told, read back through warned() and told(). No
 * call waits for input: each returns its unanswered result at once.
 */
#include "cli/console_prompter.h"

#include <ostream>

namespace pelmora {

void ConsolePrompter::line(const std::string& text) {
    m_err << "pelmora: " << text << '\n' << std::flush;
}

Answer ConsolePrompter::message(const std::string& text, Buttons buttons,
                                const std::string& /*title*/) {
    ++m_told;
    line(text);
    return unansweredAnswer(buttons);
}

void ConsolePrompter::report(const ShownError& error, Gravity gravity) {
    // With a path, the problem is shown after it, or the text when the problem is empty; without a
    // path only the text is shown.
    const std::string said =
        error.path.empty()
            ? error.text
            : error.path + ": " + (error.problem.empty() ? error.text : error.problem);
    if (gravity == Gravity::Warning) {
        ++m_warned;
        line("warning: " + said);
    } else {
        ++m_told;
        line(said);
    }
}

std::string ConsolePrompter::input(const std::string& prompt, const std::string& /*title*/,
                                   const std::string& /*defaultAnswer*/,
                                   InputPlacement /*placement*/) {
    ++m_told;
    line(prompt);
    return {};
}

std::optional<std::string> ConsolePrompter::saveFile(const SaveDialogRequest& request) {
    ++m_told;
    line(request.title);
    return std::nullopt;
}

}  // namespace pelmora
