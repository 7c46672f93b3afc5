/*
 * Builds and drives the plot tool bar. The constructor creates a fixed sequence of buttons and
 * spacers, and the order of buttons_ is the order Draw lays them out left to right. Images load
 * lazily: ApplyImageNames clears the shared image list and resets each button's index to -1, and
 * each button's next Draw fetches its picture by name and adds it with the key colour made
 * transparent. Each click runs a DoButtonClick handler, which first lets the owning plot cancel,
 * then changes button state or the host's axes, then reports the click back to the plot.
 * GroupClick releases the other buttons that share the clicked button's group index.
 */
#include "kits/instruments/plot/IkPlotToolBar.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotPartsSupport.h"

// ---- image list

int TIkPlotToolBarImageList::AddMasked(const QImage& keyed) {
    // The image is converted to ARGB32 so each pixel can be read and written as a 32-bit QRgb and
    // its alpha can be cleared.
    QImage img = keyed.convertToFormat(QImage::Format_ARGB32);
    const QRgb teal = qRgb(0, 128, 128);
    // Pixels whose RGB equals teal become 0, which is fully transparent; the source alpha is
    // ignored in the comparison.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (teal & 0xFFFFFF)) line[x] = 0;
    }
    // The returned index is valid only until Clear; ApplyImageNames resets every button to -1
    // whenever it clears the list.
    Images.push_back(img);
    return int(Images.size()) - 1;
}

// ---- button

TIkPlotToolBarButton::TIkPlotToolBarButton(QObject* owner, TIkPlotToolBar* toolBar)
    : TIkPlotButton(owner, {}, {}, {}, {}), toolBar_(toolBar) {}

