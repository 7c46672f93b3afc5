/*
 * Lays out and paints a plot legend: one row per channel shown in the legend, with optional
 * columns for a line sample, a marker, axis names, values and running statistics. CalcLayout runs
 * in both GetRequiredWidth and Draw. It gathers the rows and measures the columns, reusing the
 * plot's LegendMeasures entry when a legend with the same key has already measured. It then
 * decides how many wrap columns and rows fit and places the rows from viewStartIndex_ onwards.
 * Draw paints titles, samples, markers and cells from that layout and gives each drawn channel its
 * legend rect. GetMouseObject tests the scroll buttons first and then those rects. When rows do
 * not all fit, the buttons move viewStartIndex_.
 */
#include "kits/instruments/plot/IkPlotLegend.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"

#include <algorithm>
#include <cmath>

namespace {
// a / b rounded up; a when b is below 1. In 64 bits: counts may be as large as int goes.
int CeilDiv(long long a, long long b) { return int(b <= 0 ? a : (a + b - 1) / b); }
// A divisor that is never below 1 (a negative spacing may cancel a row's height).
int Divisor(int v) { return std::max(1, v); }
}  // namespace

TIkPlotLegend::TIkPlotLegend(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                             const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotLayoutObject(owner, onChange, onInsert, onRemove, onRename),
      font_(std::make_unique<TFont>()),
      selectedItemFont_(std::make_unique<TFont>()),
      columnTitlesFont_(std::make_unique<TFont>()),
      buttons_(owner, [this] { ScrollUp(); }, [this] { ScrollDown(); }, [this] { DoInvalidateNow(); }) {
    SetHorizontal(false);
    font_->SetColor(clWhite);
    selectedItemFont_->SetColor(clBlack);
    columnTitlesFont_->SetColor(TColorOf(16776960));
    columnTitlesFont_->SetStyle(TFontStyles(fsBold));
    // Edits to any of the three fonts repaint the legend.
    for (TFont* f : {font_.get(), selectedItemFont_.get(), columnTitlesFont_.get()})
        f->OnChange = TNotifyEvent([this](QObject*) { Change(); });
}

TIkPlotLegend::~TIkPlotLegend() = default;

void TIkPlotLegend::SetViewStartIndex(int v) {
    // No clamping here; CalcLayout clamps the value to the rows present.
    viewStartIndex_ = v;
    Change();
}

void TIkPlotLegend::ScrollUp() {
    if (viewStartIndex_ > 0) --viewStartIndex_;
    DoInvalidateNow();
}

void TIkPlotLegend::ScrollDown() {
    // Stops at the last row, so scrolling can leave a single row in view.
    if (viewStartIndex_ < int(items_.size()) - 1) ++viewStartIndex_;
    DoInvalidateNow();
}

// ---- cell texts

QString TIkPlotLegend::NameText(TIkPlotChannelCustom* c) const {
    // A title that is empty or only whitespace falls back to the channel's name.
    return c->TitleText().trimmed().isEmpty() ? c->Name() : c->TitleText();
}

namespace {
QString AxisName(const TIkPlotLegend* legend, TIkPlotAxis* a) {
    if (!a) return legend->TranslateText(QStringLiteral("None"));
    return a->Title().trimmed().isEmpty() ? a->Name() : a->Title();
}
}  // namespace

QString TIkPlotLegend::XNameText(TIkPlotChannelCustom* c) const { return AxisName(this, c->XAxis()); }
QString TIkPlotLegend::YNameText(TIkPlotChannelCustom* c) const { return AxisName(this, c->YAxis()); }

QString TIkPlotLegend::XValueText(TIkPlotChannelCustom* c) const {
    // In cursor mode the value columns show the data cursor's texts instead of the last point's
    // value.
    if (CursorAllChannels) return c->DataCursorXText();
    if (c->Count() == 0) return TranslateText(QStringLiteral("Empty"));
    if (!c->XAxis()) return TranslateText(QStringLiteral("N/A"));
    return c->XAxis()->GetLegendText(c->GetDataX(c->Count() - 1));
}

QString TIkPlotLegend::YValueText(TIkPlotChannelCustom* c) const {
    if (CursorAllChannels) return c->DataCursorYText();
    // A 0 is passed for an empty channel, but StatText answers "Empty" before using it.
    return StatText(c, c->Count() > 0 ? c->GetDataY(c->Count() - 1) : 0);
}

QString TIkPlotLegend::StatText(TIkPlotChannelCustom* c, double value) const {
    if (c->Count() == 0) return TranslateText(QStringLiteral("Empty"));
    if (!c->YAxis()) return TranslateText(QStringLiteral("N/A"));
    return c->YAxis()->GetLegendText(value);
}

QString TIkPlotLegend::YMaxText(TIkPlotChannelCustom* c) const { return StatText(c, c->RunningYMax()); }
QString TIkPlotLegend::YMinText(TIkPlotChannelCustom* c) const { return StatText(c, c->RunningYMin()); }
QString TIkPlotLegend::YMeanText(TIkPlotChannelCustom* c) const { return StatText(c, c->RunningYMean()); }

bool TIkPlotLegend::ColumnShown(int column) const {
    switch (column) {
        case cLine: return fShowColumnLine;
        case cMarker: return fShowColumnMarker;
        case cName: return true;
        case cXName: return fShowColumnXAxisTitle;
        case cYName: return fShowColumnYAxisTitle;
        // The value columns follow the flags set in CalcLayout, which also turn on in cursor mode.
        case cXValue: return showColumnXValue2_;
        case cYValue: return showColumnYValue2_;
        case cYMax: return fShowColumnYMax;
        case cYMin: return fShowColumnYMin;
        case cYMean: return fShowColumnYMean;
        default: return false;
    }
}

// The key holds every input of MeasureRows that is not a channel text: the attributes of both row
// fonts, the name width factor, w0, which columns from cXName onwards are shown, and the cursor
// mode. The row count is checked separately by the caller.
QString TIkPlotLegend::MeasureKey(int w0) const {
    QString key;
    for (const TFont* f : {font_.get(), selectedItemFont_.get()})
        key += QStringLiteral("%1|%2|%3|%4|%5|%6|%7|")
                   .arg(f->Name())
                   .arg(f->Height())
                   .arg(int(f->Style().toInt()))
                   .arg(int(f->Pitch()))
                   .arg(f->Charset())
                   .arg(int(f->Quality()))
                   .arg(f->Orientation());
    // The 'g' format with 17 digits writes the double exactly enough that different factors give
    // different keys.
    key += QString::number(fChannelNameMaxWidth, 'g', 17) + QLatin1Char('|') + QString::number(w0) + QLatin1Char('|');
    // Starts at cXName because MeasureRows never measures the line and marker columns, and cName
    // is always shown.
    for (int column = cXName; column < cCount; ++column) key += ColumnShown(column) ? QLatin1Char('1') : QLatin1Char('0');
    key += CursorAllChannels ? QLatin1Char('c') : QLatin1Char('-');
    return key;
}

void TIkPlotLegend::MeasureRows(TCanvas* canvas, int w0, int h0) {
    // Name column.
    if (fChannelNameMaxWidth != 0) {
        columnWidth_[cName] = RoundPixels(w0 * fChannelNameMaxWidth);
        for (TIkPlotLegendItem& it : items_) {
            const QString text = NameText(it.Channel);
            canvas->Font()->Assign(font_.get());
            int h = WrappedTextHeight(canvas, text, columnWidth_[cName]);
            canvas->Font()->Assign(selectedItemFont_.get());
            h = std::max(h, WrappedTextHeight(canvas, text, columnWidth_[cName]));
            it.MaxHeight = h;
        }
    } else {
        // With a width factor of 0, names stay on one line of height h0. The column grows to the
        // widest name in either font.
        for (TIkPlotLegendItem& it : items_) {
            const QString text = NameText(it.Channel);
            canvas->Font()->Assign(font_.get());
            int w = canvas->TextWidth(text);
            it.MaxHeight = h0;
            canvas->Font()->Assign(selectedItemFont_.get());
            w = std::max(w, canvas->TextWidth(text));
            columnWidth_[cName] = std::max(columnWidth_[cName], w);
        }
    }

    // Cell texts.
    canvas->Font()->Assign(font_.get());
    for (const TIkPlotLegendItem& it : items_) {
        TIkPlotChannelCustom* c = it.Channel;
        auto widen = [&](int column, const QString& text) {
            if (ColumnShown(column)) columnWidth_[column] = std::max(columnWidth_[column], canvas->TextWidth(text));
        };
        widen(cXName, XNameText(c));
        widen(cYName, YNameText(c));
        widen(cXValue, XValueText(c));
        widen(cYValue, YValueText(c));
        widen(cYMax, YMaxText(c));
        widen(cYMin, YMinText(c));
        widen(cYMean, YMeanText(c));
        auto minWidth = [&](int column, TIkPlotAxis* axis, const QString& cursorText) {
            if (!ColumnShown(column) || !axis) return;
            int m = CursorAllChannels ? axis->GetCursorMinWidth(canvas, font_.get())
                                      : axis->GetLegendMinWidth(canvas, font_.get());
            // In cursor mode the value column is at least w0 per character of the cursor text.
            if (CursorAllChannels) m = std::max(m, RoundPixels(w0 * double(cursorText.length())));
            // Reassigned so the next TextWidth calls measure in the legend font again, whatever
            // the axis call left on the canvas.
            canvas->Font()->Assign(font_.get());
            columnWidth_[column] = std::max(columnWidth_[column], m);
        };
        minWidth(cXValue, c->XAxis(), c->DataCursorXText());
        minWidth(cYValue, c->YAxis(), c->DataCursorYText());
    }

}

// ---- layout

void TIkPlotLegend::CalcLayout(TCanvas* canvas) {
    canvas->Font()->Assign(font_.get());
    const int w0 = canvas->TextWidth(QStringLiteral("0")), h0 = canvas->TextHeight(QStringLiteral("0"));
    const int mt = RoundPixels(h0 * fMarginTop), mb = RoundPixels(h0 * fMarginBottom);
    const int ml = RoundPixels(w0 * fMarginLeft), mr = RoundPixels(w0 * fMarginRight);
    const TRect dr = DrawRect();
    innerRect_ = TRect(dr.Left + ml, dr.Top + mt, dr.Right - mr, dr.Bottom - mb);
    // Spacings below zero would let rows overlap and cancel a row's height in the capacity.
    columnSpacingPixels_ = std::max(0, RoundPixels(w0 * fColumnSpacing));
    rowSpacingPixels_ = std::max(0, RoundPixels(h0 * fWrapRowSpacingMin));
    wrapSpacingPixels_ = std::max(0, RoundPixels(h0 * fWrapColSpacingMin));
    itemHeight_ = h0;
    maxItemHeight_ = 0;
    columnTitlesHeightPixels_ = columnTitlesMarginPixels_ = 0;
    std::fill(std::begin(columnWidth_), std::end(columnWidth_), 0);
    std::fill(std::begin(columnStart_), std::end(columnStart_), 0);
    // Value columns show when enabled or in cursor mode.
    showColumnXValue2_ = fShowColumnXValue || CursorAllChannels;
    showColumnYValue2_ = fShowColumnYValue || CursorAllChannels;

    // Rows: every channel shown in the legend, in channel order.
    items_.clear();
    columnLefts_.clear();
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this))
        for (int i = 0; i < plot->ChannelCount(); ++i)
            if (plot->GetChannelCustom(i)->VisibleInLegend()) items_.push_back({plot->GetChannelCustom(i)});
    const int n = int(items_.size());
    // An empty legend takes no room and hides its scroll buttons.
    if (n == 0) {
        requiredWidth_ = requiredHeight_ = 0;
        actualWrapColCount_ = actualWrapRowCount_ = 0;
        buttons_.SetVisible(false);
        return;
    }
    // Keeps the scroll position inside the rows when channels have left.
    viewStartIndex_ = std::clamp(viewStartIndex_, 0, n - 1);

    // Name column and cell texts, measured once per paint phase for legends that measure alike.
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    TIkPlotLegendMeasures* shared = plot ? plot->LegendMeasures() : nullptr;
    const QString key = shared ? MeasureKey(w0) : QString();
    const TIkPlotLegendMeasures::Entry* measured = shared ? shared->Find(key) : nullptr;
    // An entry measured for a different number of rows is ignored, and the rows are measured anew.
    if (measured && measured->RowHeights.size() != items_.size()) measured = nullptr;
    if (!measured) {
        MeasureRows(canvas, w0, h0);
        if (shared) {
            TIkPlotLegendMeasures::Entry entry;
            entry.RowHeights.reserve(items_.size());
            for (const TIkPlotLegendItem& it : items_) entry.RowHeights.push_back(it.MaxHeight);
            std::copy(std::begin(columnWidth_), std::end(columnWidth_), entry.Widths.begin());
            shared->Add(key, std::move(entry));
        }
    } else {
        // Reuses the shared measurements in place of MeasureRows.
        for (size_t i = 0; i < items_.size(); ++i) items_[i].MaxHeight = measured->RowHeights[i];
        std::copy(measured->Widths.begin(), measured->Widths.end(), std::begin(columnWidth_));
    }
    for (const TIkPlotLegendItem& it : items_) maxItemHeight_ = std::max(maxItemHeight_, it.MaxHeight);

    // Column titles.
    if (fColumnTitlesVisible) {
        canvas->Font()->Assign(columnTitlesFont_.get());
        columnTitlesHeightPixels_ = canvas->TextHeight(QStringLiteral("0"));
        // The gap below the titles is a quarter of the title height, for example 16 gives 4.
        columnTitlesMarginPixels_ = columnTitlesHeightPixels_ / 4;
        auto widen = [&](int column, const QString& caption) {
            if (ColumnShown(column))
                columnWidth_[column] = std::max(columnWidth_[column], canvas->TextWidth(TranslateText(caption)));
        };
        widen(cName, fCaptionColumnTitle);
        widen(cXName, fCaptionColumnXAxisTitle);
        widen(cYName, fCaptionColumnYAxisTitle);
        widen(cXValue, fCaptionColumnXValue);
        widen(cYValue, fCaptionColumnYValue);
        widen(cYMax, fCaptionColumnYMax);
        widen(cYMin, fCaptionColumnYMin);
        widen(cYMean, fCaptionColumnYMean);
    }
    // The line and marker columns are fLineColumnWidth + 3 pixels wide, computed in 64 bits and
    // saturated.
    const int lineColumn = SaturatePixels(fLineColumnWidth + 3LL);
    if (fShowColumnLine) columnWidth_[cLine] = std::max(columnWidth_[cLine], lineColumn);
    if (fShowColumnMarker) columnWidth_[cMarker] = std::max(columnWidth_[cMarker], lineColumn);

    canvas->Font()->Assign(font_.get());

    // Column offsets.
    long long x = 0;
    // Each shown column starts after the widths and spacings before it. For example, widths 16, 60
    // and 40 with spacing 8 start at 0, 24 and 92, and the item width is 140 - 8 = 132.
    for (int col = 0; col < cCount; ++col) {
        if (!ColumnShown(col)) continue;
        columnStart_[col] = SaturatePixels(x);
        x += columnWidth_[col] + (long long)columnSpacingPixels_;
    }
    itemWidth_ = SaturatePixels(x - columnSpacingPixels_);

    columnTitlesRect_ = TRect(innerRect_.Left, innerRect_.Top, innerRect_.Right,
                              innerRect_.Top + columnTitlesHeightPixels_);
    itemsRect_ = TRect(innerRect_.Left, columnTitlesRect_.Bottom + columnTitlesMarginPixels_, innerRect_.Right,
                       innerRect_.Bottom);

    // Capacity and wrap counts. Counts and maxima below 1 are taken as 1.
    const int rs = rowSpacingPixels_, ws = wrapSpacingPixels_;
    // A horizontal legend keeps 25 pixels on the right for the scroll buttons.
    const int itemsWidth = itemsRect_.Width() - (Horizontal() ? 25 : 0);
    // For example, an items height of 100, rows of 16 and spacing 4 fit (100 + 4) / 20 = 5 rows.
    const int fitRows = std::max(1, (itemsRect_.Height() + rs) / Divisor(maxItemHeight_ + rs));
    const int fitCols = std::max(1, (itemsWidth + ws) / Divisor(itemWidth_ + ws));
    const int colMax = std::max(1, fWrapColAutoCountMax);
    int cols = std::max(1, fWrapColAutoCountEnabled ? colMax : wrapColDesiredCount_);
    const int rowsLimit = std::max(1, fWrapRowAutoCountEnabled ? fWrapRowAutoCountMax : wrapRowDesiredCount_);
    int rows = 0;
    // Horizontal: columns are limited to what fits, and rows are ceil(n / cols) capped by the row
    // limit. For example, n = 10 with 4 fitting columns gives 3 rows. The columns then shrink to
    // what those rows need.
    if (Horizontal()) {
        cols = std::min(cols, fitCols);
        rows = fWrapRowAutoCountEnabled ? CeilDiv(n, cols) : rowsLimit;
        rows = std::min(rows, rowsLimit);
        // When the rows cannot hold every item and fewer than three are set, three rows are used,
        // even beyond what fits.
        if (rows < 3 && (long long)rows * cols < n) rows = 3;
        if (fWrapColAutoCountEnabled) cols = std::min(cols, CeilDiv(n, rows));
    } else {
        // Vertical: auto columns take enough columns to hold every row at fitRows, capped by the
        // column maximum. For example, 12 items at 5 fitting rows give 3 columns and 5 rows.
        if (fWrapColAutoCountEnabled) cols = CeilDiv(n, fitRows);
        cols = std::min(cols, colMax);
        rows = std::min({fitRows, n, rowsLimit});
        if (rows < 3 && (long long)rows * cols < n) rows = 3;
    }
    actualWrapColCount_ = cols;
    actualWrapRowCount_ = rows;

    // Placement, column by column from the first row shown.
    int col = 1, row = 0, left = innerRect_.Left, top = itemsRect_.Top;
    columnLefts_.push_back(left);
    viewStopIndex_ = n - 1;
    // Rows fill a column top to bottom, then the next one. Placement stops when the columns run
    // out, and viewStopIndex_ then marks the last row placed.
    for (int i = viewStartIndex_; i < n; ++i) {
        TIkPlotLegendItem& it = items_[size_t(i)];
        ++row;
        it.ARow = row;
        it.ACol = col;
        it.ALeft = left;
        it.ATop = top;
        top = SaturatePixels((long long)top + maxItemHeight_ + rs);
        // No column is opened after the last item, so columnLefts_ holds only the columns in use.
        if (row >= rows && i != n - 1) {
            ++col;
            if (col > cols) {
                viewStopIndex_ = i;
                break;
            }
            row = 0;
            top = itemsRect_.Top;
            left = SaturatePixels(innerRect_.Left + (long long)(col - 1) * (itemWidth_ + ws));
            columnLefts_.push_back(left);
        }
    }

    // For example, 2 columns of 132 with a wrap spacing of 10 and margins of 4 and 4 need 264 + 10
    // + 8 = 282 pixels.
    requiredWidth_ = SaturatePixels((long long)cols * itemWidth_ + (long long)(cols - 1) * ws + ml + mr);
    // The last row's spacing is taken off, since no row follows it.
    requiredHeight_ = SaturatePixels((long long)mt + columnTitlesHeightPixels_ + columnTitlesMarginPixels_ +
                                     (long long)rows * (maxItemHeight_ + rs) - rs + mb);

    // Scroll buttons appear only when the capacity rows × cols is below n and the legend is
    // enabled. Otherwise the view returns to the first row.
    if ((long long)rows * cols < n && Enabled()) {
        buttons_.SetVisible(true);
        buttons_.Up()->SetDrawRect(TRect(itemsRect_.Right - 17, itemsRect_.Top, itemsRect_.Right, itemsRect_.Top + 17));
        buttons_.Down()->SetDrawRect(
            TRect(itemsRect_.Right - 17, itemsRect_.Bottom - 17, itemsRect_.Right, itemsRect_.Bottom));
        requiredWidth_ += 25;
    } else {
        buttons_.SetVisible(false);
        viewStartIndex_ = 0;
    }

    if (fWrapColSpacingAuto && Horizontal() && cols > 1) {
        // Spreads the columns over the items width less the 25 button pixels. For example, a width
        // of 525 with 3 columns of 100 gives gaps of (525 - 25 - 300) / 2 = 100.
        const int gap = SaturatePixels((itemsRect_.Width() - 25 - (long long)cols * itemWidth_) / (cols - 1));
        auto wrapLeft = [&](int k) { return SaturatePixels(innerRect_.Left + (long long)k * (itemWidth_ + gap)); };
        for (int k = 0; k < int(columnLefts_.size()); ++k) columnLefts_[size_t(k)] = wrapLeft(k);
        for (TIkPlotLegendItem& it : items_)
            if (it.ACol > 0) it.ALeft = wrapLeft(it.ACol - 1);
    }
    // The first column holds fewer rows when the view has fewer items than rows.
    const int firstColumnRows = std::min(rows, viewStopIndex_ - viewStartIndex_ + 1);
    if (fWrapRowSpacingAuto && !Horizontal() && firstColumnRows > 1) {
        const int r = firstColumnRows;
        // For example, a height of 100 with four rows of 16 gives a spacing of (100 - 64) / 3 =
        // 12.
        const int spacing = SaturatePixels((itemsRect_.Height() - (long long)maxItemHeight_ * r) / (r - 1));
        for (TIkPlotLegendItem& it : items_)
            if (it.ARow > 0) it.ATop = SaturatePixels(itemsRect_.Top + (long long)(it.ARow - 1) * (maxItemHeight_ + spacing));
    }
    // The buttons enable according to where the view starts and stops among the n rows.
    buttons_.EnableFor(viewStartIndex_, viewStopIndex_, n);
}

