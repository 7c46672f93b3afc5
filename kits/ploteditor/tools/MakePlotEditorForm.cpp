// kova-ploteditor-form [OUT]: builds the plot editor's window definition from its page tables
// and writes it to OUT (or to standard output).
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <exception>

#include "kits/ploteditor/IkPlotEditorFormDesign.h"
#include "platform/gui/Headless.h"

int main(int argc, char** argv) {
    // The program's fonts and resolution: the page controls' tab rows are measured in them.
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    PinFonts();
    try {
        const QByteArray text = IkPlotEditorFormText().toUtf8();
        if (argc < 2) {
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            return 0;
        }
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
            std::fprintf(stderr, "kova-ploteditor-form: cannot write %s\n", argv[1]);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kova-ploteditor-form: %s\n", e.what());
        return 1;
    }
}
