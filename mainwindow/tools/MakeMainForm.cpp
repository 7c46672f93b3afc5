// kova-main-form [OUT]: builds the main window's definition from its family tables and writes it
// to OUT (or to standard output), then prints the number of components.
// kova-main-form --handlers: lists every handler name the definition binds, with its event type.
#include <QApplication>
#include <QFile>
#include <QMetaType>
#include <QSet>
#include <cstdio>
#include <exception>

#include "mainwindow/MainFormDesign.h"
#include "platform/gui/WindowDefinition.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const QString arg = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        std::vector<std::pair<QString, int>> bound;
        auto form = kova::mainwindow::design::BuildMainForm(&bound);
        if (arg == "--handlers") {
            QSet<QString> seen;
            for (const auto& [name, type] : bound) {
                if (seen.contains(name)) continue;
                seen.insert(name);
                std::printf("%s %s\n", qPrintable(name), QMetaType(type).name());
            }
            return 0;
        }
        const QByteArray text = WriteComponent(form.get()).toUtf8();
        if (arg.isEmpty()) {
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        } else {
            QFile f(arg);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
                std::fprintf(stderr, "kova-main-form: cannot write %s\n", qPrintable(arg));
                return 1;
            }
        }
        std::fprintf(arg.isEmpty() ? stderr : stdout, "%d components\n", form->ComponentCount());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kova-main-form: %s\n", e.what());
        return 1;
    }
}
