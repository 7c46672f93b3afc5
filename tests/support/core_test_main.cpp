// Entry point of the non-GUI tests: a QCoreApplication exists so that code which hands work to
// the main thread (the dispatcher, timers) has an event loop to use.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
