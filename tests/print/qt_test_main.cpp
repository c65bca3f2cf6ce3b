#include <QApplication>

#include <gtest/gtest.h>

// The printing and widget tests need an application object for fonts, printers and
// widgets.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
