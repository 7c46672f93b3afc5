/*
 * Pulls the coordinates that a drawing reached out of vector output so that tests can check where
 * things were drawn. SvgCoordinates walks the SVG elements and keeps a stack of accumulated
 * transforms; it reads geometry with NumbersIn, TransformOf and PathDataPoints. PdfPageCoordinates
 * gets the first page's content through FirstPageContent, PdfObjectStream and Inflate, then scans
 * the operators and tracks the current matrix with a q/Q stack. PictureCoordinates replays a
 * QPicture into CollectingEngine through an EngineDevice. PointsOutside boxes any strays, and
 * RenderPdfArea rasterises part of a PDF with pdftoppm.
 */
#include "tests/support/VectorOutput.h"

#include "platform/gui/ImageCodecs.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTransform>
#include <QXmlStreamReader>
#include <zlib.h>

#include <cctype>
#include <optional>

namespace kovatest {

namespace {

// ---- SVG

std::vector<double> NumbersIn(QStringView text) {
    // Matches signed decimals with an optional exponent; it is static, so it is compiled once. For
    // "1e-3,.5-2" it yields 0.001, 0.5 and -2, because the minus sign starts a new number.
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    std::vector<double> values;
    auto it = number.globalMatch(text);
    while (it.hasNext()) values.push_back(it.next().captured().toDouble());
    return values;
}

// A transform attribute: matrix(...), translate(...), scale(...) in order.
QTransform TransformOf(const QString& text) {
    // Only matrix, translate and scale are recognised; any other transform function in the
    // attribute (rotate, skew) is not matched and so has no effect.
    static const QRegularExpression part(QStringLiteral(R"((matrix|translate|scale)\s*\(([^)]*)\))"));
    QTransform t;
    auto it = part.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const std::vector<double> v = NumbersIn(m.captured(2));
        QTransform step;
        // A step whose argument count does not fit (for example matrix with five numbers) stays
        // the identity. translate and scale take a missing second value as 0 and as the first
        // value respectively.
        if (m.captured(1) == QLatin1String("matrix") && v.size() == 6)
            step = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (m.captured(1) == QLatin1String("translate") && !v.empty())
            step = QTransform::fromTranslate(v[0], v.size() > 1 ? v[1] : 0);
        else if (m.captured(1) == QLatin1String("scale") && !v.empty())
            step = QTransform::fromScale(v[0], v.size() > 1 ? v[1] : v[0]);
        // The later step applies first (nearest the element).
        t = step * t;
    }
    // QTransform maps row vectors, so for "translate(10,0) scale(2)" t ends as S*T. The point
    // (1,0) then goes to (2,0) and on to (12,0), as SVG requires.
    return t;
}

// The points a path's data passes through (end points and control points).
std::vector<QPointF> PathDataPoints(const QString& d) {
    std::vector<QPointF> points;
    QPointF at, start;
    QChar command;
    std::vector<double> args;
    // Handles the buffered command with all its arguments, repeating it for each full group, as
    // SVG allows. Leftover arguments that do not fill a group are dropped.
    const auto flush = [&] {
        if (command.isNull()) return;
        const bool relative = command.isLower();
        const QChar c = command.toUpper();
        // Relative coordinates are offsets from the point where the segment starts. `at` moves
        // only after a whole group, so every control point of one curve shares that origin.
        const auto point = [&](double x, double y) { return relative ? at + QPointF(x, y) : QPointF(x, y); };
        size_t i = 0;
        const auto take = [&](size_t n) { return i + n <= args.size(); };
        // Close-path adds no point; it only moves the current point back to where the subpath
        // started.
        if (c == 'Z') {
            at = start;
        } else if (c == 'H') {
            for (; take(1); i += 1) points.push_back(at = QPointF(relative ? at.x() + args[i] : args[i], at.y()));
        } else if (c == 'V') {
            for (; take(1); i += 1) points.push_back(at = QPointF(at.x(), relative ? at.y() + args[i] : args[i]));
        } else if (c == 'A') {
            for (; take(7); i += 7) points.push_back(at = point(args[i + 5], args[i + 6]));
        } else {
            // C carries two control points and an end; S and Q carry one control point and an end;
            // M, L and T carry one point.
            const size_t pairs = c == 'C' ? 3 : (c == 'S' || c == 'Q') ? 2 : 1;
            bool first = true;
            for (; take(2 * pairs); i += 2 * pairs) {
                QPointF end;
                for (size_t k = 0; k < pairs; ++k) {
                    const QPointF p = point(args[i + 2 * k], args[i + 2 * k + 1]);
                    points.push_back(p);
                    end = p;
                }
                at = end;
                // Only the first pair of an M starts a subpath; further pairs in the same command
                // are line-tos. For "M10 20l5 0" the points are (10,20) and then (15,20).
                if (c == 'M' && first) start = at;
                first = false;
            }
        }
        args.clear();
    };
    // The letter alternative comes first, but a number such as "1e5" starting at a digit is still
    // matched whole, exponent included.
    static const QRegularExpression token(QStringLiteral(R"([A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    auto it = token.globalMatch(d);
    while (it.hasNext()) {
        const QString t = it.next().captured();
        if (t.size() == 1 && t[0].isLetter() && t[0] != 'e' && t[0] != 'E') {
            flush();
            command = t[0];
        } else {
            args.push_back(t.toDouble());
        }
    }
    // The last command has no following letter to trigger its handling.
    flush();
    return points;
}

// ---- PDF

// The bytes of an inflated zlib stream; nothing when they do not inflate.
std::optional<QByteArray> Inflate(const QByteArray& data) {
    // Zero-initialised, so zlib uses its default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    QByteArray out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int status = Z_OK;
    // Each round appends whatever output the 64 KiB buffer received; the loop goes on while
    // inflate reports progress.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        // Z_BUF_ERROR with no input left means the data ended before the stream did.
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Truncated or corrupt data gives nothing, even when some bytes were already inflated.
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The dictionary and the stream of object n ("n 0 obj << ... >> stream ... endstream").
bool PdfObjectStream(const QByteArray& pdf, int n, QByteArray& dictionary, QByteArray& stream) {
    // The header must start the text or follow whitespace, so looking for object 2 does not match
    // "12 0 obj". The generation number is fixed at 0.
    const QRegularExpression head(QStringLiteral(R"((?:^|[\r\n\s])%1\s+0\s+obj\b)").arg(n));
    // Latin-1 turns each byte into one character, so the match offsets serve as byte offsets into
    // pdf.
    const auto m = head.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) return false;
    const qsizetype begin = m.capturedEnd();
    const qsizetype keyword = pdf.indexOf("stream", begin);
    const qsizetype objectEnd = pdf.indexOf("endobj", begin);
    // The stream keyword must come before the object's endobj; otherwise the object has no stream.
    if (keyword < 0 || (objectEnd >= 0 && objectEnd < keyword)) return false;
    dictionary = pdf.mid(begin, keyword - begin);
    // Skips the six letters of "stream" and then the single end-of-line (CRLF, CR or LF) that
    // precedes the data.
    qsizetype data = keyword + 6;
    if (pdf.mid(data, 2) == "\r\n") data += 2;
    else if (data < pdf.size() && (pdf[data] == '\n' || pdf[data] == '\r')) data += 1;
    // The length may be given directly or in an object of its own.
    qsizetype length = -1;
    // /Length is either a number or an indirect "N 0 R", in which case the number is read from
    // object N's body.
    static const QRegularExpression direct(QStringLiteral(R"(/Length\s+(\d+)(\s+0\s+R)?)"));
    const auto lm = direct.match(QString::fromLatin1(dictionary));
    if (lm.hasMatch()) {
        if (lm.captured(2).isEmpty()) {
            length = lm.captured(1).toLongLong();
        } else {
            const QRegularExpression lengthObject(
                QStringLiteral(R"((?:^|[\r\n\s])%1\s+0\s+obj\s+(\d+))").arg(lm.captured(1)));
            const auto om = lengthObject.match(QString::fromLatin1(pdf));
            if (om.hasMatch()) length = om.captured(1).toLongLong();
        }
    }
    // Without a usable length the data runs up to endstream, which may include the end-of-line
    // before it.
    if (length < 0) {
        const qsizetype end = pdf.indexOf("endstream", data);
        if (end < 0) return false;
        length = end - data;
    }
    // mid clamps at the end of the file, so a length that is too large yields the remaining bytes.
    stream = pdf.mid(data, length);
    return true;
}

// The content of the first page: its content streams, inflated, one after the other.
std::optional<QByteArray> FirstPageContent(const QByteArray& pdf) {
    // The first object of type /Page (not /Pages) and its /Contents.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![A-Za-z]))"));
    const QString text = QString::fromLatin1(pdf);
    const auto m = page.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The page object is taken to span from the last " obj" before the /Type match to the next
    // endobj after it.
    const qsizetype objectBegin = text.lastIndexOf(QStringLiteral(" obj"), m.capturedStart());
    const qsizetype objectEnd = text.indexOf(QStringLiteral("endobj"), m.capturedEnd());
    if (objectBegin < 0 || objectEnd < 0) return std::nullopt;
    // /Contents is either one reference or an array of them; every "n 0 R" is then taken in order.
    static const QRegularExpression contents(QStringLiteral(R"(/Contents\s*(\[[^\]]*\]|\d+\s+0\s+R))"));
    const auto cm = contents.match(text.mid(objectBegin, objectEnd - objectBegin));
    if (!cm.hasMatch()) return std::nullopt;
    static const QRegularExpression reference(QStringLiteral(R"((\d+)\s+0\s+R)"));
    QByteArray content;
    auto it = reference.globalMatch(cm.captured(1));
    bool any = false;
    while (it.hasNext()) {
        QByteArray dictionary, stream;
        if (!PdfObjectStream(pdf, it.next().captured(1).toInt(), dictionary, stream)) return std::nullopt;
        // Flate streams are inflated; a stream with any other filter makes the whole content
        // unavailable.
        if (dictionary.contains("/FlateDecode")) {
            const std::optional<QByteArray> inflated = Inflate(stream);
            if (!inflated) return std::nullopt;
            stream = *inflated;
        } else if (dictionary.contains("/Filter")) {
            return std::nullopt;
        }
        content += stream;
        // The newline keeps an operator at the end of one stream from running into the first token
        // of the next.
        content += '\n';
        any = true;
    }
    // An empty /Contents array counts as no content.
    if (!any) return std::nullopt;
    return content;
}

// A collecting paint engine: every point of what reaches it, mapped through the painter's
// transformation.
class CollectingEngine : public QPaintEngine {
public:
    // Claims every feature, so the painter hands primitives over as they are instead of emulating
    // them.
    CollectingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<QPointF> points;
    QTransform transform;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        // Points are mapped by the last transform the painter marked dirty; until then it is the
        // identity.
        if (state.state() & QPaintEngine::DirtyTransform) transform = state.transform();
    }
    // Images, pixmaps, ellipses and rectangles each contribute the four corners of their
    // rectangle.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Box(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { Box(r); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { Box(r); }
    void drawPoints(const QPointF* p, int n) override { Add(p, n); }
    void drawPoints(const QPoint* p, int n) override { Add(p, n); }
    void drawLines(const QLineF* l, int n) override {
        for (int i = 0; i < n; ++i) Add({l[i].p1(), l[i].p2()});
    }
    void drawLines(const QLine* l, int n) override {
        for (int i = 0; i < n; ++i) Add({QPointF(l[i].p1()), QPointF(l[i].p2())});
    }
    void drawPolygon(const QPointF* p, int n, PolygonDrawMode) override { Add(p, n); }
    void drawPolygon(const QPoint* p, int n, PolygonDrawMode) override { Add(p, n); }
    // Every element of the path is collected, curve control points included.
    void drawPath(const QPainterPath& path) override {
        for (int i = 0; i < path.elementCount(); ++i) Add({QPointF(path.elementAt(i))});
    }
    void drawEllipse(const QRectF& r) override { Box(r); }
    void drawEllipse(const QRect& r) override { Box(QRectF(r)); }
    void drawRects(const QRectF* r, int n) override {
        for (int i = 0; i < n; ++i) Box(r[i]);
    }
    void drawRects(const QRect* r, int n) override {
        for (int i = 0; i < n; ++i) Box(QRectF(r[i]));
    }
    // Text contributes only its origin point, not the extent of its glyphs.
    void drawTextItem(const QPointF& p, const QTextItem&) override { Add({p}); }

private:
    void Add(std::initializer_list<QPointF> pts) {
        for (const QPointF& p : pts) points.push_back(transform.map(p));
    }
    template <class P>
    void Add(const P* p, int n) {
        for (int i = 0; i < n; ++i) points.push_back(transform.map(QPointF(p[i])));
    }
    void Box(const QRectF& r) { Add({r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}); }
};

}  // namespace

// Reports the stored size at a fixed 96 dpi; a 1000-pixel width gives int(1000 * 25.4 / 96) = 264
// mm.
int EngineDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return int(size_.width() * 25.4 / 96);
        case PdmHeightMM: return int(size_.height() * 25.4 / 96);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
    }
}