void TIkPlotToolBarButton::DrawLoweredEdge(TCanvas* canvas) {
    // The rectangle is shrunk by one pixel on the right and bottom so the edge stays inside the
    // button. Shadow on the top-left and highlight on the bottom-right give the sunken look.
    const TRect r(Left(), Top(), Right() - 1, Bottom() - 1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
}

void TIkPlotToolBarButton::DrawRaisedEdge(TCanvas* canvas) {
    // The same outline as the lowered edge with the colours swapped, which gives the raised look.
    const TRect r(Left(), Top(), Right() - 1, Bottom() - 1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
}

void TIkPlotToolBarButton::Draw(TCanvas* canvas, TColor) {
    // A spacer only takes up space in the bar and paints nothing.
    if (style_ == iptbbsSpacer) return;
    // The picture is loaded once, on the first draw after a reset. A name that finds no picture
    // throws EIkError out of Draw.
    if (imageIndex_ == -1 && !imageName_.isEmpty() && imageList_) {
        const QImage picture = IkPlotToolBarPicture(imageName_);
        if (picture.isNull()) throw EIkError(QStringLiteral("Tool bar picture not found: %1").arg(imageName_));
        imageIndex_ = imageList_->AddMasked(picture);
    }
    QImage image;
    // An index that is out of range leaves the image null, so no picture is drawn.
    if (imageList_ && imageIndex_ >= 0 && imageIndex_ < int(imageList_->Images.size()))
        image = imageList_->Images[size_t(imageIndex_)];
    const int iw = imageList_ ? imageList_->Width : 0, ih = imageList_ ? imageList_->Height : 0;
    // Centres the image: a button 28 wide at Left 3 with a 24-pixel image gives x = 3 + 14 - 12 =
    // 5.
    int x = Left() + Width() / 2 - iw / 2, y = Top() + Height() / 2 - ih / 2;
    // Pressed covers both a press in progress and a button latched down.
    const bool pressed = MouseDown() || Down();
    canvas->Brush()->SetStyle(bsSolid);
    // A flat button has no frame at rest. It shows a raised edge on hover and a lowered edge when
    // pressed, and it is filled only when pressed without hover. Pressing shifts the picture by
    // one pixel.
    if (flat_) {
        if (pressed && !mouseOver_) {
            canvas->Brush()->SetColor(TColorOf(0xEFEFEF));
            canvas->FillRect(DrawRect());
        }
        if (Enabled()) {
            if (pressed) {
                DrawLoweredEdge(canvas);
                ++x;
                ++y;
            } else if (mouseOver_) {
                DrawRaisedEdge(canvas);
            }
        }
    } else if (pressed) {
        canvas->Brush()->SetColor(TColorOf(0xEFEFEF));
        canvas->FillRect(DrawRect());
        DrawBorderFrame(canvas, DrawRect(), 0);
        ++x;
        ++y;
    } else {
        DrawBorderFrame(canvas, DrawRect(), 1);
    }
    // A disabled button shows a greyed copy of its picture.
    if (!image.isNull()) IkDrawPicture(canvas, Enabled() ? image : IkGreyedImage(image), x, y, false);
}

void TIkPlotToolBarButton::MarkMouseOver() {
    const bool was = mouseOver_;
    mouseOver_ = true;
    // Only flat buttons depend on mouseOver_ when drawn, and they repaint only when the hover
    // state changes, not on every move.
    if (flat_ && !was) Change();
}

void TIkPlotToolBarButton::DoMouseMove(const TIkPlotMouseData& data) {
    TIkPlotButton::DoMouseMove(data);
    MarkMouseOver();
}

// Hover is marked even for spacers, which then show no hint. The translated text is measured on a
// 1×1 scratch image, in the plot font when a plot is found, and the box is placed 3 pixels below
// the button with 4 pixels of padding. The plot's customise hook runs after the box is sized.
void TIkPlotToolBarButton::DoMouseHint(const TIkPlotMouseData&, TIkHintData& hint) {
    MarkMouseOver();
    if (style_ == iptbbsSpacer) return;
    hint.Text = TranslateText(hint_);
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (plot) canvas.SetFont(plot->Font());
    const TSize size = canvas.TextExtent(hint.Text);
    hint.Top = Bottom() + 3;
    hint.Left = Left();
    hint.Width = size.cx + 4;
    hint.Height = size.cy + 4;
    if (plot) plot->DoToolBarCustomizeHint(toolBar_, hint.Text);
}

void TIkPlotToolBarButton::DoMouseNotOver() {
    // Leaving the button always repaints, whether or not the button is flat.
    mouseOver_ = false;
    Change();
}

// ---- tool bar

TIkPlotToolBar::TIkPlotToolBar(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                               const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotLayoutObject(owner, onChange, onInsert, onRemove, onRename) {
    SetHorizontal(true);
    using T = TIkPlotToolBar;
    // Group indexes tie buttons together for GroupClick: scroll and zoom share 2, select and zoom
    // box share -1, cursor alone has -2, and the rest have 0.
    resume_ = AddButton(iptbbtResume, 0, QStringLiteral("Resume All (Tracking)"), QStringLiteral("AUTO"),
                        &T::DoButtonClickResume);
    pause_ = AddButton(iptbbtPause, 0, QStringLiteral("Pause All (Tracking)"), QStringLiteral("PAUSE"),
                       &T::DoButtonClickPause);
    resumePauseSpacer_ = AddSpacer();
    scroll_ = AddButton(iptbbtScrollAxesMode, 2, QStringLiteral("Scroll (Axes)"), QStringLiteral("SCROLL"),
                        &T::DoButtonClickScrollAxesMode);
    zoom_ = AddButton(iptbbtZoomAxesMode, 2, QStringLiteral("Zoom (Axes)"), QStringLiteral("ZOOM"),
                      &T::DoButtonClickZoomAxesMode);
    axesModeSpacer_ = AddSpacer();
    zoomOut_ = AddButton(iptbbtZoomOut, 0, QStringLiteral("Zoom Out All Axes"), QStringLiteral("ZOOMOUT"),
                         &T::DoButtonClickZoomOut);
    zoomIn_ = AddButton(iptbbtZoomIn, 0, QStringLiteral("Zoom In All Axes"), QStringLiteral("ZOOMIN"),
                        &T::DoButtonClickZoomIn);
    zoomInOutSpacer_ = AddSpacer();
    select_ = AddButton(iptbbtSelect, -1, QStringLiteral("Select"), QStringLiteral("SELECT"), &T::DoButtonClickSelect);
    zoomBox_ = AddButton(iptbbtZoomBox, -1, QStringLiteral("Zoom Box"), QStringLiteral("SCROLLBOX"),
                         &T::DoButtonClickZoomBox);
    cursor_ = AddButton(iptbbtCursor, -2, QStringLiteral("Cursor"), QStringLiteral("CURSOR"), &T::DoButtonClickCursor);
    zoomBoxCursorSpacer_ = AddSpacer();
    edit_ = AddButton(iptbbtEdit, 0, QStringLiteral("Properties"), QStringLiteral("PROPERTIES"), &T::DoButtonClickEdit);
    editSpacer_ = AddSpacer();
    copy_ = AddButton(iptbbtCopy, 0, QStringLiteral("Copy to Clipboard"), QStringLiteral("COPY"), &T::DoButtonClickCopy);
    save_ = AddButton(iptbbtSave, 0, QStringLiteral("Save to File"), QStringLiteral("SAVE"), &T::DoButtonClickSave);
    print_ = AddButton(iptbbtPrint, 0, QStringLiteral("Print"), QStringLiteral("PRINTER"), &T::DoButtonClickPrint);
    preview_ = AddButton(iptbbtPreview, 0, QStringLiteral("Preview"), QStringLiteral("PREVIEW"),
                         &T::DoButtonClickPreview);
    // Scroll mode starts pressed.
    scroll_->SetDown(true);
    // Cursor and select react to their Down state through their handlers; the zoom box gets a
    // handler that does nothing.
    cursor_->OnDownChange = TNotifyEvent([this](QObject*) { CursorDownChange(); });
    select_->OnDownChange = TNotifyEvent([this](QObject*) { SelectDownChange(); });
    zoomBox_->OnDownChange = TNotifyEvent([](QObject*) {});
    select_->SetVisible(false);
    preview_->SetVisible(false);
    // Sets the image names and the image size before the first Draw.
    ApplyImageNames();
}

TIkPlotToolBar::~TIkPlotToolBar() {
    // Each button and spacer was created with new in AddButton or AddSpacer and is shut down and
    // deleted here.
    for (TIkPlotToolBarButton* b : buttons_) {
        b->ShutDown();
        delete b;
    }
    buttons_.clear();
}

TIkPlotToolBarButton* TIkPlotToolBar::AddButton(TIkPlotToolBarButtonType type, int group, const QString& hint,
                                                const QString& imageName, void (TIkPlotToolBar::*action)()) {
    auto* b = new TIkPlotToolBarButton(Owner(), this);
    b->OnInvalidate = TNotifyEvent([this](QObject*) { DoInvalidateNow(); });
    // The member-function pointer is captured, so a button's click runs its DoButtonClick handler
    // on this tool bar.
    b->OnClick = TNotifyEvent([this, action](QObject*) { (this->*action)(); });
    b->OnGroupClick = TNotifyEvent([this](QObject* s) { GroupClick(s); });
    b->OnObjectChange = TNotifyEvent([this](QObject*) { Change(); });
    b->SetHint(hint);
    b->SetStyle(iptbbsButton);
    b->SetGroupIndex(group);
    b->SetImageList(&imageList_);
    // -1 makes the next Draw load the picture by name.
    b->SetImageIndex(-1);
    b->SetActionType(type);
    b->NormalImageName = imageName;
    // The small variant adds a prefix, so "ZOOMIN" becomes "SMALLZOOMIN".
    b->SmallImageName = QStringLiteral("SMALL") + imageName;
    b->SetCanFocus(false);
    b->SetPopupEnabled(false);
    buttons_.push_back(b);
    return b;
}

TIkPlotToolBarButton* TIkPlotToolBar::AddSpacer() {
    auto* b = new TIkPlotToolBarButton(Owner(), this);
    b->OnObjectChange = TNotifyEvent([this](QObject*) { Change(); });
    b->SetStyle(iptbbsSpacer);
    b->SetCanFocus(false);
    b->SetPopupEnabled(false);
    buttons_.push_back(b);
    return b;
}

TIkPlotToolBarButton* TIkPlotToolBar::Button(TIkPlotToolBarButtonType type) const {
    for (TIkPlotToolBarButton* b : buttons_)
        if (b->ActionType() == int(type)) return b;
    // Returns nullptr when no button has that action type.
    return nullptr;
}

// Picks each button's image name by size and resets its index, then empties the list and sets the
// image size to 16 or 24 pixels, so pictures reload at the new size.
void TIkPlotToolBar::ApplyImageNames() {
    for (TIkPlotToolBarButton* b : buttons_) {
        if (b->Style() != iptbbsButton) continue;
        b->SetImageName(smallButtons_ ? b->SmallImageName : b->NormalImageName);
        b->SetImageIndex(-1);
    }
    imageList_.Clear();
    imageList_.Width = imageList_.Height = smallButtons_ ? 16 : 24;
}

void TIkPlotToolBar::SetShowAxesModeButtons(bool v) {
    scroll_->SetVisible(v);
    zoom_->SetVisible(v);
}

void TIkPlotToolBar::SetShowZoomInOutButtons(bool v) {
    zoomIn_->SetVisible(v);
    zoomOut_->SetVisible(v);
}

// Factors below 1 are raised to 1, so zooming in never enlarges the view and zooming out never
// shrinks it.
void TIkPlotToolBar::SetZoomInOutFactor(double v) { SetAndChange(zoomInOutFactor_, v < 1 ? 1.0 : v); }

void TIkPlotToolBar::SetFlatButtons(bool v) {
    if (v == flatButtons_) return;
    flatButtons_ = v;
    for (TIkPlotToolBarButton* b : buttons_) b->SetFlat(v);
    Change();
}

void TIkPlotToolBar::SetSmallButtons(bool v) {
    if (v == smallButtons_) return;
    smallButtons_ = v;
    ApplyImageNames();
    Change();
}

// ---- actions

void TIkPlotToolBar::GroupClick(QObject* sender) {
    // This is wired only from AddButton's OnGroupClick, so the sender is always a tool bar button;
    // the other buttons in its group are released like radio buttons.
    auto* s = static_cast<TIkPlotToolBarButton*>(sender);
    for (TIkPlotToolBarButton* b : buttons_)
        if (b != s && b->GroupIndex() == s->GroupIndex()) b->SetDown(false);
}

bool TIkPlotToolBar::Cancelled(TIkPlotToolBarButtonType type) {
    bool cancel = false;
    // Without an owning plot nothing can cancel the action.
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoBeforeToolBarButtonClick(this, int(type), cancel);
    return cancel;
}

void TIkPlotToolBar::Clicked(TIkPlotToolBarButtonType type) {
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoToolBarButtonClick(this, int(type));
}

void TIkPlotToolBar::DoButtonClickResume() {
    if (Cancelled(iptbbtResume)) return;
    // Cursor and select are switched off through their own toggling handlers, each of which also
    // consults the plot's cancel hook.
    if (cursor_->Down()) DoButtonClickCursor();
    if (select_->Down()) DoButtonClickSelect();
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) {
        plot->Master()->DeSelectAll();
        plot->EnableAllTracking();
    }
    Clicked(iptbbtResume);
}

void TIkPlotToolBar::DoButtonClickPause() {
    if (Cancelled(iptbbtPause)) return;
    // Pause works through the host, while Resume works through the owning plot.
    if (Host()) Host()->DisableAllTracking();
    Clicked(iptbbtPause);
}

void TIkPlotToolBar::DoButtonClickScrollAxesMode() {
    if (Cancelled(iptbbtScrollAxesMode)) return;
    // Sets both buttons explicitly and puts every X and Y axis of the host in scroll mode.
    scroll_->SetDown(true);
    zoom_->SetDown(false);
    if (Host()) {
        for (TIkPlotAxis* a : Host()->PlotXAxes()) a->Mode = ipamScroll;
        for (TIkPlotAxis* a : Host()->PlotYAxes()) a->Mode = ipamScroll;
    }
    Clicked(iptbbtScrollAxesMode);
}

void TIkPlotToolBar::DoButtonClickZoomAxesMode() {
    if (Cancelled(iptbbtZoomAxesMode)) return;
    zoom_->SetDown(true);
    scroll_->SetDown(false);
    if (Host()) {
        for (TIkPlotAxis* a : Host()->PlotXAxes()) a->Mode = ipamZoom;
        for (TIkPlotAxis* a : Host()->PlotYAxes()) a->Mode = ipamZoom;
    }
    Clicked(iptbbtZoomAxesMode);
}

namespace {
// Zooms every axis of the host: a linear axis by the factor, a log axis by one decade.
void ZoomAllAxes(IIkPlotHost* host, double linearFactor, double logDecades) {
    // X and Y axes are merged so each one is zoomed once. Zooming in by factor 2 passes 0.5 to
    // linear axes and -1 to log axes.
    if (!host) return;
    std::vector<TIkPlotAxis*> axes = host->PlotXAxes();
    for (TIkPlotAxis* a : host->PlotYAxes()) axes.push_back(a);
    for (TIkPlotAxis* a : axes) a->Zoom(a->ScaleType() == ipstLog10 ? logDecades : linearFactor);
}
}  // namespace

void TIkPlotToolBar::DoButtonClickZoomIn() {
    if (Cancelled(iptbbtZoomIn)) return;
    // Zooming first runs the full Pause handler, including its own cancel check and click report.
    DoButtonClickPause();
    ZoomAllAxes(Host(), 1 / zoomInOutFactor_, -1);
    Clicked(iptbbtZoomIn);
}

void TIkPlotToolBar::DoButtonClickZoomOut() {
    if (Cancelled(iptbbtZoomOut)) return;
    DoButtonClickPause();
    ZoomAllAxes(Host(), zoomInOutFactor_, 1);
    Clicked(iptbbtZoomOut);
}

void TIkPlotToolBar::DoButtonClickSelect() {
    if (Cancelled(iptbbtSelect)) return;
    // Toggles select and always releases the zoom box, so the two never stay down together.
    select_->SetDown(!select_->Down());
    zoomBox_->SetDown(false);
    Clicked(iptbbtSelect);
}

void TIkPlotToolBar::DoButtonClickZoomBox() {
    if (Cancelled(iptbbtZoomBox)) return;
    // Releases select and toggles the zoom box.
    select_->SetDown(false);
    zoomBox_->SetDown(!zoomBox_->Down());
    Clicked(iptbbtZoomBox);
}

void TIkPlotToolBar::DoButtonClickCursor() {
    if (Cancelled(iptbbtCursor)) return;
    cursor_->SetDown(!cursor_->Down());
    Clicked(iptbbtCursor);
}

void TIkPlotToolBar::DoButtonClickEdit() {
    if (Cancelled(iptbbtEdit)) return;
    // This handler does not report a click afterwards.
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->Master()->EditProperties();
}

void TIkPlotToolBar::RunPlotAction(TIkPlotToolBarButtonType type, void (TIkPlotComponent::*operation)()) {
    // The shared path for plot commands: check for a cancel, run the command on the owning plot,
    // then report the click.
    if (Cancelled(type)) return;
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) (plot->*operation)();
    Clicked(type);
}

void TIkPlotToolBar::DoButtonClickCopy() { RunPlotAction(iptbbtCopy, &TIkPlotComponent::CopyToClipBoard); }
void TIkPlotToolBar::DoButtonClickSave() { RunPlotAction(iptbbtSave, &TIkPlotComponent::Save); }
void TIkPlotToolBar::DoButtonClickPrint() { RunPlotAction(iptbbtPrint, &TIkPlotComponent::PrintChart); }
void TIkPlotToolBar::DoButtonClickPreview() { RunPlotAction(iptbbtPreview, &TIkPlotComponent::PreviewChart); }

void TIkPlotToolBar::CursorDownChange() {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return;
    // Every data cursor follows the button's state. Turning it on also stops tracking and selects
    // the first cursor, if one exists.
    const bool down = cursor_->Down();
    for (int i = 0; i < plot->DataCursorCount(); ++i) plot->GetDataCursor(i)->SetVisible(down);
    if (!down) return;
    plot->DisableAllTracking();
    if (plot->DataCursorCount() > 0) plot->GetDataCursor(0)->SetUserSelected(true);
}

void TIkPlotToolBar::SelectDownChange() {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return;
    // Turning select on stops tracking; the plot's select mode then follows the button either way.
    if (select_->Down()) plot->DisableAllTracking();
    plot->SetSelectActive(select_->Down());
}

// ---- drawing and mouse

void TIkPlotToolBar::NotificationSetFocus(TIkPlotObject* sender) {
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

void TIkPlotToolBar::Draw(TCanvas* canvas, TColor) {
    if (!Visible()) return;
    // Each spacer is shown only when a button in the group before it is visible, so hidden groups
    // leave no gaps.
    resumePauseSpacer_->SetVisible(resume_->Visible() || pause_->Visible());
    axesModeSpacer_->SetVisible(scroll_->Visible() || zoom_->Visible());
    zoomInOutSpacer_->SetVisible(zoomIn_->Visible() || zoomOut_->Visible());
    zoomBoxCursorSpacer_->SetVisible(zoomBox_->Visible() || cursor_->Visible());
    editSpacer_->SetVisible(edit_->Visible());
    // Resume is enabled when any axis is not tracking and Pause when any axis is tracking. With no
    // host or no axes, both stay disabled.
    bool anyDisabled = false, allDisabled = true;
    if (Host()) {
        std::vector<TIkPlotAxis*> axes = Host()->PlotXAxes();
        for (TIkPlotAxis* a : Host()->PlotYAxes()) axes.push_back(a);
        for (TIkPlotAxis* a : axes) {
            if (!a->TrackingEnabled()) anyDisabled = true;
            if (a->TrackingEnabled()) allDisabled = false;
        }
    }
    resume_->SetEnabled(anyDisabled);
    pause_->SetEnabled(!allDisabled);
    const TRect r = DrawRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetWidth(1);
    // The fill reaches one pixel past the right edge.
    canvas->FillRect(TRect(r.Left, r.Top, r.Right + 1, r.Bottom));
    if (!flatBorder_) DrawBorderFrame(canvas, r, 1);
    const int size = ButtonSize();
    // Buttons start 3 pixels in from the left and top, each a square of ButtonSize; a spacer takes
    // 10 pixels.
    int x = r.Left + 3;
    for (TIkPlotToolBarButton* b : buttons_) {
        if (!b->Visible()) continue;
        const int w = b->Style() == iptbbsSpacer ? 10 : size;
        b->SetDrawRect(TRect(x, r.Top + 3, x + w, r.Top + 3 + size));
        b->Draw(canvas, clBtnFace);
        x += w;
    }
}

TIkPlotObject* TIkPlotToolBar::GetMouseObject(int x, int y) {
    const TPoint p(x, y);
    // Visible buttons are hit-tested in layout order, ahead of the base object.
    for (TIkPlotToolBarButton* b : buttons_)
        if (b->Visible() && b->DrawRect().Contains(p)) {
            mouseOverObject_ = b;
            return b;
        }
    return TIkPlotLayoutObject::GetMouseObject(x, y);
}

void TIkPlotToolBar::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    // The menu is cleared and then gets only the edit item, so the base class's items do not
    // appear.
    popupMenu.Items.clear();
    AddEditMenuItem(popupMenu);
}
