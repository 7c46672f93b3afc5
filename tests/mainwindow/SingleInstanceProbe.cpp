// The program's single-instance guard in a process of its own, for the tests that run several
// copies with different environments: prints "first" when it holds the guard, then "raised" for
// every request to come to the front, until its standard input closes; prints "second" when
// another copy holds the guard (which has then been asked to come to the front).
// Usage: kova-single-instance-probe KEY
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

#include "mainwindow/SingleInstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kova-single-instance-probe KEY\n");
        return 2;
    }
    kova::mainwindow::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    instance.OnRaiseRequest = [] {
        std::printf("raised\n");
        std::fflush(stdout);
    };
    if (!instance.Acquire()) {
        std::printf("second\n");
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
    });
    return app.exec();
}