std::vector<QPointF> SvgCoordinates(const QByteArray& svg) {
    std::vector<QPointF> out;
    // The stack starts with the identity so that top-level elements map unchanged.
    std::vector<QTransform> transforms{QTransform()};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        // The loop pushes one entry for every start element, with or without a transform
        // attribute, so each end element pops exactly its own entry.
        if (xml.isEndElement()) {
            transforms.pop_back();
            continue;
        }
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto value = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        // The element's own transform applies first, then its parents' transforms.
        const QTransform t = a.hasAttribute(QStringLiteral("transform"))
                                 ? TransformOf(a.value(QStringLiteral("transform")).toString()) * transforms.back()
                                 : transforms.back();
        transforms.push_back(t);
        const QString tag = xml.name().toString();
        std::vector<QPointF> points;
        if (tag == QLatin1String("path")) {
            points = PathDataPoints(a.value(QStringLiteral("d")).toString());
        } else if (tag == QLatin1String("polyline") || tag == QLatin1String("polygon")) {
            const std::vector<double> v = NumbersIn(a.value(QStringLiteral("points")));
            for (size_t i = 0; i + 1 < v.size(); i += 2) points.emplace_back(v[i], v[i + 1]);
        } else if (tag == QLatin1String("line")) {
            points = {QPointF(value("x1"), value("y1")), QPointF(value("x2"), value("y2"))};
        } else if (tag == QLatin1String("rect") || tag == QLatin1String("image")) {
            // Only two opposite corners are collected; a missing attribute reads as 0.
            const QRectF r(value("x"), value("y"), value("width"), value("height"));
            points = {r.topLeft(), r.bottomRight()};
        } else if (tag == QLatin1String("ellipse") || tag == QLatin1String("circle")) {
            const double rx = tag == QLatin1String("circle") ? value("r") : value("rx");
            const double ry = tag == QLatin1String("circle") ? value("r") : value("ry");
            points = {QPointF(value("cx") - rx, value("cy") - ry), QPointF(value("cx") + rx, value("cy") + ry)};
        }
        // An element's points go through its own accumulated transform.
        for (const QPointF& p : points) out.push_back(t.map(p));
    }
    return out;
}

