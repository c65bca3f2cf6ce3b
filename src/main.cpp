#include <QApplication>

#include "app/application.h"

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    pelmora::Application program;
    program.start();
    return QApplication::exec();
}
