// Drawing helpers of the panel kit: the ten-direction gradient painter, transparent drawing of
// bitmaps (whole, part, stretched, tiled) with one key colour left out, and the parent
// background under transparent controls.
#pragma once

#include "kits/panels/PkCommon.h"

class TBitmap;
class QWidget;

namespace PkCommon {

// Gradient from start to stop over r. steps: how many colour steps may share one band (the kit
// passes 1: a new band at every colour change).
void PaintGradientRect(TCanvas* canvas, TRect r, TGradientDirection direction, int steps, TColor start, TColor stop);
void PaintGradientSteps(TCanvas* canvas, TRect r, TGradientDirection direction, int steps, TColor start, TColor stop);

// The band-merge threshold for a colour-step argument (m of the merge rule).
int BandMergeCount(int steps, bool box);

void DrawBitmapPartTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& dest, TColor key, const TRect& src);
void StretchDrawTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& dest, TColor key, const TRect& src);
void DrawBitmapTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& r, TColor key);
void TileBitmapTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& r, TColor key);

// Paints the parent's background under a control. Every kit control paints into an image that
// starts transparent and is composited over its parent, so whatever the control leaves
// untouched already shows the parent (its picture, colour and gradient) exactly; nothing needs
// to be copied. Returns false when the control has no parent.
bool PaintParentBackground(QWidget* control, TCanvas* canvas, bool invalidateParent);
inline bool PaintParentBackgroundOnCanvas(QWidget* control, TCanvas* canvas, bool invalidateParent) {
    return PaintParentBackground(control, canvas, invalidateParent);
}

}  // namespace PkCommon