std::vector<QPointF> PdfPageCoordinates(const QByteArray& pdf, bool* ok) {
    std::vector<QPointF> out;
    // ok becomes true only after the whole content has been scanned.
    if (ok) *ok = false;
    const std::optional<QByteArray> content = FirstPageContent(pdf);
    if (!content) return out;
    // The operands are numbers; strings, names, arrays and dictionaries are skipped over.
    std::vector<double> operands;
    std::vector<QTransform> stack;
    QTransform ctm;
    const QByteArray& c = *content;
    qsizetype i = 0;
    const qsizetype n = c.size();
    const auto map = [&](double x, double y) { out.push_back(ctm.map(QPointF(x, y))); };
    while (i < n) {
        const char ch = c[i];
        if (std::isspace(uchar(ch))) {
            ++i;
        } else if (ch == '%') {
            while (i < n && c[i] != '\n' && c[i] != '\r') ++i;
        } else if (ch == '(') {
            // Parentheses nest inside a string and a backslash escapes the next byte; depth
            // reaching 0 ends the string.
            int depth = 0;
            for (; i < n; ++i) {
                if (c[i] == '\\') {
                    ++i;
                    continue;
                }
                if (c[i] == '(') ++depth;
                if (c[i] == ')' && --depth == 0) break;
            }
            ++i;
            // A string's operands belong to a text operator, not to geometry.
            operands.clear();
        } else if (ch == '<' && i + 1 < n && c[i + 1] == '<') {
            // Nested dictionaries are skipped whole; the operands collected so far are kept.
            int depth = 0;
            for (; i + 1 < n; ++i) {
                if (c[i] == '<' && c[i + 1] == '<') ++depth, ++i;
                else if (c[i] == '>' && c[i + 1] == '>' && --depth == 0) break;
            }
            i += 2;
        } else if (ch == '<') {
            // A hex string runs to the next '>'. If there is none, indexOf gives -1, i becomes 0,
            // and the scan stops.
            i = c.indexOf('>', i) + 1;
            if (i <= 0) i = n;
        } else if (ch == '[' || ch == ']') {
            // Arrays (dash patterns, text): their numbers are not coordinates.
            if (ch == '[') {
                const qsizetype close = c.indexOf(']', i);
                i = close < 0 ? n : close + 1;
            } else {
                ++i;
            }
        } else if (ch == '/') {
            // A name runs until whitespace or a delimiter.
            ++i;
            while (i < n && !std::isspace(uchar(c[i])) && !QByteArray("/[]()<>{}%").contains(c[i])) ++i;
        } else if (std::isdigit(uchar(ch)) || ch == '-' || ch == '+' || ch == '.') {
            // A number may carry a sign only at its start or right after an exponent letter;
            // "-1.5e2" reads as -150.
            qsizetype j = i + 1;
            while (j < n && (std::isdigit(uchar(c[j])) || c[j] == '.' || c[j] == 'e' || c[j] == 'E' ||
                             ((c[j] == '-' || c[j] == '+') && (c[j - 1] == 'e' || c[j - 1] == 'E'))))
                ++j;
            operands.push_back(c.mid(i, j - i).toDouble());
            i = j;
        } else {
            qsizetype j = i;
            while (j < n && !std::isspace(uchar(c[j])) && !QByteArray("/[]()<>{}%").contains(c[j])) ++j;
            // A stray delimiter such as ')' or '{' still advances the scan by one byte, so the
            // loop cannot stall.
            if (j == i) j = i + 1;
            const QByteArray op = c.mid(i, j - i);
            i = j;
            const std::vector<double>& v = operands;
            if (op == "q") {
                stack.push_back(ctm);
            } else if (op == "Q") {
                if (!stack.empty()) {
                    ctm = stack.back();
                    stack.pop_back();
                }
            } else if (op == "cm" && v.size() >= 6) {
                const size_t b = v.size() - 6;
                // The last six operands form the matrix, and it applies before the current one
                // (new = M * ctm), as PDF composes cm.
                ctm = QTransform(v[b], v[b + 1], v[b + 2], v[b + 3], v[b + 4], v[b + 5]) * ctm;
            } else if ((op == "m" || op == "l") && v.size() >= 2) {
                map(v[v.size() - 2], v[v.size() - 1]);
            } else if (op == "c" && v.size() >= 6) {
                const size_t b = v.size() - 6;
                for (size_t k = 0; k < 6; k += 2) map(v[b + k], v[b + k + 1]);
            } else if ((op == "v" || op == "y") && v.size() >= 4) {
                const size_t b = v.size() - 4;
                for (size_t k = 0; k < 4; k += 2) map(v[b + k], v[b + k + 1]);
            } else if (op == "re" && v.size() >= 4) {
                const size_t b = v.size() - 4;
                map(v[b], v[b + 1]);
                map(v[b] + v[b + 2], v[b + 1] + v[b + 3]);
            } else if (op == "BI") {
                const qsizetype end = c.indexOf("EI", i);
                i = end < 0 ? n : end + 2;
            }
            // Every operator consumes the operands before it, whether or not it is a recognised
            // one.
            operands.clear();
        }
    }
    // The matrix starts as the identity, so the points are in the page's PDF space, with y growing
    // upward.
    if (ok) *ok = true;
    return out;
}

