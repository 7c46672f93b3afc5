// TCanvas: the framework canvas over QPainter, keeping GDI's pixel rules.
//
// - MoveTo/LineTo and Polyline leave out the end point of each line.
// - Rectangle, FillRect, Ellipse, RoundRect, FrameRect cover Left..Right-1 and Top..Bottom-1.
//   With a clear pen, Rectangle/Ellipse/RoundRect fill one pixel less to the right and bottom
//   (Left..Right-2), as GDI does.
// - Pen width 0 and 1 draw one-pixel lines; dash styles are laid out in pixels (dash 18/6,
//   dot 3/3, dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3) and their gaps are painted with the
//   background colour when the background mode is opaque. Wider pens lay them out in pen widths
//   (dash 4/2, dot 1/2, dash-dot 4/2/1/2, dash-dot-dot 4/2/1/2/1/2), each dash with round caps.
// - A wide line that reaches past the canvas's area (widened by the pen's width) is cut to it
//   before it is stroked, each piece keeping its place in the dash pattern: far ends draw what a
//   short line draws there. On a vector device one-pixel lines, rectangles and ellipses are cut
//   the same way before they are written (a file's viewer lays out all it is given): an outline
//   keeps what lies within the area widened by the pen, its dashes where the whole outline has
//   them, and a fill what lies within the area. An SVG file keeps no clipping (Qt's generator
//   writes shapes unclipped), so its area is the whole page.
// - A line whose sides crowd its rows (thousands of them across each row, as a star of long
//   chords has) is drawn in time and memory that grow with its sides and the pixels it covers
//   where it shows: on a device of pixels and on a recorded picture as its pixels (those whose
//   centres lie within half the pen's width of a dash; for a one-pixel pen the pixels the screen
//   shows), on other vector devices a few sides at a time. Other lines are the painter's stroke.
// - The background mode follows the brush as the framework's canvas sets it: a solid brush makes
//   it opaque with the brush colour, any other brush transparent. SetBkMode/SetBkColor change it
//   until the brush changes again.
// - Text: TextOut/TextRect/DrawText paint the text cell background when the mode is opaque.
// - No anti-aliasing unless SetAntialiasing(true) (shapes) / SetTextAntialiasing(true) (text).
// - On a vector device (a picture being recorded, SVG, PDF, a printer), whose picture is shown at
//   other sizes, one-pixel lines stay lines: one pixel of the picture wide, placed on the pixels
//   the screen shows (end point left out, dash patterns in pixels); the lines of one LineSegments
//   call are one path, in which lines that join end to start are one line. Only devices of pixels
//   get one-pixel lines pixel by pixel.
// - Polygon fills cover the pixels the painter's fill covers, for any number of corners. A picture
//   recorded within a clip keeps a polygon as one shape while the painter replays it in time that
//   grows with its rows; a polygon of more corners than the painter fills, or whose rows many of
//   its edges cross, is recorded as the pixels the screen shows (see FillPolygonRows).
//
// A canvas draws on a QImage (pixel access, raster operations, copies between canvases) or on
// any QPaintDevice (a widget during its paint event). Coordinates are logical; SetOrigin shifts
// them (the window origin), clipping regions are kept in device coordinates.
//
// A canvas on a caller's painter takes the painter's coordinates at hand-over as its device
// coordinates (the caller's transformation stays under the canvas's origin), and its device
// area is the painter's device mapped into them; a device without a size of its own (a picture
// being recorded) leaves the area unbounded, but for the painter's clipping.
#pragma once

#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsObjects.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TGraphic;
struct LinePiece;

// DrawText format flags.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
    DT_NOFULLWIDTHCHARBREAK = 0x80000,
    DT_HIDEPREFIX = 0x100000,
    DT_PREFIXONLY = 0x200000,
};

// TextOut reference point (SetTextAlign).
enum : unsigned {
    TA_LEFT = 0, TA_TOP = 0, TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6,
    TA_BOTTOM = 8, TA_BASELINE = 24,
};

enum TBkMode { bmTransparent = 1, bmOpaque = 2 };

