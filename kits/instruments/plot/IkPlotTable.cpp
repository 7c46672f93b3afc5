#include "kits/instruments/plot/IkPlotTable.h"

#include "kits/instruments/base/IkUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
int Nearest(double v) { return int(std::nearbyint(v)); }
}  // namespace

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
    c.TitleFontColor = columnTitlesFont_->Color();
    c.DataFontColor = dataFont_->Color();
    columns_.push_back(c);
    return int(columns_.size()) - 1;
}

void TIkPlotTable::DeleteColumn(int index) {
    (void)columns_.at(size_t(index));
    columns_.erase(columns_.begin() + index);
}

void TIkPlotTable::RemoveAllColumns() { columns_.clear(); }

void TIkPlotTable::SetColumnTitle(int index, const QString& title) {
    TIkPlotTableColumn& c = columns_.at(size_t(index));
    if (c.Title == title) return;
    c.Title = title;
    Change();
}

void TIkPlotTable::SetColumnWidth(int index, double width) {
    TIkPlotTableColumn& c = columns_.at(size_t(index));
    c.AutoSize = false;
    c.Width = width;
    Change();
}

int TIkPlotTable::AddRow() {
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
    if (row < 0 || row >= int(rows_.size()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(row) + ")");
}

QString TIkPlotTable::Cell(int row, int column) const {
    CheckRow(row);
    (void)columns_.at(size_t(column));
    const QStringList& cells = rows_[size_t(row)];
    return column < cells.size() ? cells[column] : QString();
}

void TIkPlotTable::SetCell(int row, int column, const QString& text) {
    CheckRow(row);
    (void)columns_.at(size_t(column));
    QStringList& cells = rows_[size_t(row)];
    while (cells.size() <= column) cells << QString();
    if (cells[column] == text) return;
    cells[column] = text;
    Change();
}

void TIkPlotTable::ScrollUp() {
    if (viewStartIndex_ > 0) --viewStartIndex_;
    DoInvalidateNow();
}

void TIkPlotTable::ScrollDown() {
    if (viewStartIndex_ < RowCount() - 1) ++viewStartIndex_;
    DoInvalidateNow();
}

// ---- layout

void TIkPlotTable::CalcLayout(TCanvas* canvas) {
    if (rows_.empty() || columns_.empty()) {
        requiredWidth_ = requiredHeight_ = 0;
        buttons_.SetVisible(false);
        return;
    }
    const TRect dr = DrawRect();
    canvas->Font()->Assign(columnTitlesFont_.get());
    const int wt = canvas->TextWidth(QStringLiteral("0")), ht = canvas->TextHeight(QStringLiteral("0"));
    const int mt = Nearest(ht * fMarginTop), mb = Nearest(ht * fMarginBottom);
    const int ml = Nearest(wt * fMarginLeft), mr = Nearest(wt * fMarginRight);
    gridRect_ = TRect(dr.Left + ml, dr.Top + mt, dr.Right - mr, dr.Bottom - mb);
    const int titleHeight = fColumnTitlesVisible ? ht : 0;
    titleRect_ = TRect(gridRect_.Left, gridRect_.Top, gridRect_.Right, gridRect_.Top + titleHeight);

    canvas->Font()->Assign(dataFont_.get());
    const int wd = std::max(1, canvas->TextWidth(QStringLiteral("0"))), hd = canvas->TextHeight(QStringLiteral("0"));
    rowHeight_ = std::max(1, hd + Nearest(hd * fRowSpacing));

    const int n = RowCount();
    int shown = fRowsMax != 0 ? std::min(n, std::max(0, fRowsMax)) : n;
    gridRect_.Bottom = titleRect_.Bottom + shown * rowHeight_;
    requiredHeight_ = mt + mb + titleHeight + shown * rowHeight_;

    int sum = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        TIkPlotTableColumn& col = columns_[size_t(c)];
        if (!col.Visible) continue;
        if (col.AutoSize) {
            canvas->Font()->Assign(columnTitlesFont_.get());
            int w = canvas->TextWidth(col.Title) + Nearest(wt * fColumnSpacing) + wt;
            canvas->Font()->Assign(dataFont_.get());
            for (const QStringList& cells : rows_)
                if (c < cells.size())
                    w = std::max(w, canvas->TextWidth(cells[c]) + Nearest(wd * fColumnSpacing) + wd);
            col.WidthPixels = w;
            col.Width = w / wd;
        } else {
            col.WidthPixels = Nearest(col.Width * wd);
        }
        sum += col.WidthPixels;
    }
    requiredWidth_ = ml + mr + sum;
    gridRect_.Right = gridRect_.Left + sum;

    if (gridRect_.Bottom > dr.Bottom - mb) {
        shown = std::max(0, (dr.Bottom - mb - titleRect_.Bottom) / rowHeight_);
        gridRect_.Bottom = titleRect_.Bottom + shown * rowHeight_;
    }
    if (shown < n) {
        if (Enabled()) {
            auto place = [&](TIkPlotTableButton* b, int row) {
                const int middle = titleRect_.Bottom + row * rowHeight_ + rowHeight_ / 2;
                b->SetDrawRect(TRect(gridRect_.Right + 5, middle - 8, gridRect_.Right + 5 + 17, middle + 9));
                b->SetVisible(true);
            };
            place(buttons_.Up(), 0);
            place(buttons_.Down(), std::max(0, shown - 1));
            requiredWidth_ += 17 + 5;
        } else {
            buttons_.SetVisible(false);
        }
        viewStopIndex_ = viewStartIndex_ + shown - 1;
        if (viewStopIndex_ > n - 1) {
            viewStopIndex_ = n - 1;
            viewStartIndex_ = n - shown;
        }
        if (viewStartIndex_ < 0) {
            viewStartIndex_ = 0;
            viewStopIndex_ = shown - 1;
        }
    } else {
        buttons_.SetVisible(false);
        viewStartIndex_ = 0;
        viewStopIndex_ = shown - 1;
    }
    buttons_.EnableFor(viewStartIndex_, viewStopIndex_, n);
}