std::vector<QPointF> PictureCoordinates(const QPicture& picture) {
    CollectingEngine engine;
    EngineDevice device(&engine, 1 << 20);
    {
        QPainter painter(&device);
        QPicture copy = picture;  // (playing is not const)
        copy.play(&painter);
    }
    return engine.points;
}

QRectF PointsOutside(const std::vector<QPointF>& points, const QRectF& area) {
    // An empty box means every point lay inside the area; points on its edges count as inside.
    QRectF box;
    for (const QPointF& p : points)
        if (!(p.x() >= area.left() && p.x() <= area.right() && p.y() >= area.top() && p.y() <= area.bottom()))
            box |= QRectF(p, QSizeF(1e-9, 1e-9));
    return box;
}

QImage RenderPdfArea(const QString& pdf, int dpi, const QRect& crop) {
    // Without pdftoppm on the path, the result is a null image.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    // With -singlefile, pdftoppm writes the output as the stem plus ".png".
    const QString stem = pdf + QStringLiteral(".area");
    QProcess p;
    // Renders only page 1 at the given resolution, cropped to the rectangle in pixels at that
    // resolution.
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"), QString::number(crop.x()),
                   QStringLiteral("-y"), QString::number(crop.y()), QStringLiteral("-W"), QString::number(crop.width()),
                   QStringLiteral("-H"), QString::number(crop.height()), QStringLiteral("-singlefile"),
                   QStringLiteral("-png"), pdf, stem});
    // A run that takes more than a minute or exits with an error gives a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QFile png(stem + QStringLiteral(".png"));
    if (!png.open(QIODevice::ReadOnly)) return {};
    // Converted to RGB32 so that callers compare pixels in one known format.
    return DecodePng(png.readAll()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace kovatest
