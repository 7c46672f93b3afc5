// Extension seams of the styled track bar: tick marks and their areas, the position label,
// rating mode, the drawn thumb shapes, the min/max buttons' drawing, the drag hint window and the
// colour style presets. The editor's faders use none of them (no ticks, no label, no rating
// pictures, picture thumbs, no buttons, no drag hint, no style), so this file gives the plain
// behaviour: nothing to draw, no tick or label area, a flat drawn thumb. The full features
// replace these definitions (this whole file) without touching the rest of the control.
#include "kits/styled/SkTrackBar.h"

void TCustomTrackBar::GetTickRectTopLeft(TRect& r) { r = TRect(-1, -1, -1, -1); }
void TCustomTrackBar::GetTickRectBottomRight(TRect& r) { r = TRect(-1, -1, -1, -1); }
TRect TCustomTrackBar::TrackLabelRect(bool) { return TRect(-1, -1, -1, -1); }
void TCustomTrackBar::DrawTrackLabel() {}
void TCustomTrackBar::InvalidateTrackLabel() {}
void TCustomTrackBar::DrawTickMarks() {}
void TCustomTrackBar::MeasureTickTextHeight() { tickTextHeight_ = 0; }
TRect TCustomTrackBar::RatingRect(int) { return TRect(-1, -1, -1, -1); }
int TCustomTrackBar::RatingHitTest(TPoint) { return -1; }
void TCustomTrackBar::DrawRatingPictures() {}
void TCustomTrackBar::InvalidateRatingRange(int, int) { Invalidate(); }

void TCustomTrackBar::DrawThumbShape(const TRect& r, const ThumbColors& colors) {
    TCanvas* c = Canvas();
    if (colors.Color != clNone && colors.ColorTo != clNone)
        DrawGradientByDirection(c, colors.Color, colors.ColorTo, gdVertical, r, Thumb()->BandCount());
    if (colors.BorderColor != clNone) {
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        c->Pen()->SetColor(colors.BorderColor);
        c->Rectangle(r);
    }
}

void TCustomTrackBar::DrawMinMaxButtons() {}
void TCustomTrackBar::ShowTrackHint(const QString&, QPoint) { hintShowing_ = true; }
void TCustomTrackBar::HideTrackHint() { hintShowing_ = false; }
void TCustomTrackBar::SetComponentStyle(TVelqStyle) { Invalidate(); }
