/*
 * Sets up an offscreen Qt application at a fixed 96 dpi with pinned fonts, renders widgets into
 * images and writes them as PNG files for tests. PrepareHeadlessEnvironment only sets environment
 * variables and a rounding policy, so it must run before the QApplication exists. PinFonts needs
 * the application to exist. EnsureHeadlessApplication runs the two in that order, once.
 */
#include "platform/gui/Headless.h"

#include "platform/gui/ImageCodecs.h"

#include <QApplication>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

void PrepareHeadlessEnvironment() {
    // Offscreen is chosen only when no platform is set, but the dpi and scale variables are always
    // forced, so pixel output does not depend on the machine.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

bool PinFonts() {
    static const char* files[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    };
    bool all = true;
    for (const char* f : files) {
        // A file counts as failed when it is missing or when Qt rejects it (addApplicationFont
        // returns -1).
        if (!QFile::exists(QString::fromLatin1(f)) || QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0) {
            // Bold/serif are optional extras; the two families the layer maps to are required.
            const QString name = QString::fromLatin1(f);
            // Only these two files clear the result; a missing bold, mono or serif file still
            // returns true.
            if (name.endsWith(QLatin1String("DejaVuSans.ttf")) || name.endsWith(QLatin1String("wqy-microhei.ttc"))) all = false;
        }
    }
    const QStringList windowsSans = {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Verdana", "Arial", "Segoe UI",
                                     "MS Shell Dlg", "MS Shell Dlg 2"};
    for (const QString& n : windowsSans) QFont::insertSubstitutions(n, {"DejaVu Sans", "WenQuanYi Micro Hei"});
    for (const QString& n : {QStringLiteral("Courier New"), QStringLiteral("Courier"), QStringLiteral("Lucida Console")})
        QFont::insertSubstitutions(n, {"DejaVu Sans Mono", "WenQuanYi Micro Hei"});
    for (const QString& n : {QStringLiteral("SimSun"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei")})
        QFont::insertSubstitution(n, QStringLiteral("WenQuanYi Micro Hei"));
    QFont::insertSubstitution(QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont app(QStringLiteral("DejaVu Sans"));
    app.setPixelSize(11);
    // The default application font is drawn without antialiasing and with full hinting.
    app.setStyleStrategy(QFont::NoAntialias);
    app.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(app);
    return all;
}

void EnsureHeadlessApplication(const char* programName) {
    if (QCoreApplication::instance()) return;
    PrepareHeadlessEnvironment();
    // argc, name and argv are static because QApplication keeps referring to them for its
    // lifetime.
    static int argc = 1;
    static QByteArray name;
    name = programName;
    // This static is initialised the first time control reaches it, after name was assigned above,
    // so argv[0] points at the program name's buffer.
    static char* argv[] = {name.data(), nullptr};
    // Never destroyed: an application owned by a static would be torn down by the exit handlers,
    // after Qt's own globals, and crash the program on its way out.
    new QApplication(argc, argv);
    // The result is ignored; missing fonts leave rendering to fontconfig's fallbacks.
    PinFonts();
}

QImage RenderWidget(QWidget* widget) {
    if (!widget) return QImage();
    widget->ensurePolished();
    if (!widget->testAttribute(Qt::WA_WState_Created)) widget->setAttribute(Qt::WA_DontShowOnScreen, true);
    // A zero-sized widget still gets a valid image: a 0x30 widget gives a 1x30 image.
    QImage img(std::max(1, widget->width()), std::max(1, widget->height()), QImage::Format_RGB32);
    img.setDevicePixelRatio(1.0);
    // Prefilling with the palette's window colour gives areas the widget leaves unpainted a
    // defined colour.
    img.fill(widget->palette().color(QPalette::Window));
    widget->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return img;
}

QString SaveTestImage(const QImage& image, const QString& name) {
    QString dir = QString::fromLocal8Bit(qgetenv("KOVA_TEST_OUTPUT"));
    if (dir.isEmpty()) dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    QString file = name;
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) file += QStringLiteral(".png");
    const QString path = QDir(dir).filePath(file);
    // The name may contain folders, e.g. "forms/main" becomes <dir>/forms/main.png, so the file's
    // own parent folder is created too.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = EncodePng(image);
    QFile f(path);
    // Returns an empty string when the file cannot be opened or the write is short.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
    return path;
}