int TIkPlotTable::GetRequiredWidth(TCanvas* canvas) {
    CalcLayout(canvas);
    return Horizontal() ? requiredHeight_ : requiredWidth_;
}

// ---- drawing

void TIkPlotTable::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!Visible() || rows_.empty() || columns_.empty()) return;
    CalcLayout(canvas);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetStyle(psSolid);
    const TColor bg = fGridBackGroundTransparent ? backGroundColor : fGridBackGroundColor;
    if (!fGridBackGroundTransparent) {
        canvas->Brush()->SetColor(fGridBackGroundColor);
        canvas->FillRect(gridRect_);
    }
    const int shown = viewStopIndex_ - viewStartIndex_ + 1;
    if (fGridLinesShow) {
        canvas->Pen()->SetColor(fGridLinesColor);
        canvas->Pen()->SetWidth(1);
        int x = gridRect_.Left;
        for (const TIkPlotTableColumn& col : columns_) {
            if (!col.Visible) continue;
            canvas->MoveTo(x, gridRect_.Top);
            canvas->LineTo(x, gridRect_.Bottom);
            x += col.WidthPixels;
        }
        canvas->MoveTo(x, gridRect_.Top);
        canvas->LineTo(x, gridRect_.Bottom + 1);
        auto hline = [&](int y) {
            canvas->MoveTo(gridRect_.Left, y);
            canvas->LineTo(x, y);
        };
        hline(gridRect_.Top);
        hline(titleRect_.Bottom);
        for (int r = 1; r <= shown; ++r) hline(titleRect_.Bottom + r * rowHeight_);
    }

    canvas->Brush()->SetStyle(bsClear);
    auto drawCell = [&](const QString& text, TRect r, TIkAlignmentHorizontal align, double margin, int w0) {
        unsigned flags = IK_TF_SINGLELINE | IK_TF_VCENTER;
        if (align == iahCenter) flags |= IK_TF_CENTER;
        if (align == iahLeft) {
            flags |= IK_TF_LEFT;
            r.Left += Nearest(margin * w0);
        }
        if (align == iahRight) {
            flags |= IK_TF_RIGHT;
            r.Right -= Nearest(margin * w0);
        }
        DrawTextWithFlags(canvas, text, r, flags, true, bg);
    };
    if (fColumnTitlesVisible) {
        canvas->Font()->Assign(columnTitlesFont_.get());
        const int wt = canvas->TextWidth(QStringLiteral("0"));
        int x = gridRect_.Left;
        for (const TIkPlotTableColumn& col : columns_) {
            if (!col.Visible) continue;
            canvas->Font()->SetColor(col.TitleFontColor);
            drawCell(col.Title, TRect(x, titleRect_.Top, x + col.WidthPixels, titleRect_.Bottom), col.TitleAlignment,
                     col.TitleAlignmentMargin, wt);
            x += col.WidthPixels;
        }
    }
    canvas->Font()->Assign(dataFont_.get());
    const int wd = canvas->TextWidth(QStringLiteral("0"));
    for (int r = 0; r < shown; ++r) {
        const QStringList& cells = rows_[size_t(viewStartIndex_ + r)];
        const int top = titleRect_.Bottom + r * rowHeight_;
        int x = gridRect_.Left;
        for (int c = 0; c < ColumnCount(); ++c) {
            const TIkPlotTableColumn& col = columns_[size_t(c)];
            if (!col.Visible) continue;
            canvas->Font()->SetColor(col.DataFontColor);
            drawCell(c < cells.size() ? cells[c] : QString(), TRect(x, top, x + col.WidthPixels, top + rowHeight_),
                     col.DataAlignment, col.DataAlignmentMargin, wd);
            x += col.WidthPixels;
        }
    }
    canvas->Brush()->SetStyle(bsSolid);
    buttons_.Draw(canvas, bg);
    if (UserSelected()) {
        const TRect dr = DrawRect();
        canvas->Pen()->SetColor(clWhite);
        canvas->Brush()->SetColor(clBlack);
        canvas->DrawFocusRect(Horizontal() ? TRect(dr.Left, dr.Top + 2, dr.Right, dr.Bottom - 2) : dr);
    }
}

// ---- mouse

void TIkPlotTable::NotificationSetFocus(TIkPlotObject* sender) {
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

TIkPlotObject* TIkPlotTable::GetMouseObject(int x, int y) {
    if (TIkPlotTableButton* b = buttons_.At(TPoint(x, y))) {
        mouseOverObject_ = b;
        return b;
    }
    return TIkPlotLayoutObject::GetMouseObject(x, y);
}

void TIkPlotTable::DoMouseUp(const TIkPlotMouseData& data) {
    if (MouseDown() && DrawRect().Contains(TPoint(data.X, data.Y)) && Host()) Host()->DoClick(this);
}

void TIkPlotTable::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    TIkPlotLayoutObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
}
