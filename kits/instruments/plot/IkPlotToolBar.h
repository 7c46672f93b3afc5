// The plot's tool bar: a row of picture buttons that resume or pause tracking, switch the axes
// between scroll and zoom mode, zoom every axis in or out, switch the data view into select or
// zoom-box mode, show the data cursors, and open the editor, copy, save, print and preview.
// Every button first asks the plot's before-click event (which may cancel it), then acts and
// reports the click. The pictures are drawn by our own code from a name table.
#pragma once

#include "kits/instruments/plot/IkPlotObject.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class TIkPlotToolBar;
class TIkPlotComponent;

namespace IkPlotToolBarEnums {
Q_NAMESPACE
enum TIkPlotToolBarButtonStyle { iptbbsButton, iptbbsSpacer };
Q_ENUM_NS(TIkPlotToolBarButtonStyle)
// The action code the plot's tool-bar events report.
enum TIkPlotToolBarButtonType {
    iptbbtResume,
    iptbbtPause,
    iptbbtScrollAxesMode,
    iptbbtZoomAxesMode,
    iptbbtSelect,
    iptbbtZoomBox,
    iptbbtZoomOut,
    iptbbtZoomIn,
    iptbbtCursor,
    iptbbtEdit,
    iptbbtCopy,
    iptbbtSave,
    iptbbtPrint,
    iptbbtPreview
};
Q_ENUM_NS(TIkPlotToolBarButtonType)
}  // namespace IkPlotToolBarEnums
using namespace IkPlotToolBarEnums;

// The tool bar's picture of a name ("AUTO", "SMALLAUTO", ...): 24 by 24 pixels (16 by 16 for the
// "SMALL" names), teal (0x808000) where it is transparent. A null image for an unknown name.
QImage IkPlotToolBarPicture(const QString& name);
// Every name the table knows.
QStringList IkPlotToolBarPictureNames();

// The tool bar's pictures, loaded by name on first use, all of one size.
struct TIkPlotToolBarImageList {
    int Width = 24, Height = 24;
    std::vector<QImage> Images;
    void Clear() { Images.clear(); }
    // Appends the picture with the teal key made transparent; returns its index.
    int AddMasked(const QImage& keyed);
};

class TIkPlotToolBarButton : public TIkPlotButton {
    Q_OBJECT
public:
    TIkPlotToolBarButton(QObject* owner, TIkPlotToolBar* toolBar);