int TIkPlotLegend::GetRequiredWidth(TCanvas* canvas) {
    CalcLayout(canvas);
    // A horizontal legend's thickness across its edge is its height.
    return Horizontal() ? requiredHeight_ : requiredWidth_;
}

// ---- drawing

namespace {
// Whether the rectangle (edges in 64 bits) has pixels inside shown.
bool Meets(long long left, long long top, long long right, long long bottom, const TRect& shown) {
    // Comparisons are strict, so rectangles that only touch do not meet.
    return left < shown.Right && right > shown.Left && top < shown.Bottom && bottom > shown.Top;
}
}  // namespace

void TIkPlotLegend::DrawLineSample(TCanvas* canvas, TIkPlotChannelCustom* c, int left, int middle) {
    const long long h = fLineColumnHeight;
    canvas->Pen()->SetColor(c->Color());
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    std::vector<std::pair<int, int>> segments;
    // At width 13 the dash patterns are drawn as pixel segments with a solid pen. Each pair holds
    // offsets from left, with the end left out. Other widths draw one segment in the pen style.
    if (fLineColumnWidth == 13) {
        switch (c->TraceLineStyle()) {
            case iplsSolid: segments = {{0, 13}}; break;
            case iplsDash: segments = {{0, 5}, {8, 13}}; break;
            case iplsDot: segments = {{0, 2}, {4, 6}, {8, 10}}; break;
            case iplsDashDot: segments = {{0, 5}, {7, 9}}; break;
            case iplsDashDotDot: segments = {{0, 5}, {7, 9}, {11, 13}}; break;
        }
    } else {
        canvas->Pen()->SetStyle(TPenStyle(int(c->TraceLineStyle())));
        segments = {{0, fLineColumnWidth}};
    }
    // The rows from -(h div 2) to h - h div 2 around the middle, those of them the canvas shows.
    const TRect shown = canvas->ClipRect();
    // For example, h = 3 around middle 50 covers rows 49 to 52, then cut to the clip rectangle.
    const long long first = std::max<long long>(middle - h / 2, shown.Top);
    const long long last = std::min<long long>(middle + h - h / 2, shown.Bottom - 1LL);
    if (first <= last) {
        // Each row of a segment covers the same pixels: from its start up to its end, the end left
        // out (a segment that runs to the left covers the pixels right of its end up to its start).
        struct Run {
            long long from, to;  // pixels from..to-1
        };
        std::vector<Run> runs;
        for (auto [a, b] : segments) {
            const long long x0 = (long long)left + a, x1 = (long long)left + b;
            // With a negative width the segment runs left. For example, left 10 and b = -5 cover
            // pixels 6 to 10.
            const Run run = x1 >= x0 ? Run{x0, x1} : Run{x1 + 1, x0 + 1};
            if (Meets(run.from, first, run.to, last + 1, shown)) runs.push_back(run);
        }
        // Filled rectangles are used only for a solid pen in copy mode. Any other pen draws the
        // rows as line segments.
        if (canvas->Pen()->Style() == psSolid && canvas->Pen()->Mode() == pmCopy) {
            // A solid sample is a block of rows: one rectangle a segment, cut to what shows, in the
            // pen's colour. The brush and background mode are the caller's again afterwards.
            const TColor brushColor = canvas->Brush()->Color();
            const TBrushStyle brushStyle = canvas->Brush()->Style();
            const TBkMode bkMode = canvas->BkMode();
            const TColor bkColor = canvas->BkColor();
            canvas->Brush()->SetColor(c->Color());
            canvas->Brush()->SetStyle(bsSolid);
            for (const Run& run : runs)
                canvas->FillRect(TRect(int(std::max<long long>(run.from, shown.Left)), int(first),
                                       int(std::min<long long>(run.to, shown.Right)), int(last + 1)));
            canvas->Brush()->SetColor(brushColor);
            canvas->Brush()->SetStyle(brushStyle);
            canvas->SetBkMode(bkMode);
            canvas->SetBkColor(bkColor);
        } else if (!runs.empty()) {
            // A dashed sample: each row a line of its own (its dashes start at the line's start),
            // all the rows in one call.
            std::vector<TPoint> ends;
            // Two end points for each segment on each row.
            ends.reserve(size_t(last - first + 1) * 2 * segments.size());
            for (long long y = first; y <= last; ++y)
                for (auto [a, b] : segments) {
                    ends.emplace_back(SaturatePixels((long long)left + a), int(y));
                    ends.emplace_back(SaturatePixels((long long)left + b), int(y));
                }
            canvas->LineSegments(ends);
        }
    }
    // Leaves the pen solid for the drawing that follows.
    canvas->Pen()->SetStyle(psSolid);
}

