#include <QApplication>
#include <iostream>

#include "backends/display_check.h"
#include "backends/signal_closer.h"
#include "cli/command_line.h"
#include "windows/shell/application.h"

int main(int argc, char* argv[]) {
    const pelmora::CommandLine line = pelmora::parseCommandLine(pelmora::argumentList(argc, argv));
    if (line.action != pelmora::CommandLine::Action::StartWindows) {
        // No application object: a command needs no display.
        return pelmora::runCommandLine(line, std::cout, std::cerr);
    }
    if (const auto problem = pelmora::displayProblem(line.platform, line.display)) {
        std::cerr << "pelmora: " << *problem << '\n';
        return 1;
    }
    // Until the program can end cleanly on a signal, a signal waits.
    pelmora::SignalCloser::holdSignals();
    QApplication qtApp(argc, argv);
    pelmora::Application program(pelmora::StartOptions{.keepDisplay = line.keepDisplay});
    program.start();
    return program.exec();
}
