/*
 * Lays out and paints a small text grid inside the plot: columns_ holds each column's settings and
 * its measured pixel width, and rows_ holds each row as a list of cells that may be shorter than
 * the column count. CalcLayout measures both fonts on the canvas and derives the margins, row
 * height, column widths, grid and title rectangles, and the window of rows to show.
 * GetRequiredWidth and Draw both run it before they read those fields. Draw then paints only the
 * rows that meet the canvas clip rectangle. The scroll buttons call ScrollUp and ScrollDown, which
 * only move viewStartIndex_; the next CalcLayout pulls that index back into range.
 */
#include "kits/instruments/plot/IkPlotTable.h"

#include "kits/instruments/base/IkUtils.h"

#include <algorithm>
#include <stdexcept>

namespace {
// a + b, and the sides of a rectangle, worked out in 64 bits and saturated at the far limits:
// margins, spacings and widths may hold any value.
int Sum(long long a, long long b) { return SaturatePixels(a + b); }
TRect Saturated(long long l, long long t, long long r, long long b) {
    return TRect(SaturatePixels(l), SaturatePixels(t), SaturatePixels(r), SaturatePixels(b));
}
}  // namespace

// The table stacks vertically and both fonts are bold. The scroll buttons are wired to scroll by
// one row and to repaint.
TIkPlotTable::TIkPlotTable(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                           const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotLayoutObject(owner, onChange, onInsert, onRemove, onRename),
      dataFont_(std::make_unique<TFont>()),
      columnTitlesFont_(std::make_unique<TFont>()),
      buttons_(owner, [this] { ScrollUp(); }, [this] { ScrollDown(); }, [this] { DoInvalidateNow(); }) {
    SetHorizontal(false);
    dataFont_->SetColor(clWhite);
    dataFont_->SetStyle(TFontStyles(fsBold));
    columnTitlesFont_->SetColor(TColorOf(16776960));
    columnTitlesFont_->SetStyle(TFontStyles(fsBold));
    // A change to either font, including one made through DataFont() or ColumnTitlesFont(), calls
    // Change so the next layout measures again.
    for (TFont* f : {dataFont_.get(), columnTitlesFont_.get()})
        f->OnChange = TNotifyEvent([this](QObject*) { Change(); });
    buttons_.Up()->SetName(QStringLiteral("PlotTableUpButton"));
    buttons_.Down()->SetName(QStringLiteral("PlotTableDownButton"));
}

TIkPlotTable::~TIkPlotTable() = default;

// ---- columns and rows

int TIkPlotTable::AddColumn(const QString& title) {
    TIkPlotTableColumn c;
    c.Title = title;
    // The colours are copied when the column is added. Draw sets each column's own colour after
    // assigning the font, so later font colour changes do not reach existing columns.
    c.TitleFontColor = columnTitlesFont_->Color();
    c.DataFontColor = dataFont_->Color();
    columns_.push_back(c);
    return int(columns_.size()) - 1;
}

// at() is the range check: a negative index becomes a huge size_t and throws std::out_of_range
// before erase runs.
void TIkPlotTable::DeleteColumn(int index) {
    (void)columns_.at(size_t(index));
    columns_.erase(columns_.begin() + index);
}

void TIkPlotTable::RemoveAllColumns() { columns_.clear(); }

void TIkPlotTable::SetColumnTitle(int index, const QString& title) {
    TIkPlotTableColumn& c = columns_.at(size_t(index));
    // An unchanged title returns early and raises no Change.
    if (c.Title == title) return;
    c.Title = title;
    Change();
}

void TIkPlotTable::SetColumnWidth(int index, double width) {
    TIkPlotTableColumn& c = columns_.at(size_t(index));
    // Turns off auto-sizing, so CalcLayout takes RoundPixels(Width * width of "0") as the pixel
    // width.
    c.AutoSize = false;
    c.Width = width;
    Change();
}

int TIkPlotTable::AddRow() {
    // The new row starts with no cells; Cell reports an empty string for each column until SetCell
    // fills it.
    rows_.emplace_back();
    Change();
    return int(rows_.size()) - 1;
}

void TIkPlotTable::DeleteRow(int index) {
    CheckRow(index);
    rows_.erase(rows_.begin() + index);
    Change();
}

void TIkPlotTable::RemoveAllRows() {
    rows_.clear();
    Change();
}

void TIkPlotTable::CheckRow(int row) const {
    // Both the lower and the upper bound are checked, and the message carries the bad index.
    if (row < 0 || row >= int(rows_.size()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(row) + ")");
}

QString TIkPlotTable::Cell(int row, int column) const {
    CheckRow(row);
    (void)columns_.at(size_t(column));
    const QStringList& cells = rows_[size_t(row)];
    // Cells past the end of a short row read as an empty string instead of throwing, because the
    // column was already checked against columns_.
    return column < cells.size() ? cells[column] : QString();
}

void TIkPlotTable::SetCell(int row, int column, const QString& text) {
    CheckRow(row);
    (void)columns_.at(size_t(column));
    // Pads the row with empty strings up to the column, so a sparse write works: a row with 1 cell
    // written at column 3 grows to 4 entries. The padding stays even when the text turns out
    // unchanged.
    QStringList& cells = rows_[size_t(row)];
    while (cells.size() <= column) cells << QString();
    if (cells[column] == text) return;
    cells[column] = text;
    Change();
}

void TIkPlotTable::ScrollUp() {
    // Stops at 0 but always repaints.
    if (viewStartIndex_ > 0) --viewStartIndex_;
    DoInvalidateNow();
}

void TIkPlotTable::ScrollDown() {
    // Only the last row caps the index here. CalcLayout later shifts the window back so the last
    // page stays full.
    if (viewStartIndex_ < RowCount() - 1) ++viewStartIndex_;
    DoInvalidateNow();
}

// ---- layout

void TIkPlotTable::CalcLayout(TCanvas* canvas) {
    // An empty table needs no space and hides the buttons; the other layout fields keep their
    // previous values.
    if (rows_.empty() || columns_.empty()) {
        requiredWidth_ = requiredHeight_ = 0;
        buttons_.SetVisible(false);
        return;
    }
    const TRect dr = DrawRect();
    canvas->Font()->Assign(columnTitlesFont_.get());
    // Margins are in units of the title font's "0" size; for example, ht 14 with MarginTop 1 gives
    // a 14-pixel top margin.
    const int wt = canvas->TextWidth(QStringLiteral("0")), ht = canvas->TextHeight(QStringLiteral("0"));
    const int mt = RoundPixels(ht * fMarginTop), mb = RoundPixels(ht * fMarginBottom);
    const int ml = RoundPixels(wt * fMarginLeft), mr = RoundPixels(wt * fMarginRight);
    // Only the left and top edges of this inset rectangle last; the bottom and right edges are
    // replaced below from the row count and the column widths.
    gridRect_ = Saturated((long long)dr.Left + ml, (long long)dr.Top + mt, (long long)dr.Right - mr,
                          (long long)dr.Bottom - mb);
    // A hidden title row takes zero height, so data rows start at the grid top.
    const int titleHeight = fColumnTitlesVisible ? ht : 0;
    titleRect_ = TRect(gridRect_.Left, gridRect_.Top, gridRect_.Right, Sum(gridRect_.Top, titleHeight));

    canvas->Font()->Assign(dataFont_.get());
    // At least 1, because auto-sized column widths are divided by it below.
    const int wd = std::max(1, canvas->TextWidth(QStringLiteral("0"))), hd = canvas->TextHeight(QStringLiteral("0"));
    // The text height plus RowSpacing of itself, at least 1 because Draw divides by it: hd 14 with
    // spacing 0.5 gives 14 + 7 = 21.
    rowHeight_ = std::max(1, Sum(hd, RoundPixels(hd * fRowSpacing)));

    const int n = RowCount();
    // RowsMax 0 means no cap. A positive value caps the rows, so 5 of 12 shows 5. A negative value
    // shows none.
    int shown = fRowsMax != 0 ? std::min(n, std::max(0, fRowsMax)) : n;
    gridRect_.Bottom = Sum(titleRect_.Bottom, (long long)shown * rowHeight_);
    requiredHeight_ = SaturatePixels((long long)mt + mb + titleHeight + (long long)shown * rowHeight_);

    long long sum = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        TIkPlotTableColumn& col = columns_[size_t(c)];
        // Hidden columns add no width, and Draw skips them the same way.
        if (!col.Visible) continue;
        if (col.AutoSize) {
            canvas->Font()->Assign(columnTitlesFont_.get());
            // An auto width fits the title plus spacing plus one "0" in the title font, then
            // widens to fit each cell in the data font. For example, a 40-pixel title with wt 8
            // and spacing 2 gives 40 + 16 + 8 = 64.
            int w = SaturatePixels((long long)canvas->TextWidth(col.Title) + RoundPixels(wt * fColumnSpacing) + wt);
            canvas->Font()->Assign(dataFont_.get());
            const int spacing = RoundPixels(wd * fColumnSpacing);
            for (const QStringList& cells : rows_)
                if (c < cells.size())
                    w = std::max(w, SaturatePixels((long long)canvas->TextWidth(cells[c]) + spacing + wd));
            col.WidthPixels = w;
            // Width is kept in data-font "0" units with truncation: 64 / 7 gives 9.
            col.Width = w / wd;
        } else {
            col.WidthPixels = RoundPixels(col.Width * wd);
        }
        sum += col.WidthPixels;
    }
    requiredWidth_ = SaturatePixels((long long)ml + mr + sum);
    // The grid's right edge is the sum of the visible column widths and may run past the draw
    // rectangle.
    gridRect_.Right = Sum(gridRect_.Left, sum);

    // If the rows overflow the bottom margin, fewer are shown: 100 pixels of room with a row
    // height of 21 gives 4 rows.
    if (gridRect_.Bottom > (long long)dr.Bottom - mb) {
        shown = int(std::max(0LL, ((long long)dr.Bottom - mb - titleRect_.Bottom) / rowHeight_));
        gridRect_.Bottom = Sum(titleRect_.Bottom, (long long)shown * rowHeight_);
    }
    if (shown < n) {
        if (Enabled()) {
            auto place = [&](TIkPlotTableButton* b, int row) {
                // Each button is 17 pixels wide, 5 pixels right of the grid, and spans middle-8 to
                // middle+9 of its row. Up sits beside the first shown row and Down beside the
                // last.
                const int middle = SaturatePixels(titleRect_.Bottom + (long long)row * rowHeight_ + rowHeight_ / 2);
                b->SetDrawRect(Saturated((long long)gridRect_.Right + 5, middle - 8LL, (long long)gridRect_.Right + 5 + 17,
                                         middle + 9LL));
                b->SetVisible(true);
            };
            place(buttons_.Up(), 0);
            place(buttons_.Down(), std::max(0, shown - 1));
            requiredWidth_ = Sum(requiredWidth_, 17 + 5);
        } else {
            buttons_.SetVisible(false);
        }
        // (The start index may have been given any value.)
        long long start = viewStartIndex_, stop = start + shown - 1;
        // The window is shifted back to end at the last row: with n 10, shown 4 and start 8, stop
        // would be 11, so it becomes 9 and start becomes 6.
        if (stop > n - 1) {
            stop = n - 1;
            start = n - shown;
        }
        // A negative start, for example -3, becomes start 0 and stop shown-1.
        if (start < 0) {
            start = 0;
            stop = shown - 1;
        }
        viewStartIndex_ = int(start);
        viewStopIndex_ = int(stop);
    } else {
        buttons_.SetVisible(false);
        // Every row fits here, so the window is rows 0 to n-1.
        viewStartIndex_ = 0;
        viewStopIndex_ = shown - 1;
    }
    // Runs on each layout, including when the buttons are hidden, with the final window and the
    // row count.
    buttons_.EnableFor(viewStartIndex_, viewStopIndex_, n);
}

int TIkPlotTable::GetRequiredWidth(TCanvas* canvas) {
    // The layout is recomputed first, so the answer reflects the current rows, fonts and scroll
    // state. As a side effect, the view window and the button positions are updated too.
    CalcLayout(canvas);
    return Horizontal() ? requiredHeight_ : requiredWidth_;
}

// ---- drawing

void TIkPlotTable::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!Visible() || rows_.empty() || columns_.empty()) return;
    CalcLayout(canvas);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetStyle(psSolid);
    // The effective background is passed to the text drawing and to the buttons, so their
    // backgrounds match the grid.
    const TColor bg = fGridBackGroundTransparent ? backGroundColor : fGridBackGroundColor;
    if (!fGridBackGroundTransparent) {
        canvas->Brush()->SetColor(fGridBackGroundColor);
        canvas->FillRect(gridRect_);
    }
    const int shown = viewStopIndex_ - viewStartIndex_ + 1;
    // The rows the canvas shows: those from first to last of the shown ones.
    const TRect clip = canvas->ClipRect();
    const auto rowAt = [&](long long y) { return (y - titleRect_.Bottom) / rowHeight_; };
    // Row indexes are relative to the window. first starts one row above the clip top so a partly
    // covered row is redrawn. With title bottom 30, row height 20 and clip from 75 to 120, first
    // is (75-20-30)/20 = 1 and last is 5, clamped to shown.
    const int first = int(std::clamp(rowAt((long long)clip.Top - rowHeight_), 0LL, (long long)shown));
    const int last = int(std::clamp(rowAt(clip.Bottom) + 1, 0LL, (long long)shown));
    const auto rowTop = [&](int r) { return Sum(titleRect_.Bottom, (long long)r * rowHeight_); };
    if (fGridLinesShow) {
        canvas->Pen()->SetColor(fGridLinesColor);
        canvas->Pen()->SetWidth(1);
        // A vertical line at the left of each visible column, then one at the right edge of the
        // last.
        long long x = gridRect_.Left;
        for (const TIkPlotTableColumn& col : columns_) {
            if (!col.Visible) continue;
            canvas->MoveTo(SaturatePixels(x), gridRect_.Top);
            canvas->LineTo(SaturatePixels(x), gridRect_.Bottom);
            x += col.WidthPixels;
        }
        const int right = SaturatePixels(x);
        canvas->MoveTo(right, gridRect_.Top);
        canvas->LineTo(right, Sum(gridRect_.Bottom, 1));
        auto hline = [&](int y) {
            canvas->MoveTo(gridRect_.Left, y);
            canvas->LineTo(right, y);
        };
        hline(gridRect_.Top);
        hline(titleRect_.Bottom);
        // Starts at 1 because row 0's top is the title line drawn just above; r equal to shown
        // draws the grid's bottom line.
        for (int r = std::max(1, first); r <= last && r <= shown; ++r) hline(rowTop(r));
    }

    canvas->Brush()->SetStyle(bsClear);
    // margin is in "0" widths of the given font and insets the text on its aligned side only.
    // Centred text gets no inset, and margin 1 with w0 8 moves the text 8 pixels.
    auto drawCell = [&](const QString& text, TRect r, TIkAlignmentHorizontal align, double margin, int w0) {
        unsigned flags = IK_TF_SINGLELINE | IK_TF_VCENTER;
        if (align == iahCenter) flags |= IK_TF_CENTER;
        if (align == iahLeft) {
            flags |= IK_TF_LEFT;
            r.Left = Sum(r.Left, RoundPixels(margin * w0));
        }
        if (align == iahRight) {
            flags |= IK_TF_RIGHT;
            r.Right = Sum(r.Right, -(long long)RoundPixels(margin * w0));
        }
        DrawTextWithFlags(canvas, text, r, flags, true, bg);
    };
    if (fColumnTitlesVisible) {
        canvas->Font()->Assign(columnTitlesFont_.get());
        const int wt = canvas->TextWidth(QStringLiteral("0"));
        long long x = gridRect_.Left;
        for (const TIkPlotTableColumn& col : columns_) {
            if (!col.Visible) continue;
            // The font is assigned once for the title row, and each column's own colour then
            // overrides the font colour.
            canvas->Font()->SetColor(col.TitleFontColor);
            drawCell(col.Title, Saturated(x, titleRect_.Top, x + col.WidthPixels, titleRect_.Bottom), col.TitleAlignment,
                     col.TitleAlignmentMargin, wt);
            x += col.WidthPixels;
        }
    }
    canvas->Font()->Assign(dataFont_.get());
    const int wd = canvas->TextWidth(QStringLiteral("0"));
    for (int r = first; r < last; ++r) {
        // r is relative to the window, so the start index gives the row in rows_.
        const QStringList& cells = rows_[size_t(viewStartIndex_ + r)];
        const int top = rowTop(r);
        long long x = gridRect_.Left;
        for (int c = 0; c < ColumnCount(); ++c) {
            const TIkPlotTableColumn& col = columns_[size_t(c)];
            if (!col.Visible) continue;
            canvas->Font()->SetColor(col.DataFontColor);
            // Cells missing from a short row are drawn as empty text.
            drawCell(c < cells.size() ? cells[c] : QString(), Saturated(x, top, x + col.WidthPixels, (long long)top + rowHeight_),
                     col.DataAlignment, col.DataAlignmentMargin, wd);
            x += col.WidthPixels;
        }
    }
    canvas->Brush()->SetStyle(bsSolid);
    // The brush goes back to solid before the buttons paint over the same background.
    buttons_.Draw(canvas, bg);
    if (UserSelected()) {
        const TRect dr = DrawRect();
        canvas->Pen()->SetColor(clWhite);
        canvas->Brush()->SetColor(clBlack);
        // When horizontal, the focus frame is inset 2 pixels at top and bottom.
        canvas->DrawFocusRect(Horizontal() ? TRect(dr.Left, dr.Top + 2, dr.Right, dr.Bottom - 2) : dr);
    }
}

// ---- mouse

void TIkPlotTable::NotificationSetFocus(TIkPlotObject* sender) {
    // Drops this table's selection when a different object reports itself selected.
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

TIkPlotObject* TIkPlotTable::GetMouseObject(int x, int y) {
    // The scroll buttons are hit-tested before the table body and become the mouse-over object.
    if (TIkPlotTableButton* b = buttons_.At(TPoint(x, y))) {
        mouseOverObject_ = b;
        return b;
    }
    return TIkPlotLayoutObject::GetMouseObject(x, y);
}

void TIkPlotTable::DoMouseUp(const TIkPlotMouseData& data) {
    // A click counts only for a release inside the draw rectangle after a press on this object,
    // and only when a host exists.
    if (MouseDown() && DrawRect().Contains(TPoint(data.X, data.Y)) && Host()) Host()->DoClick(this);
}

void TIkPlotTable::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    TIkPlotLayoutObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
}