void TIkPlotLegend::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!Visible()) return;
    CalcLayout(canvas);
    // An empty legend draws nothing at all, not even its focus rectangle.
    if (items_.empty()) return;
    const TRect dr = DrawRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetStyle(psSolid);
    if (!fBackGroundTransparent) {
        canvas->Brush()->SetColor(fBackGroundColor);
        canvas->FillRect(dr);
    }
    // Texts use the caller's background colour when the legend is transparent.
    const TColor bg = fBackGroundTransparent ? backGroundColor : fBackGroundColor;

    if (fColumnTitlesVisible) {
        canvas->Font()->Assign(columnTitlesFont_.get());
        canvas->Brush()->SetStyle(bsClear);
        const unsigned base = IK_TF_SINGLELINE | IK_TF_VCENTER | IK_TF_NOCLIP;
        // The column titles repeat over every wrap column.
        for (int left : columnLefts_) {
            auto title = [&](int column, const QString& caption, unsigned align) {
                if (!ColumnShown(column)) return;
                TRect r(left + columnStart_[column], columnTitlesRect_.Top,
                        left + columnStart_[column] + columnWidth_[column], columnTitlesRect_.Bottom);
                DrawTextWithFlags(canvas, TranslateText(caption), r, base | align, true, bg);
            };
            title(cName, fCaptionColumnTitle, IK_TF_LEFT);
            title(cXName, fCaptionColumnXAxisTitle, IK_TF_CENTER);
            title(cYName, fCaptionColumnYAxisTitle, IK_TF_CENTER);
            title(cXValue, fCaptionColumnXValue, IK_TF_RIGHT);
            title(cYValue, fCaptionColumnYValue, IK_TF_RIGHT);
            title(cYMax, fCaptionColumnYMax, IK_TF_RIGHT);
            title(cYMin, fCaptionColumnYMin, IK_TF_RIGHT);
            title(cYMean, fCaptionColumnYMean, IK_TF_RIGHT);
        }
    }

    // Every channel's legend rect is emptied first. Only rows in the view get a new one below, and
    // only those can be hit.
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this))
        for (int i = 0; i < plot->ChannelCount(); ++i) plot->GetChannelCustom(i)->SetLegendRect(TRect());
    // Rows, and the parts of rows, that lie wholly outside what shows are not drawn (a legend may
    // reach far beyond the picture). The cells' texts are cut to their cells: the rightmost cell's
    // edge bounds them.
    const TRect shown = canvas->ClipRect();
    long long cellsRight = 0;
    // The right edge of the rightmost shown text column, plus one to match the name rectangle.
    for (int column = cName; column < cCount; ++column)
        if (ColumnShown(column)) cellsRight = std::max(cellsRight, (long long)columnStart_[column] + columnWidth_[column] + 1);
    for (int i = viewStartIndex_; i <= viewStopIndex_ && i < int(items_.size()); ++i) {
        const TIkPlotLegendItem& it = items_[size_t(i)];
        TIkPlotChannelCustom* c = it.Channel;
        // The middle comes from the one-line height, so samples and markers sit level with the
        // first line of a wrapped name.
        const int middle = it.ATop + itemHeight_ / 2;
        const TRect nameRect(it.ALeft + columnStart_[cName], it.ATop,
                             it.ALeft + columnStart_[cName] + columnWidth_[cName] + 1, it.ATop + it.MaxHeight);
        c->SetLegendRect(nameRect);
        if (fShowColumnLine) DrawLineSample(canvas, c, it.ALeft + columnStart_[cLine], middle);
        if (fShowColumnMarker) {
            // The marker reaches its size (at most 6) and its pen's width from the middle.
            const TPoint at(it.ALeft + columnStart_[cMarker] + columnWidth_[cMarker] / 2, middle);
            // For example, size 4 and pen width 1 reach 7 pixels each way. Character markers are
            // drawn without this test.
            const long long reach = std::llabs(std::min(c->MarkersSize(), 6)) + std::llabs(c->MarkersPenWidth()) + 2;
            if (c->MarkersStyle() == ipmsCharacter || Meets(at.X - reach, at.Y - reach, at.X + reach + 1, at.Y + reach + 1, shown))
                c->DrawMarker(canvas, -1, bg, at);
        }
        // The sample and marker were already drawn; only the texts of a row outside the clip are
        // skipped.
        if (!Meets(it.ALeft, it.ATop, it.ALeft + cellsRight, (long long)it.ATop + std::max(it.MaxHeight, itemHeight_), shown)) {
            canvas->Brush()->SetStyle(bsClear);  // as the texts leave it
            continue;
        }

        // Name.
        TColor nameBg = bg;
        if (c->UserSelected()) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(fSelectedItemBackGroundColor);
            canvas->FillRect(nameRect);
            canvas->Font()->Assign(selectedItemFont_.get());
            nameBg = fSelectedItemBackGroundColor;
        } else {
            canvas->Font()->Assign(font_.get());
        }
        canvas->Brush()->SetStyle(bsClear);
        // A colour taken from an absent axis leaves the font's own colour.
        switch (fChannelNameColorStyle) {
            case iplcncsChannelColor: canvas->Font()->SetColor(c->Color()); break;
            case iplcncsXAxisFontColor:
                if (c->XAxis()) canvas->Font()->SetColor(c->XAxis()->LabelsFont()->Color());
                break;
            case iplcncsYAxisFontColor:
                if (c->YAxis()) canvas->Font()->SetColor(c->YAxis()->LabelsFont()->Color());
                break;
            case iplcncsFont: break;
        }
        TRect nr = nameRect;
        DrawTextWithFlags(canvas, NameText(c), nr, IK_TF_LEFT | IK_TF_TOP | IK_TF_WORDBREAK | IK_TF_WORD_ELLIPSIS,
                          true, nameBg);

        // The other cells.
        canvas->Font()->Assign(font_.get());
        canvas->Brush()->SetStyle(bsClear);
        auto cell = [&](int column, const QString& text, unsigned align) {
            if (!ColumnShown(column)) return;
            TRect r(it.ALeft + columnStart_[column], it.ATop, it.ALeft + columnStart_[column] + columnWidth_[column],
                    it.ATop + itemHeight_);
            DrawTextWithFlags(canvas, text, r, IK_TF_SINGLELINE | IK_TF_VCENTER | align, true, bg);
        };
        cell(cXName, XNameText(c), IK_TF_LEFT);
        cell(cYName, YNameText(c), IK_TF_LEFT);
        cell(cXValue, XValueText(c), IK_TF_RIGHT);
        cell(cYValue, YValueText(c), IK_TF_RIGHT);
        cell(cYMax, YMaxText(c), IK_TF_RIGHT);
        cell(cYMin, YMinText(c), IK_TF_RIGHT);
        cell(cYMean, YMeanText(c), IK_TF_RIGHT);
    }
    canvas->Brush()->SetStyle(bsSolid);
    // The scroll buttons are painted after the rows, over them.
    buttons_.Draw(canvas, bg);
    if (UserSelected()) {
        canvas->Pen()->SetColor(clWhite);
        canvas->Brush()->SetColor(clBlack);
        // The focus rectangle is inset by 2 pixels across the legend's edge.
        if (Horizontal())
            canvas->DrawFocusRect(TRect(dr.Left, dr.Top + 2, dr.Right, dr.Bottom - 2));
        else
            canvas->DrawFocusRect(TRect(dr.Left + 2, dr.Top, dr.Right - 2, dr.Bottom));
    }
}

