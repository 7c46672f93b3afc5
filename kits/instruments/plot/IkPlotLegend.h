// The legend: a layout object listing the plot's channels, one row per channel shown in the
// legend, with optional columns (line and marker samples, name, axis titles, last values and
// running statistics). Rows wrap into several columns of rows as space and settings allow; when
// not all fit, two scroll buttons page through them. A click on a name selects that channel.
#pragma once

#include "kits/instruments/plot/IkPlotPartsSupport.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class TIkPlotChannelCustom;

namespace IkPlotLegendEnums {
Q_NAMESPACE
enum TIkPlotLegendChannelNameColorStyle { iplcncsFont, iplcncsChannelColor, iplcncsXAxisFontColor,
                                          iplcncsYAxisFontColor };
Q_ENUM_NS(TIkPlotLegendChannelNameColorStyle)
}  // namespace IkPlotLegendEnums
using namespace IkPlotLegendEnums;

// One row of the legend as the last layout placed it.
struct TIkPlotLegendItem {
    TIkPlotChannelCustom* Channel = nullptr;
    int MaxHeight = 0;       // the row's height in pixels
    int ALeft = 0, ATop = 0;  // its top-left pixel
    int ARow = 0, ACol = 0;   // 1-based row and wrap column; 0 when not placed
};