    QString Hint() const { return hint_; }
    void SetHint(const QString& v) { hint_ = v; }
    TIkPlotToolBarButtonStyle Style() const { return style_; }
    void SetStyle(TIkPlotToolBarButtonStyle v) { style_ = v; }
    TIkPlotToolBarImageList* ImageList() const { return imageList_; }
    void SetImageList(TIkPlotToolBarImageList* v) { imageList_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { imageIndex_ = v; }
    QString ImageName() const { return imageName_; }
    void SetImageName(const QString& v) { imageName_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    bool MouseOver() const { return mouseOver_; }
    TIkPlotToolBar* ToolBar() const { return toolBar_; }
    // The action a button stands for; -1 for a spacer.
    int ActionType() const { return actionType_; }
    void SetActionType(int v) { actionType_ = v; }
    // The picture name used with SmallButtons off and on.
    QString NormalImageName, SmallImageName;

    // Throws EIkError "Tool bar picture not found: <name>" for a name the table lacks.
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseHint(const TIkPlotMouseData& data, TIkHintData& hint) override;
    void DoMouseNotOver() override;
    void DrawLoweredEdge(TCanvas* canvas);
    void DrawRaisedEdge(TCanvas* canvas);

private:
    void MarkMouseOver();
    QString hint_, imageName_;
    TIkPlotToolBarButtonStyle style_ = iptbbsButton;
    TIkPlotToolBarImageList* imageList_ = nullptr;
    int imageIndex_ = -1, actionType_ = -1;
    bool flat_ = false, mouseOver_ = false;
    TIkPlotToolBar* toolBar_;
};

class TIkPlotToolBar : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(bool ShowResumeButton READ ShowResumeButton WRITE SetShowResumeButton)
    Q_PROPERTY(bool ShowPauseButton READ ShowPauseButton WRITE SetShowPauseButton)
    Q_PROPERTY(bool ShowAxesModeButtons READ ShowAxesModeButtons WRITE SetShowAxesModeButtons)
    Q_PROPERTY(bool ShowZoomInOutButtons READ ShowZoomInOutButtons WRITE SetShowZoomInOutButtons)
    Q_PROPERTY(bool ShowSelectButton READ ShowSelectButton WRITE SetShowSelectButton)
    Q_PROPERTY(bool ShowZoomBoxButton READ ShowZoomBoxButton WRITE SetShowZoomBoxButton)
    Q_PROPERTY(bool ShowCursorButton READ ShowCursorButton WRITE SetShowCursorButton)
    Q_PROPERTY(bool ShowEditButton READ ShowEditButton WRITE SetShowEditButton)
    Q_PROPERTY(bool ShowCopyButton READ ShowCopyButton WRITE SetShowCopyButton)
    Q_PROPERTY(bool ShowSaveButton READ ShowSaveButton WRITE SetShowSaveButton)
    Q_PROPERTY(bool ShowPrintButton READ ShowPrintButton WRITE SetShowPrintButton)
    Q_PROPERTY(bool ShowPreviewButton READ ShowPreviewButton WRITE SetShowPreviewButton)
    Q_PROPERTY(double ZoomInOutFactor READ ZoomInOutFactor WRITE SetZoomInOutFactor)
    Q_PROPERTY(bool FlatBorder READ FlatBorder WRITE SetFlatBorder)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(bool SmallButtons READ SmallButtons WRITE SetSmallButtons)
    Q_CLASSINFO("default:ZOrder", "0")
    Q_CLASSINFO("default:ShowResumeButton", "True")
    Q_CLASSINFO("default:ShowPauseButton", "True")
    Q_CLASSINFO("default:ShowAxesModeButtons", "True")
    Q_CLASSINFO("default:ShowZoomInOutButtons", "True")
    Q_CLASSINFO("default:ShowSelectButton", "False")
    Q_CLASSINFO("default:ShowZoomBoxButton", "True")
    Q_CLASSINFO("default:ShowCursorButton", "True")
    Q_CLASSINFO("default:ShowEditButton", "True")
    Q_CLASSINFO("default:ShowCopyButton", "True")
    Q_CLASSINFO("default:ShowSaveButton", "True")
    Q_CLASSINFO("default:ShowPrintButton", "True")
    Q_CLASSINFO("default:ShowPreviewButton", "False")
    Q_CLASSINFO("default:ZoomInOutFactor", "2")
    Q_CLASSINFO("default:FlatBorder", "False")
    Q_CLASSINFO("default:FlatButtons", "False")
    Q_CLASSINFO("default:SmallButtons", "False")
public:
    TIkPlotToolBar(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                   const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotToolBar() override;

    bool ShowResumeButton() const { return resume_->Visible(); }
    void SetShowResumeButton(bool v) { resume_->SetVisible(v); }
    bool ShowPauseButton() const { return pause_->Visible(); }
    void SetShowPauseButton(bool v) { pause_->SetVisible(v); }
    bool ShowAxesModeButtons() const { return scroll_->Visible(); }
    void SetShowAxesModeButtons(bool v);
    bool ShowZoomInOutButtons() const { return zoomIn_->Visible(); }
    void SetShowZoomInOutButtons(bool v);
    bool ShowSelectButton() const { return select_->Visible(); }
    void SetShowSelectButton(bool v) { select_->SetVisible(v); }
    bool ShowZoomBoxButton() const { return zoomBox_->Visible(); }
    void SetShowZoomBoxButton(bool v) { zoomBox_->SetVisible(v); }
    bool ShowCursorButton() const { return cursor_->Visible(); }
    void SetShowCursorButton(bool v) { cursor_->SetVisible(v); }
    bool ShowEditButton() const { return edit_->Visible(); }
    void SetShowEditButton(bool v) { edit_->SetVisible(v); }
    bool ShowCopyButton() const { return copy_->Visible(); }
    void SetShowCopyButton(bool v) { copy_->SetVisible(v); }
    bool ShowSaveButton() const { return save_->Visible(); }
    void SetShowSaveButton(bool v) { save_->SetVisible(v); }
    bool ShowPrintButton() const { return print_->Visible(); }
    void SetShowPrintButton(bool v) { print_->SetVisible(v); }
    bool ShowPreviewButton() const { return preview_->Visible(); }
    void SetShowPreviewButton(bool v) { preview_->SetVisible(v); }
    double ZoomInOutFactor() const { return zoomInOutFactor_; }
    // Values below 1 become 1.
    void SetZoomInOutFactor(double v);
    bool FlatBorder() const { return flatBorder_; }
    void SetFlatBorder(bool v) { SetAndChange(flatBorder_, v); }
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool v);
    bool SmallButtons() const { return smallButtons_; }
    void SetSmallButtons(bool v);

    // The down states of the zoom-box, cursor and select buttons.
    bool ZoomBoxActive() const { return zoomBox_->Down(); }
    bool CursorActive() const { return cursor_->Down(); }
    bool SelectActive() const { return select_->Down(); }
    void TurnOffCursor() { cursor_->SetDown(false); }

    // Each does exactly what a click on its button does.
    void DoButtonClickResume();
    void DoButtonClickPause();
    void DoButtonClickScrollAxesMode();
    void DoButtonClickZoomAxesMode();
    void DoButtonClickSelect();
    void DoButtonClickZoomBox();
    void DoButtonClickZoomOut();
    void DoButtonClickZoomIn();
    void DoButtonClickCursor();
    void DoButtonClickEdit();
    void DoButtonClickCopy();
    void DoButtonClickSave();
    void DoButtonClickPrint();
    void DoButtonClickPreview();

    // Every button and spacer in display order.
    const std::vector<TIkPlotToolBarButton*>& Buttons() const { return buttons_; }
    TIkPlotToolBarButton* Button(TIkPlotToolBarButtonType type) const;
    const TIkPlotToolBarImageList& ImageList() const { return imageList_; }
    TIkPlotToolBarImageList* ImageListPtr() { return &imageList_; }
    // The button size: 30 pixels, 22 with SmallButtons.
    int ButtonSize() const { return smallButtons_ ? 22 : 30; }

    void NotificationSetFocus(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    TIkPlotObject* GetMouseObject(int x, int y) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;
    int GetRequiredWidth(TCanvas*) override { return smallButtons_ ? 28 : 36; }

private:
    TIkPlotToolBarButton* AddButton(TIkPlotToolBarButtonType type, int group, const QString& hint,
                                    const QString& imageName, void (TIkPlotToolBar::*action)());
    TIkPlotToolBarButton* AddSpacer();
    void ApplyImageNames();
    void GroupClick(QObject* sender);
    // Fires the before-event; true when a handler cancelled the action.
    bool Cancelled(TIkPlotToolBarButtonType type);
    void Clicked(TIkPlotToolBarButtonType type);
    // Before-event, one of the plot's operations, click report.
    void RunPlotAction(TIkPlotToolBarButtonType type, void (TIkPlotComponent::*operation)());
    void CursorDownChange();
    void SelectDownChange();

    std::vector<TIkPlotToolBarButton*> buttons_;
    TIkPlotToolBarImageList imageList_;
    TIkPlotToolBarButton *resume_, *pause_, *resumePauseSpacer_, *scroll_, *zoom_, *axesModeSpacer_, *zoomIn_,
        *zoomOut_, *zoomInOutSpacer_, *select_, *zoomBox_, *cursor_, *zoomBoxCursorSpacer_, *edit_, *editSpacer_,
        *copy_, *save_, *print_, *preview_;
    double zoomInOutFactor_ = 2.0;
    bool flatButtons_ = false, smallButtons_ = false, flatBorder_ = false;
};
