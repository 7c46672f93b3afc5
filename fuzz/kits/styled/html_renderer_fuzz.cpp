// The HTML-subset renderer on arbitrary text: every call must end, in measuring and in drawing
// mode, whatever tags, entities, numbers and nesting the text holds.
// Run with ASAN_OPTIONS=detect_leaks=0: fontconfig keeps its caches until the process ends.
#include "kits/styled/SkHtmlRenderer.h"
#include "kits/styled/SkImageList.h"
#include "platform/gui/Headless.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

namespace {
QGuiApplication* g_app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    PrepareHeadlessEnvironment();
    g_app = new QGuiApplication(*argc, *argv);
    PinFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    static TFont font;
    static TSkImageList images(nullptr, 16, 16);
    if (images.Count() == 0) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        images.Add(icon);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QImage image(160, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TGPGraphics g(&painter);
    for (int mode = 0; mode < 3; ++mode) {
        THTMLTextRequest q;
        q.Graphics = &g;
        q.Font = &font;
        q.Text = text;
        q.LayoutRect = TRect(0, 0, 160, 80);
        q.ImageList = &images;
        q.MeasureOnly = mode == 0;
        q.HitTestOnly = mode == 2;
        q.HitX = 20;
        q.HitY = 5;
        q.WordWrap = mode != 1;
        q.LineSpacing = 2;
        const THTMLTextResult r = DrawHTMLText(q);
        if (r.ContentHeight <= 0) __builtin_trap();
    }
    return 0;
}