// Copy modes (raster operations) of CopyRect/Draw/StretchDraw.
enum TCopyMode : uint32_t {
    cmBlackness = 0x00000042,
    cmDstInvert = 0x00550009,
    cmMergeCopy = 0x00C000CA,
    cmMergePaint = 0x00BB0226,
    cmNotSrcCopy = 0x00330008,
    cmNotSrcErase = 0x001100A6,
    cmPatCopy = 0x00F00021,
    cmPatInvert = 0x005A0049,
    cmPatPaint = 0x00FB0A09,
    cmSrcAnd = 0x008800C6,
    cmSrcCopy = 0x00CC0020,
    cmSrcErase = 0x00440328,
    cmSrcInvert = 0x00660046,
    cmSrcPaint = 0x00EE0086,
    cmWhiteness = 0x00FF0062,
};

class TCanvas {
public:
    // A canvas on an image: pixel reads, raster operations and copies work.
    explicit TCanvas(QImage* image);
    // A canvas on another paint device (a widget inside paintEvent). Pixels() reads clNone.
    explicit TCanvas(QPaintDevice* device);
    // A canvas on a painter owned by the caller (already begun). Pixel reads give clNone.
    // Set-up the painter has at hand-over (transformation) stays under the canvas's origin.
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen* Pen() const { return pen_.get(); }
    TBrush* Brush() const { return brush_.get(); }
    TFont* Font() const { return font_.get(); }
    // Copy the objects in (the canvas keeps its own).
    void SetPen(const TPen* p) { pen_->Assign(p); }
    void SetBrush(const TBrush* b) { brush_->Assign(b); }
    void SetFont(const TFont* f) { font_->Assign(f); }

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode m) { copyMode_ = m; }

    TBkMode BkMode() const { return bkMode_; }
    void SetBkMode(TBkMode m) { bkMode_ = m; }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    unsigned TextAlign() const { return textAlign_; }
    void SetTextAlign(unsigned flags) { textAlign_ = flags; }

    bool Antialiasing() const { return antialias_; }
    void SetAntialiasing(bool on);
    bool TextAntialiasing() const { return textAntialias_; }
    void SetTextAntialiasing(bool on) { textAntialias_ = on; }

    // Lines and shapes.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    // Separate lines between the pairs of points (ends[0]-ends[1], ends[2]-ends[3], ...), each
    // drawn as MoveTo/LineTo draws it (a dash pattern starts anew on each), with the pen set up
    // once for them all. The pen position stays where it was.
    void LineSegments(const std::vector<TPoint>& ends);
    // The outline and, with a brush, the area inside it by the fill rule: odd-even (alternate) or
    // winding, as the polygon fill mode of the platform's canvas.
    void Polygon(const std::vector<TPoint>& points, Qt::FillRule rule = Qt::OddEvenFill);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
    // Arcs (counter-clockwise from the radial through (x3,y3) to the radial through (x4,y4)).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    // A dotted focus rectangle (XOR of every other pixel).
    void DrawFocusRect(const TRect& r);
    // Flood fill of the area of colour c (fsSurface) or bounded by colour c (fsBorder); images only.
    enum TFillStyle { fsSurface, fsBorder };
    void FloodFill(int x, int y, TColor c, TFillStyle style);

    // Pixels. Reading outside the image, or on a non-image canvas, gives clNone.
    TColor Pixels(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    // Text.
    void TextOut(int x, int y, const QString& text);
    // Text clipped to r, drawn at (x, y).
    void TextRect(const TRect& r, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    TSize TextExtent(const QString& text) const;
    // DrawText with DT_ flags. Returns the height of the text; with DT_VCENTER or DT_BOTTOM the
    // offset from r.Top to the bottom of the text. With DT_CALCRECT draws nothing and updates r
    // (Right and Bottom; Right only for a single line without DT_WORDBREAK).
    int DrawText(const QString& text, TRect& r, unsigned format);
    int DrawText(const QString& text, const TRect& r, unsigned format) {
        TRect copy = r;
        return DrawText(text, copy, format & ~unsigned(DT_CALCRECT));
    }

    // Pictures.
    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    // Copies src (in source's coordinates) into dest, stretched, with CopyMode. source may be
    // this canvas. A negative-width/height destination mirrors the copy.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& src);
    // Raw block transfers in device-independent form: (x, y, w, h) where w or h may be negative
    // (mirrored copy).
    void StretchBlt(int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw,
                    int sh, TCopyMode rop);
    void BitBlt(int x, int y, int w, int h, const TCanvas& source, int sx, int sy, TCopyMode rop) {
        StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
    }
    // Draws image into dest (stretched from src) leaving pixels of colour key unchanged.
    void DrawTransparent(const TRect& dest, const QImage& image, const TRect& src, TColor key);
    void DrawImage(const TRect& dest, const QImage& image, const TRect& src);
    // Draws stamp (premultiplied ARGB whose pixels are fully opaque or fully transparent) with its
    // top-left corner at each of the points: its opaque pixels replace the canvas's, clipped.
    void Stamp(const QImage& stamp, const std::vector<TPoint>& at);

    // Clipping, in logical coordinates at the time of the call.
    void SetClipRect(const TRect& r);
    void IntersectClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    void SetClipRegion(const QRegion& logical);
    void ClearClipping();
    bool HasClipping() const { return clipped_; }
    // The clipping box in logical coordinates (the whole device when not clipped).
    TRect ClipRect() const;

    // Origin (the window origin): logical point (x, y) maps to device (x - ox, y - oy)... as the
    // platform's window origin. MoveWindowOrg adds to it. Clipping stays in device coordinates.
    void SetWindowOrg(int x, int y);
    void MoveWindowOrg(int dx, int dy) { SetWindowOrg(org_.X + dx, org_.Y + dy); }
    TPoint WindowOrg() const { return org_; }

    // Save/restore of pen, brush, font, clipping, origin and modes (SaveDC/RestoreDC).
    void Save();
    void Restore();

    // Whether the canvas draws on a vector device (see above): pictures made of pixels for the
    // screen (copies of stamped pixels) do not belong there.
    bool VectorDevice();

    // The image behind the canvas, or nullptr.
    QImage* Image() const { return image_; }
    QPainter* Painter();
    // Size of the device (the area the canvas can paint; see above for a caller's painter).
    TSize DeviceSize() const;
    // Ends painting (the canvas on an image must be finished before the image is resized).
    void Finish();

private:
    struct SavedState;
    void Init();
    void Begin();
    // The device area in device coordinates: what an unclipped canvas covers.
    QRect DeviceRect() const;
    void ApplyTransform();
    void ApplyClip();
    void BrushChanged();
    QBrush MakeBrush() const;
    QColor PenColor() const;
    QColor BkQColor() const;
    // Draws the outline of a polyline (points in logical coords) with the pen rules.
    void StrokeThin(const std::vector<QPoint>& points, bool closed);
    // Where a line of the given width stroked by the painter can show: the canvas's area (its
    // clipping box) widened by the width, in logical coordinates; empty when nothing shows.
    QRectF WideLineBounds(qreal width) const;
    // Strokes the line through the points (closed: back to the first one) with the painter's pen:
    // as it is when it lies within bounds, else the pieces of it inside bounds, each starting its
    // dash pattern where the whole line has it there (so far ends never reach the stroker). A
    // crowded line (many sides crossing each row, as a star of long chords has) goes to the
    // stroker a few sides at a time, or as the pixels it covers where the device takes pixels:
    // its time and memory grow with its sides and its pixels that show, whatever its crossings.
    void StrokeWideLine(const QPolygonF& line, bool closed, const QRectF& bounds);
    // Saves the painter and sets it up for lines stroked with the pen (its raster operation, the
    // pen at least a pixel wide, no brush); gives the pen's width. Restore after.
    qreal BeginWideStroke();
    // The pieces of a crowded line (see Stroke.cpp) drawn as the pixels of their stroke with the
    // painter's pen, on a device of pixels or a recorded picture drawn on without a transformation
    // beyond a shift by whole pixels or smoothing; false where the painter has to stroke them.
    bool StrokePixels(const std::vector<LinePiece>& pieces);
    void PlotLine(int x0, int y0, int x1, int y1, bool includeLast);
    // The rectangle (logical coordinates) outside which no pixel of a one-pixel line shows.
    QRect PixelLineBounds() const;
    void PutPenPixel(int x, int y, bool on);
    void FlushPixels();
    // Whether the gaps of the pen's dashes are drawn (in the background colour).
    bool PenGapsShow() const;
    // Whether plain opaque pixels may be written straight into the image.
    bool WritesImagePixels() const;
    // Whether they may be, drawn as the painter now draws: a plain copy, not faded.
    bool WritesPlainPixels() const;
    // The pixels that can show through the painter, in logical coordinates: the device's area
    // within the painter's clip.
    QRect PaintablePixels() const;
    // The fill of a polygon row by row, on a device of pixels or into a recorded picture (see
    // Canvas.cpp); false where the painter fills it.
    bool FillPolygonRows(const std::vector<TPoint>& points, Qt::FillRule rule);
    void RecordPolygonFill(const std::vector<TPoint>& points, Qt::FillRule rule, const QRect& bounds);
    void ApplyPenMode();
    QPainter::CompositionMode PenComposition() const;
    QPen WidePen() const;
    bool PenIsNull() const;
    bool PenIsThin() const;
    // Whether one-pixel lines are laid out pixel by pixel: a thin pen, no anti-aliasing, a device
    // of pixels. Everywhere else they are stroked as lines.
    bool PixelLines() const;
    // One-pixel lines on a vector device (each placed by HairlineOf in Stroke.cpp) and their pen:
    // the lines within the area that shows (WideLineBounds) as one path, of the others the pieces
    // inside it, each starting its dashes where the whole line has them there; or what draw draws
    // with the pen it is given (first that of the gaps, when they show, then that of the dashes).
    void StrokeHairlines(const std::vector<QPolygonF>& lines);
    void StrokeHairlines(const std::function<void(const QPen& pen)>& draw);
    // A crowded one-pixel line (see StrokeWideLine) through the pixels pts (placed as line) on a
    // vector device: on a recorded picture as the pixels the screen shows (a pen without a raster
    // operation), elsewhere a few sides at a time.
    void StrokeCrowdedHairline(const std::vector<QPoint>& pts, bool closed, const QPolygonF& line);
    QPen HairPen(const QColor& colour, bool dashed) const;
    QPen ShapePen() const;
    // Shapes on a vector device that reach past the area that shows (widened by the pen), with
    // the painter's pen and brush: only what can show is written (Stroke.cpp). Each returns false,
    // drawing nothing, for a shape within that area: the caller draws it as it is.
    bool FillFarRect(const QRect& r, const QBrush& brush);
    bool DrawFarRect(const QRectF& r);
    bool DrawFarEllipse(const QRectF& r);

    QImage* image_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    // A caller's painter: its world transformation at hand-over and its device area in the
    // coordinates of that transformation.
    QTransform baseTransform_;
    QRect painterArea_;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    TPoint penPos_;
    TCopyMode copyMode_ = cmSrcCopy;
    TBkMode bkMode_ = bmOpaque;
    TColor bkColor_ = clWhite;
    unsigned textAlign_ = 0;
    bool antialias_ = false;
    bool textAntialias_ = false;
    bool vector_ = false;  // the painter draws on a vector device
    bool pictureArea_ = false;  // it records a picture within a clip (a caller's painter)
    bool clipped_ = false;
    QRegion clip_;  // device coordinates
    TPoint org_;
    int dashPos_ = 0;  // pixels into the dash pattern, kept within one pattern
    // The pixels of one-pixel lines not drawn yet, in the order of the walk: the dashes and the
    // gaps between them, drawn a batch at a time. A walk may put only the one or the other.
    std::vector<QPoint> onPixels_;
    std::vector<QPoint> offPixels_;
    bool keepOnPixels_ = true;
    bool keepOffPixels_ = true;
    std::vector<std::unique_ptr<SavedState>> saved_;
    // Pixels of wide solid lines by pen width and extent, as runs of each row relative to the
    // line's start (see LineSegments).
    struct LineMask;
    std::unordered_map<uint64_t, std::unique_ptr<LineMask>> lineMasks_;
    size_t lineMaskRuns_ = 0;  // runs held, to bound the memory
    bool DirectWrites() const;
    const LineMask* MaskOf(int dx, int dy);
};

// Text helpers shared with controls: removes '&' prefixes ("&&" -> "&").
QString StripPrefixes(const QString& text);
