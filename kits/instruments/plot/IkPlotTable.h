// The table: a layout object showing a small grid of text inside the plot, a line of column
// titles and rows of cells with optional grid lines and background. When more rows exist than
// fit, two scroll buttons page through them.
#pragma once

#include "kits/instruments/plot/IkPlotPartsSupport.h"

#include <QStringList>
#include <memory>
#include <vector>

// One column's settings; WidthPixels (and Width of an auto-sized column) follow every layout.
struct TIkPlotTableColumn {
    int WidthPixels = 0;
    QString Title;
    double Width = 10;  // in widths of "0" of the data font
    bool Visible = true;
    TIkAlignmentHorizontal TitleAlignment = iahCenter;
    double TitleAlignmentMargin = 1;
    TColor TitleFontColor = clWhite;
    TIkAlignmentHorizontal DataAlignment = iahCenter;
    double DataAlignmentMargin = 1;
    TColor DataFontColor = clWhite;
    bool AutoSize = true;
};

class TIkPlotTable : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(TColor GridBackGroundColor READ GridBackGroundColor WRITE SetGridBackGroundColor)
    Q_PROPERTY(bool GridBackGroundTransparent READ GridBackGroundTransparent WRITE SetGridBackGroundTransparent)
    Q_PROPERTY(TColor GridLinesColor READ GridLinesColor WRITE SetGridLinesColor)
    Q_PROPERTY(bool GridLinesShow READ GridLinesShow WRITE SetGridLinesShow)
    Q_PROPERTY(TFont* DataFont READ DataFont)
    Q_PROPERTY(double ColumnSpacing READ ColumnSpacing WRITE SetColumnSpacing)
    Q_PROPERTY(double RowSpacing READ RowSpacing WRITE SetRowSpacing)
    Q_PROPERTY(int RowsMax READ RowsMax WRITE SetRowsMax)
    Q_PROPERTY(bool ColumnTitlesVisible READ ColumnTitlesVisible WRITE SetColumnTitlesVisible)
    Q_PROPERTY(TFont* ColumnTitlesFont READ ColumnTitlesFont)
    Q_CLASSINFO("default:MarginLeft", "1")
    Q_CLASSINFO("default:MarginTop", "1")
    Q_CLASSINFO("default:MarginRight", "1")
    Q_CLASSINFO("default:MarginBottom", "1")
    Q_CLASSINFO("default:GridBackGroundColor", "8421504")
    Q_CLASSINFO("default:GridBackGroundTransparent", "False")
    Q_CLASSINFO("default:GridLinesColor", "clWhite")
    Q_CLASSINFO("default:GridLinesShow", "True")
    Q_CLASSINFO("default:ColumnSpacing", "2")
    Q_CLASSINFO("default:RowSpacing", "0.5")
    Q_CLASSINFO("default:RowsMax", "0")
    Q_CLASSINFO("default:ColumnTitlesVisible", "True")
public:
    TIkPlotTable(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                 const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotTable() override;

    IK_PLOT_VALUE(double, MarginLeft, 1)
    IK_PLOT_VALUE(double, MarginTop, 1)
    IK_PLOT_VALUE(double, MarginRight, 1)
    IK_PLOT_VALUE(double, MarginBottom, 1)
    IK_PLOT_VALUE(TColor, GridBackGroundColor, TColorOf(8421504))
    IK_PLOT_VALUE(bool, GridBackGroundTransparent, false)
    IK_PLOT_VALUE(TColor, GridLinesColor, clWhite)
    IK_PLOT_VALUE(bool, GridLinesShow, true)
    IK_PLOT_VALUE(double, ColumnSpacing, 2)
    IK_PLOT_VALUE(double, RowSpacing, 0.5)
    IK_PLOT_VALUE(int, RowsMax, 0)
    IK_PLOT_VALUE(bool, ColumnTitlesVisible, true)

public:
    TFont* DataFont() const { return dataFont_.get(); }
    TFont* ColumnTitlesFont() const { return columnTitlesFont_.get(); }

    // ---- columns (no notification)
    // Appends a visible, auto-sized, centred column in the fonts' current colours; returns its index.
    int AddColumn(const QString& title);
    void DeleteColumn(int index);
    void RemoveAllColumns();
    int ColumnCount() const { return int(columns_.size()); }
    // Throws std::out_of_range for an index out of range.
    const TIkPlotTableColumn& Column(int index) const { return columns_.at(size_t(index)); }
    void SetColumnTitle(int index, const QString& title);
    // A fixed width in widths of "0" of the data font; the column stops sizing itself.
    void SetColumnWidth(int index, double width);

    // ---- rows (each change repaints)
    int AddRow();
    void DeleteRow(int index);
    void RemoveAllRows();
    int RowCount() const { return int(rows_.size()); }
    // The text of a cell; "" for a cell never set. Throws std::out_of_range for a row or column
    // out of range.
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    int RowDisplayStartIndex() const { return viewStartIndex_; }
    void SetRowDisplayStartIndex(int v) { viewStartIndex_ = v; }
    int RowDisplayStopIndex() const { return viewStopIndex_; }
    TRect GridRect() const { return gridRect_; }
    TRect TitleRect() const { return titleRect_; }
    int RowHeight() const { return rowHeight_; }
    TIkPlotTableButton* UpButton() const { return buttons_.Up(); }
    TIkPlotTableButton* DownButton() const { return buttons_.Down(); }

    void CalcLayout(TCanvas* canvas);
    void ScrollUp();
    void ScrollDown();

    void NotificationSetFocus(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    TIkPlotObject* GetMouseObject(int x, int y) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;
    int GetRequiredWidth(TCanvas* canvas) override;

private:
    void CheckRow(int row) const;
    std::unique_ptr<TFont> dataFont_, columnTitlesFont_;
    TIkPlotScrollButtons<TIkPlotTableButton> buttons_;
    std::vector<TIkPlotTableColumn> columns_;
    std::vector<QStringList> rows_;
    int requiredWidth_ = 0, requiredHeight_ = 0;
    int viewStartIndex_ = 0, viewStopIndex_ = -1;
    int rowHeight_ = 0;
    TRect gridRect_, titleRect_;
};
