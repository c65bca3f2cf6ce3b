#include "cli/console_prompter.h"

#include <ostream>

namespace pelmora {

Answer ConsolePrompter::message(const std::string& text, Buttons buttons,
                                const std::string& /*title*/) {
    ++m_told;
    m_err << text << '\n' << std::flush;
    return unansweredAnswer(buttons);
}

std::string ConsolePrompter::input(const std::string& prompt, const std::string& /*title*/,
                                   const std::string& /*defaultAnswer*/,
                                   InputPlacement /*placement*/) {
    ++m_told;
    m_err << prompt << '\n' << std::flush;
    return {};
}

std::optional<std::string> ConsolePrompter::saveFile(const SaveDialogRequest& request) {
    ++m_told;
    m_err << request.title << '\n' << std::flush;
    return std::nullopt;
}

}  // namespace pelmora
