#include "platform/gui/GraphicsObjects.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

TPen::TPen(QObject* parent) : TPersistent(parent) {}

void TPen::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}
void TPen::SetMode(TPenMode m) {
    if (m == mode_) return;
    mode_ = m;
    Changed();
}
void TPen::SetStyle(TPenStyle s) {
    if (s == style_) return;
    style_ = s;
    Changed();
}
void TPen::SetWidth(int w) {
    if (w < 0) w = 0;
    if (w == width_) return;
    width_ = w;
    Changed();
}
void TPen::Assign(const TPersistent* source) {
    if (auto* p = qobject_cast<const TPen*>(source)) {
        if (p == this) return;
        color_ = p->color_;
        mode_ = p->mode_;
        style_ = p->style_;
        width_ = p->width_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

TBrush::TBrush(QObject* parent) : TPersistent(parent) {}

void TBrush::SetColor(TColor c) {
    if (c == color_ && style_ != bsClear) return;
    color_ = c;
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}
void TBrush::SetStyle(TBrushStyle s) {
    if (s == style_) return;
    style_ = s;
    Changed();
}
void TBrush::Assign(const TPersistent* source) {
    if (auto* b = qobject_cast<const TBrush*>(source)) {
        if (b == this) return;
        color_ = b->color_;
        style_ = b->style_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

TFont::TFont(QObject* parent) : TPersistent(parent) {}

void TFont::SetCharset(int c) {
    if (c == charset_) return;
    charset_ = c;
    Changed();
}
void TFont::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}
void TFont::SetHeight(int h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}
void TFont::SetName(const QString& n) {
    if (n == name_) return;
    name_ = n;
    Changed();
}
void TFont::SetPitch(TFontPitch p) {
    if (p == pitch_) return;
    pitch_ = p;
    Changed();
}
int TFont::Size() const {
    // -MulDiv(Height, 72, 96), rounding half away from zero as MulDiv does.
    const double v = -double(height_) * 72.0 / ScreenPixelsPerInch;
    return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}
void TFont::SetSize(int points) {
    // A size whose height does not fit an int gets the farthest height that does.
    const double v = double(points) * ScreenPixelsPerInch / 72.0;
    const double rounded = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    SetHeight(int(std::clamp(-rounded, double(INT_MIN), double(INT_MAX))));
}
void TFont::SetStyle(TFontStyles s) {
    if (s == style_) return;
    style_ = s;
    Changed();
}
void TFont::SetOrientation(int tenths) {
    if (tenths == orientation_) return;
    orientation_ = tenths;
    Changed();
}
void TFont::SetQuality(TFontQuality q) {
    if (q == quality_) return;
    quality_ = q;
    Changed();
}
void TFont::Assign(const TPersistent* source) {
    if (auto* f = qobject_cast<const TFont*>(source)) {
        if (f == this) return;
        charset_ = f->charset_;
        color_ = f->color_;
        height_ = f->height_;
        name_ = f->name_;
        pitch_ = f->pitch_;
        style_ = f->style_;
        orientation_ = f->orientation_;
        quality_ = f->quality_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

QString MapFontFamily(const QString& name) {
    static const QHash<QString, QString> map = {
        {"tahoma", "DejaVu Sans"},          {"ms sans serif", "DejaVu Sans"},
        {"microsoft sans serif", "DejaVu Sans"}, {"verdana", "DejaVu Sans"},
        {"arial", "DejaVu Sans"},           {"segoe ui", "DejaVu Sans"},
        {"ms shell dlg", "DejaVu Sans"},    {"ms shell dlg 2", "DejaVu Sans"},
        {"small fonts", "DejaVu Sans"},     {"system", "DejaVu Sans"},
        {"times new roman", "DejaVu Serif"}, {"courier new", "DejaVu Sans Mono"},
        {"courier", "DejaVu Sans Mono"},    {"lucida console", "DejaVu Sans Mono"},
        {"consolas", "DejaVu Sans Mono"},   {"fixedsys", "DejaVu Sans Mono"},
        {"simsun", "WenQuanYi Micro Hei"},  {"nsimsun", "WenQuanYi Micro Hei"},
        {"microsoft yahei", "WenQuanYi Micro Hei"}, {"simhei", "WenQuanYi Micro Hei"},
        {QString::fromUtf8("宋体"), "WenQuanYi Micro Hei"},
        {QString::fromUtf8("微软雅黑"), "WenQuanYi Micro Hei"},
        {QString::fromUtf8("黑体"), "WenQuanYi Micro Hei"},
    };
    auto it = map.find(name.trimmed().toLower());
    if (it != map.end()) return it.value();
    return name.isEmpty() ? QStringLiteral("DejaVu Sans") : name;
}

namespace {

// The largest character height a font is made with, in pixels: far taller than any text a control
// shows, small enough that the widths of long texts in it stay within Qt's fixed-point text layout
// (and a height of any value makes a font Qt accepts).
constexpr int kMaxFontPixels = 4096;

QFont MakeQFont(const QString& name, int height, TFontStyles style, TFontPitch pitch) {
    QFont f(MapFontFamily(name));
    f.setFamilies({MapFontFamily(name), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    long long px = height;
    if (px < 0) {
        px = -px;
    } else if (px > 0) {
        // Cell height includes the internal leading: DejaVu's em is about 0.86 of its cell.
        px = std::llround(double(px) * 0.86);
    } else {
        px = 11;
    }
    f.setPixelSize(int(std::clamp<long long>(px, 1, kMaxFontPixels)));
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    f.setUnderline(style.testFlag(fsUnderline));
    f.setStrikeOut(style.testFlag(fsStrikeOut));
    if (pitch == fpFixed) f.setFixedPitch(true);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace

// Controls with the same font attributes share one QFont by value (it is implicitly shared), so
// that a window's hundreds of controls do not each make and resolve a font of their own. The
// table lives on the GUI thread only and is never destroyed (no font outlives the application
// through a static destructor); other threads make their font each time.
QFont TFont::ToQFont() const {
    const bool fixed = pitch_ == fpFixed;
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return MakeQFont(name_, height_, style_, pitch_);
    struct Key {
        QString name;
        int height;
        int style;
        bool fixed;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return qHash(k.name) ^ (std::size_t(k.height) * 31u) ^ (std::size_t(k.style) << 20) ^ (k.fixed ? 0x9E37u : 0u);
        }
    };
    static auto* shared = new std::unordered_map<Key, QFont, KeyHash>();
    Key key{name_, height_, int(style_.toInt()), fixed};
    auto it = shared->find(key);
    if (it == shared->end()) it = shared->emplace(std::move(key), MakeQFont(name_, height_, style_, pitch_)).first;
    return it->second;
}