// What legends measured of their rows during one phase of a paint (the layout, the drawing), by
// what the measuring depends on: a plot of many legends over many channels measures each row's
// texts once per phase, not once per legend and layout run. Nothing a legend measures changes
// within a phase; the plot clears the store between phases.
class TIkPlotLegendMeasures {
public:
    struct Entry {
        std::vector<int> RowHeights;        // each row's height (the name column's)
        std::array<int, 10> Widths{};       // each column's widest cell (name, cell texts)
    };
    const Entry* Find(const QString& key) const {
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    void Add(const QString& key, Entry entry) { entries_.insert_or_assign(key, std::move(entry)); }
    void Clear() { entries_.clear(); }

private:
    std::unordered_map<QString, Entry> entries_;
};

class TIkPlotLegend : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(TColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_PROPERTY(bool BackGroundTransparent READ BackGroundTransparent WRITE SetBackGroundTransparent)
    Q_PROPERTY(TColor SelectedItemBackGroundColor READ SelectedItemBackGroundColor WRITE SetSelectedItemBackGroundColor)
    Q_PROPERTY(TFont* SelectedItemFont READ SelectedItemFont)
    Q_PROPERTY(bool ShowColumnLine READ ShowColumnLine WRITE SetShowColumnLine)
    Q_PROPERTY(bool ShowColumnMarker READ ShowColumnMarker WRITE SetShowColumnMarker)
    Q_PROPERTY(bool ShowColumnXAxisTitle READ ShowColumnXAxisTitle WRITE SetShowColumnXAxisTitle)
    Q_PROPERTY(bool ShowColumnYAxisTitle READ ShowColumnYAxisTitle WRITE SetShowColumnYAxisTitle)
    Q_PROPERTY(bool ShowColumnXValue READ ShowColumnXValue WRITE SetShowColumnXValue)
    Q_PROPERTY(bool ShowColumnYValue READ ShowColumnYValue WRITE SetShowColumnYValue)
    Q_PROPERTY(bool ShowColumnYMax READ ShowColumnYMax WRITE SetShowColumnYMax)
    Q_PROPERTY(bool ShowColumnYMin READ ShowColumnYMin WRITE SetShowColumnYMin)
    Q_PROPERTY(bool ShowColumnYMean READ ShowColumnYMean WRITE SetShowColumnYMean)
    Q_PROPERTY(QString CaptionColumnTitle READ CaptionColumnTitle WRITE SetCaptionColumnTitle)
    Q_PROPERTY(QString CaptionColumnXAxisTitle READ CaptionColumnXAxisTitle WRITE SetCaptionColumnXAxisTitle)
    Q_PROPERTY(QString CaptionColumnYAxisTitle READ CaptionColumnYAxisTitle WRITE SetCaptionColumnYAxisTitle)
    Q_PROPERTY(QString CaptionColumnXValue READ CaptionColumnXValue WRITE SetCaptionColumnXValue)
    Q_PROPERTY(QString CaptionColumnYValue READ CaptionColumnYValue WRITE SetCaptionColumnYValue)
    Q_PROPERTY(QString CaptionColumnYMax READ CaptionColumnYMax WRITE SetCaptionColumnYMax)
    Q_PROPERTY(QString CaptionColumnYMin READ CaptionColumnYMin WRITE SetCaptionColumnYMin)
    Q_PROPERTY(QString CaptionColumnYMean READ CaptionColumnYMean WRITE SetCaptionColumnYMean)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(double ColumnSpacing READ ColumnSpacing WRITE SetColumnSpacing)
    Q_PROPERTY(double RowSpacing READ WrapRowSpacingMin WRITE SetWrapRowSpacingMin)
    Q_PROPERTY(int WrapColDesiredCount READ WrapColDesiredCount WRITE SetWrapColDesiredCount)
    Q_PROPERTY(bool WrapColAutoCountEnabled READ WrapColAutoCountEnabled WRITE SetWrapColAutoCountEnabled)
    Q_PROPERTY(int WrapColAutoCountMax READ WrapColAutoCountMax WRITE SetWrapColAutoCountMax)
    Q_PROPERTY(double WrapColSpacingMin READ WrapColSpacingMin WRITE SetWrapColSpacingMin)
    Q_PROPERTY(bool WrapColSpacingAuto READ WrapColSpacingAuto WRITE SetWrapColSpacingAuto)
    Q_PROPERTY(int WrapRowDesiredCount READ WrapRowDesiredCount WRITE SetWrapRowDesiredCount)
    Q_PROPERTY(bool WrapRowAutoCountEnabled READ WrapRowAutoCountEnabled WRITE SetWrapRowAutoCountEnabled)
    Q_PROPERTY(int WrapRowAutoCountMax READ WrapRowAutoCountMax WRITE SetWrapRowAutoCountMax)
    Q_PROPERTY(double WrapRowSpacingMin READ WrapRowSpacingMin WRITE SetWrapRowSpacingMin)
    Q_PROPERTY(bool WrapRowSpacingAuto READ WrapRowSpacingAuto WRITE SetWrapRowSpacingAuto)
    Q_PROPERTY(bool ColumnTitlesVisible READ ColumnTitlesVisible WRITE SetColumnTitlesVisible)
    Q_PROPERTY(TFont* ColumnTitlesFont READ ColumnTitlesFont)
    Q_PROPERTY(double ChannelNameMaxWidth READ ChannelNameMaxWidth WRITE SetChannelNameMaxWidth)
    Q_PROPERTY(IkPlotLegendEnums::TIkPlotLegendChannelNameColorStyle ChannelNameColorStyle READ ChannelNameColorStyle WRITE SetChannelNameColorStyle)
    Q_PROPERTY(int LineColumnWidth READ LineColumnWidth WRITE SetLineColumnWidth)
    Q_PROPERTY(int LineColumnHeight READ LineColumnHeight WRITE SetLineColumnHeight)
    Q_CLASSINFO("default:MarginLeft", "1")
    Q_CLASSINFO("default:MarginTop", "1")
    Q_CLASSINFO("default:MarginRight", "1")
    Q_CLASSINFO("default:MarginBottom", "1")
    Q_CLASSINFO("default:BackGroundColor", "8421504")
    Q_CLASSINFO("default:BackGroundTransparent", "True")
    Q_CLASSINFO("default:SelectedItemBackGroundColor", "65535")
    Q_CLASSINFO("default:ShowColumnLine", "True")
    Q_CLASSINFO("default:ShowColumnMarker", "False")
    Q_CLASSINFO("default:ShowColumnXAxisTitle", "False")
    Q_CLASSINFO("default:ShowColumnYAxisTitle", "False")
    Q_CLASSINFO("default:ShowColumnXValue", "False")
    Q_CLASSINFO("default:ShowColumnYValue", "False")
    Q_CLASSINFO("default:ShowColumnYMax", "False")
    Q_CLASSINFO("default:ShowColumnYMin", "False")
    Q_CLASSINFO("default:ShowColumnYMean", "False")
    Q_CLASSINFO("default:CaptionColumnTitle", "Title")
    Q_CLASSINFO("default:CaptionColumnXAxisTitle", "X-Axis")
    Q_CLASSINFO("default:CaptionColumnYAxisTitle", "Y-Axis")
    Q_CLASSINFO("default:CaptionColumnXValue", "X")
    Q_CLASSINFO("default:CaptionColumnYValue", "Y")
    Q_CLASSINFO("default:CaptionColumnYMax", "Y-Max")
    Q_CLASSINFO("default:CaptionColumnYMin", "Y-Min")
    Q_CLASSINFO("default:CaptionColumnYMean", "Y-Mean")
    Q_CLASSINFO("default:ColumnSpacing", "0.5")
    Q_CLASSINFO("default:RowSpacing", "0.25")
    Q_CLASSINFO("default:WrapColDesiredCount", "1")
    Q_CLASSINFO("default:WrapColAutoCountEnabled", "False")
    Q_CLASSINFO("default:WrapColAutoCountMax", "100")
    Q_CLASSINFO("default:WrapColSpacingMin", "2")
    Q_CLASSINFO("default:WrapColSpacingAuto", "True")
    Q_CLASSINFO("default:WrapRowDesiredCount", "5")
    Q_CLASSINFO("default:WrapRowAutoCountEnabled", "True")
    Q_CLASSINFO("default:WrapRowAutoCountMax", "100")
    Q_CLASSINFO("default:WrapRowSpacingMin", "0.25")
    Q_CLASSINFO("default:WrapRowSpacingAuto", "False")
    Q_CLASSINFO("default:ColumnTitlesVisible", "False")
    Q_CLASSINFO("default:ChannelNameMaxWidth", "0")
    Q_CLASSINFO("default:ChannelNameColorStyle", "iplcncsFont")
    Q_CLASSINFO("default:LineColumnWidth", "13")
    Q_CLASSINFO("default:LineColumnHeight", "3")
public:
    TIkPlotLegend(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                  const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotLegend() override;

    IK_PLOT_VALUE(double, MarginLeft, 1)
    IK_PLOT_VALUE(double, MarginTop, 1)
    IK_PLOT_VALUE(double, MarginRight, 1)
    IK_PLOT_VALUE(double, MarginBottom, 1)
    IK_PLOT_VALUE(TColor, BackGroundColor, TColorOf(8421504))
    IK_PLOT_VALUE(bool, BackGroundTransparent, true)
    IK_PLOT_VALUE(TColor, SelectedItemBackGroundColor, TColorOf(65535))
    IK_PLOT_VALUE(bool, ShowColumnLine, true)
    IK_PLOT_VALUE(bool, ShowColumnMarker, false)
    IK_PLOT_VALUE(bool, ShowColumnXAxisTitle, false)
    IK_PLOT_VALUE(bool, ShowColumnYAxisTitle, false)
    IK_PLOT_VALUE(bool, ShowColumnXValue, false)
    IK_PLOT_VALUE(bool, ShowColumnYValue, false)
    IK_PLOT_VALUE(bool, ShowColumnYMax, false)
    IK_PLOT_VALUE(bool, ShowColumnYMin, false)
    IK_PLOT_VALUE(bool, ShowColumnYMean, false)
    IK_PLOT_VALUE(QString, CaptionColumnTitle, QStringLiteral("Title"))
    IK_PLOT_VALUE(QString, CaptionColumnXAxisTitle, QStringLiteral("X-Axis"))
    IK_PLOT_VALUE(QString, CaptionColumnYAxisTitle, QStringLiteral("Y-Axis"))
    IK_PLOT_VALUE(QString, CaptionColumnXValue, QStringLiteral("X"))
    IK_PLOT_VALUE(QString, CaptionColumnYValue, QStringLiteral("Y"))
    IK_PLOT_VALUE(QString, CaptionColumnYMax, QStringLiteral("Y-Max"))
    IK_PLOT_VALUE(QString, CaptionColumnYMin, QStringLiteral("Y-Min"))
    IK_PLOT_VALUE(QString, CaptionColumnYMean, QStringLiteral("Y-Mean"))
    IK_PLOT_VALUE(double, ColumnSpacing, 0.5)
    IK_PLOT_VALUE(bool, WrapColAutoCountEnabled, false)
    IK_PLOT_VALUE(int, WrapColAutoCountMax, 100)
    IK_PLOT_VALUE(double, WrapColSpacingMin, 2)
    IK_PLOT_VALUE(bool, WrapColSpacingAuto, true)
    IK_PLOT_VALUE(bool, WrapRowAutoCountEnabled, true)
    IK_PLOT_VALUE(int, WrapRowAutoCountMax, 100)
    // Also published as RowSpacing: both names read and write this one value.
    IK_PLOT_VALUE(double, WrapRowSpacingMin, 0.25)
    IK_PLOT_VALUE(bool, WrapRowSpacingAuto, false)
    IK_PLOT_VALUE(bool, ColumnTitlesVisible, false)
    IK_PLOT_VALUE(double, ChannelNameMaxWidth, 0)
    IK_PLOT_VALUE(TIkPlotLegendChannelNameColorStyle, ChannelNameColorStyle, iplcncsFont)
    IK_PLOT_VALUE(int, LineColumnWidth, 13)
    IK_PLOT_VALUE(int, LineColumnHeight, 3)

public:
    double RowSpacing() const { return WrapRowSpacingMin(); }
    void SetRowSpacing(double v) { SetWrapRowSpacingMin(v); }
    int WrapColDesiredCount() const { return wrapColDesiredCount_; }
    // Values below 1 become 1.
    void SetWrapColDesiredCount(int v) { SetAndChange(wrapColDesiredCount_, std::max(1, v)); }
    int WrapRowDesiredCount() const { return wrapRowDesiredCount_; }
    void SetWrapRowDesiredCount(int v) { SetAndChange(wrapRowDesiredCount_, std::max(1, v)); }
    TFont* Font() const { return font_.get(); }
    TFont* SelectedItemFont() const { return selectedItemFont_.get(); }
    TFont* ColumnTitlesFont() const { return columnTitlesFont_.get(); }

    // The first row shown; the next layout clamps it.
    int ViewStartIndex() const { return viewStartIndex_; }
    void SetViewStartIndex(int v);
    int ViewStopIndex() const { return viewStopIndex_; }

    // Set by the paint when a visible data cursor shows every channel in the legend.
    bool CursorAllChannels = false;

    // The rows, wrap-column lefts and counts of the last layout.
    const std::vector<TIkPlotLegendItem>& Items() const { return items_; }
    const std::vector<int>& ColumnLefts() const { return columnLefts_; }
    int ActualWrapColCount() const { return actualWrapColCount_; }
    int ActualWrapRowCount() const { return actualWrapRowCount_; }
    int ItemWidth() const { return itemWidth_; }
    int MaxItemHeight() const { return maxItemHeight_; }
    int RowSpacingPixels() const { return rowSpacingPixels_; }
    TRect ItemsRect() const { return itemsRect_; }
    TIkPlotLegendButton* UpButton() const { return buttons_.Up(); }
    TIkPlotLegendButton* DownButton() const { return buttons_.Down(); }

    // The cell texts of a row.
    QString NameText(TIkPlotChannelCustom* channel) const;
    QString XNameText(TIkPlotChannelCustom* channel) const;
    QString YNameText(TIkPlotChannelCustom* channel) const;
    QString XValueText(TIkPlotChannelCustom* channel) const;
    QString YValueText(TIkPlotChannelCustom* channel) const;
    QString YMaxText(TIkPlotChannelCustom* channel) const;
    QString YMinText(TIkPlotChannelCustom* channel) const;
    QString YMeanText(TIkPlotChannelCustom* channel) const;

    // Runs the layout in the current draw rectangle.
    void CalcLayout(TCanvas* canvas);
    void NotificationSetFocus(TIkPlotObject* sender) override;
    // A channel that leaves is dropped from the rows of the last layout.
    void NotificationRemove(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    TIkPlotObject* GetMouseObject(int x, int y) override;
    TCursor GetMouseCursor(TPoint point) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;
    int GetRequiredWidth(TCanvas* canvas) override;

    void ScrollUp();
    void ScrollDown();

private:
    enum Column { cLine, cMarker, cName, cXName, cYName, cXValue, cYValue, cYMax, cYMin, cYMean, cCount };
    QString StatText(TIkPlotChannelCustom* channel, double value) const;
    bool ColumnShown(int column) const;
    // What the row measures depend on besides the plot's channels: the fonts, the name width
    // setting and the shown columns.
    QString MeasureKey(int w0) const;
    // The row heights and the name and cell columns' widths (layout steps 4 and 7).
    void MeasureRows(TCanvas* canvas, int w0, int h0);
    void DrawLineSample(TCanvas* canvas, TIkPlotChannelCustom* channel, int left, int middle);

    int wrapColDesiredCount_ = 1, wrapRowDesiredCount_ = 5;
    std::unique_ptr<TFont> font_, selectedItemFont_, columnTitlesFont_;
    TIkPlotScrollButtons<TIkPlotLegendButton> buttons_;
    int requiredWidth_ = 0, requiredHeight_ = 0;
    TRect innerRect_, columnTitlesRect_, itemsRect_;
    std::vector<TIkPlotLegendItem> items_;
    std::vector<int> columnLefts_;
    int itemWidth_ = 0;
    int actualWrapColCount_ = 0, actualWrapRowCount_ = 0;
    int columnSpacingPixels_ = 0, rowSpacingPixels_ = 0, wrapSpacingPixels_ = 0;
    int columnStart_[cCount] = {}, columnWidth_[cCount] = {};
    int viewStartIndex_ = 0, viewStopIndex_ = 0;
    int itemHeight_ = 0, maxItemHeight_ = 0;
    int columnTitlesHeightPixels_ = 0, columnTitlesMarginPixels_ = 0;
    bool showColumnXValue2_ = false, showColumnYValue2_ = false;
};