// ---- mouse

void TIkPlotLegend::NotificationSetFocus(TIkPlotObject* sender) {
    // Another object becoming selected deselects this legend.
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

void TIkPlotLegend::NotificationRemove(TIkPlotObject* sender) {
    // Drops the removed channel's row and forgets it as the object under the mouse.
    std::erase_if(items_, [sender](const TIkPlotLegendItem& it) { return it.Channel == sender; });
    if (mouseOverObject_ == sender) mouseOverObject_ = nullptr;
}

TIkPlotObject* TIkPlotLegend::GetMouseObject(int x, int y) {
    const TPoint p(x, y);
    // A scroll button under the point takes precedence over the rows.
    if (TIkPlotLegendButton* b = buttons_.At(p)) {
        mouseOverObject_ = b;
        return b;
    }
    for (int i = viewStartIndex_; i <= viewStopIndex_ && i < int(items_.size()); ++i) {
        TIkPlotChannelCustom* c = items_[size_t(i)].Channel;
        // Only rows in the view are tested. VisibleInLegend is checked again because it may have
        // changed since the last layout.
        if (c->VisibleInLegend() && c->LegendRect().Contains(p)) {
            mouseOverObject_ = c;
            return c;
        }
    }
    return TIkPlotLayoutObject::GetMouseObject(x, y);
}

TCursor TIkPlotLegend::GetMouseCursor(TPoint point) {
    const TCursor cursor = TIkPlotLayoutObject::GetMouseCursor(point);
    // The host may replace the cursor chosen by the base class.
    return Host() ? Host()->DoGetMouseCursor(this, cursor) : cursor;
}

void TIkPlotLegend::DoMouseUp(const TIkPlotMouseData& data) {
    // Clicks only when the press began on the legend and the release lies inside its rectangle.
    if (MouseDown() && DrawRect().Contains(TPoint(data.X, data.Y)) && Host()) Host()->DoClick(this);
}

void TIkPlotLegend::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    TIkPlotLayoutObject::PopulatePopupMenu(popupMenu);
    // The edit item follows the base class's menu items.
    AddEditMenuItem(popupMenu);
}
