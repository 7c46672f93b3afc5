// kova-gallery: renders every control the linked kit libraries registered, in their main
// states, to PNG files: kova-gallery <output folder> [filter]
#include "platform/gui/Application.h"
#include "platform/gui/Gallery.h"
#include "platform/gui/Headless.h"

#include <cstdio>

int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    TApplication app(argc, argv);
    app.SetTitle(QStringLiteral("kova-gallery"));
    PinFonts();
    if (argc < 2) {
        std::fprintf(stderr, "usage: kova-gallery <output folder> [filter]\n");
        return 2;
    }
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int n = Gallery::Instance().RenderAll(QString::fromLocal8Bit(argv[1]), filter);
    std::printf("kova-gallery: %d of %d entries written to %s\n", n, int(Gallery::Instance().Entries().size()), argv[1]);
    return 0;
}
