// Headless rendering: 96 dpi, pinned fonts, widgets rendered to images and PNGs, the gallery.
#include "TestComponents.h"
#include "TestTypes.h"

#include "platform/gui/Gallery.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"
#include "tests/support/GuiTestSupport.h"

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests run on the offscreen platform at 96 logical dpi. Font names map to fixed installed
// families, and the default TFont resolves to DejaVu Sans at 11 pixels, so text measures and
// renders the same on any host.
TEST(Headless, OffscreenAt96DpiWithPinnedFonts) {
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    TFont f;
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(f.ToQFont()).pixelSize(), 11);
    f.SetName("SimSun");
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "WenQuanYi Micro Hei");
    f.SetName("Courier New");
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "DejaVu Sans Mono");
}

// The panel covers x 10 to 110 and y 10 to 50, exclusive. Its red border lands on the corners
// (10,10) and (109,49), white form shows at (110,50) just outside, and (12,12) is inside the
// yellow fill. The PNG is read back only when KOVA_TEST_OUTPUT names an output folder.
TEST(Headless, RenderWidgetDrawsChildrenAndSavesAPng) {
    RegisterTestClasses();
    TfmTest form;
    form.resize(120, 60);
    form.SetColor(clWhite);
    auto* p = new TTestPanel(&form, &form);
    p->SetBounds(10, 10, 100, 40);
    p->SetColor(clYellow);
    p->SetBorderColor(clRed);
    p->SetCaption(QString::fromUtf8("Panel 面板"));
    const QImage img = kovatest::RenderAndSave(&form, "platform_gui/headless_panel");
    ASSERT_EQ(img.size(), QSize(120, 60));
    EXPECT_EQ(At(img, 5, 5), clWhite);
    EXPECT_EQ(At(img, 10, 10), clRed);
    EXPECT_EQ(At(img, 109, 49), clRed);
    EXPECT_EQ(At(img, 110, 50), clWhite);
    EXPECT_EQ(At(img, 12, 12), clYellow);
    const QString path = QString::fromLocal8Bit(qgetenv("KOVA_TEST_OUTPUT")) + "/platform_gui/headless_panel.png";
    if (!qgetenv("KOVA_TEST_OUTPUT").isEmpty()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(DecodePng(f.readAll()).size(), QSize(120, 60));
    }
}

// RenderAll returns 1: the entry whose factory throws is skipped rather than stopping the run, and
// the working entry lands at test/panel.png under the given folder.
TEST(Headless, GalleryRendersRegisteredEntriesToPngFiles) {
    Gallery::Instance().Add({"test", "panel", 80, 30, [](QWidget* host) -> QWidget* {
                                 auto* p = new TTestPanel(nullptr, host);
                                 p->SetBounds(0, 0, 80, 30);
                                 p->SetColor(clLime);
                                 return p;
                             }});
    Gallery::Instance().Add({"test", "broken", 10, 10, [](QWidget*) -> QWidget* { throw std::runtime_error("no"); }});
    QTemporaryDir dir;
    EXPECT_EQ(Gallery::Instance().RenderAll(dir.path(), "test/"), 1);
    QFile f(dir.path() + "/test/panel.png");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QImage img = DecodePng(f.readAll());
    EXPECT_EQ(img.size(), QSize(80, 30));
    EXPECT_EQ(At(img, 40, 15), clLime);
}

}  // namespace
