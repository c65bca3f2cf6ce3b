#include <gtest/gtest.h>

#include <QApplication>

// The entry point of the tests that need widgets, fonts or printers: one application
// object for the whole run, made before the first test and gone before the program's
// static objects. Without a platform chosen, the tests run offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
