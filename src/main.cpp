#include <QApplication>

#include "app/application.h"
#include "app/signal_closer.h"

int main(int argc, char* argv[]) {
    // Until the program can end cleanly on a signal, a signal waits.
    pelmora::SignalCloser::holdSignals();
    QApplication qtApp(argc, argv);
    pelmora::Application program;
    program.start();
    return program.exec();
}
