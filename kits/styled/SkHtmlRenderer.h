// The HTML-subset text renderer of the styled kit: lays out, draws and measures a short tagged
// string (fonts, colours, styles, links, pictures, list bullets, line breaks, paragraphs,
// subscript and superscript, shadowed text, a few entities) inside a rectangle of a GDI+ surface,
// and reports the size the text needs and the link under a point.
//
// The splash screen draws its list lines and the texts of its top-layer rectangles with it.
//
// The renderer terminates on any input: every step consumes text, a line that would consume
// nothing takes at least one piece, and sizes and numbers read from tags are bounded.
#pragma once

#include "kits/styled/GdipApi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsObjects.h"

#include <QString>

class TSkImageList;
class TGDIPPictureContainer;
class TCanvas;

// Colour of a lower-case colour name ("clred", "clbtnface", ...); 0 (black) for other names.
TColor HTMLColorByName(const QString& name);
// "#RRGGBB" as 0x00BBGGRR. Hexadecimal digits are read in either letter case; a character that
// is no hexadecimal digit counts as 0, and a pair shorter than two characters gives 0.
TColor HTMLHexColor(const QString& text);
// A colour attribute value: "#..." through HTMLHexColor, a name through HTMLColorByName (lower-
// cased first), an empty value clNone.
TColor HTMLAttributeColor(const QString& value);

// Draws (when draw is set) the shell icon of source at (x, y) and returns its size in size.
// source is an icon index (a number) or a path; an existing file or folder gives its own icon,
// anything else the icon of its file type. large selects 32-pixel icons, else 16-pixel ones. In
// printing mode the icon is drawn stretched by scale.
void DrawSystemIcon(TCanvas* canvas, int x, int y, TSize& size, double scale, bool printing,
                    bool draw, bool large, const QString& source);

// Lays out, measures and draws HTML-subset text. Parameters and outputs as the kit documents
// them: see the comment of each below. Returns true when (HitX, HitY) lies on a link.
bool DrawHTMLText(TGPGraphics* Graphics,            // surface to draw on and to measure with
                  const TFont* Font,                // starting font (not changed)
                  const QString& Text,              // the tagged text
                  const TRect& LayoutRect,          // area the text is laid out in
                  const TSkImageList* ImageList,    // source of "IDX:" pictures, or nullptr
                  int HitX, int HitY,               // point tested against links
                  int FocusIndex,                   // zero-based link whose target goes to FocusAnchor
                  int HoverIndex,                   // one-based hovered link, -1 for none
                  int ShadowOffset,                 // offset of shadowed text
                  bool HitTestOnly,                 // the drawing pass draws nothing
                  bool MeasureOnly,                 // no drawing pass, whole text measured
                  bool Printing,                    // printer mode
                  bool Selected,                    // colour tags leave colours alone
                  bool BlinkOn,                     // visible phase of blinking text
                  bool HoverOnly,                   // only link HoverIndex is underlined
                  bool WordWrap,                    // runs end after a blank; long lines wrap
                  double ImageScale,                // scale of system icons in printer mode
                  TColor LinkColor, TColor HoverBackColor, TColor HoverTextColor,
                  TColor ShadowColor,
                  QString& HitAnchor,               // out: target of the link under the point
                  QString& PlainText,               // out: visible text, CR per line break
                  QString& FocusAnchor,             // out: target of link FocusIndex
                  int& ContentWidth,                // out: widest line + 2
                  int& ContentHeight,               // out: sum of line heights + 2
                  int& LinkCount,                   // out: links met
                  int& HitLinkIndex,                // out: one-based link under the point, -1
                  TRect& HitLinkRect,               // out: box of that link
                  const TGDIPPictureContainer* PictureContainer,
                  int LineSpacing);                 // pixels below every line but the last

// The parameters of DrawHTMLText as one record, for callers that set only a few of them.
struct THTMLTextRequest {
    TGPGraphics* Graphics = nullptr;
    const TFont* Font = nullptr;
    QString Text;
    TRect LayoutRect;
    const TSkImageList* ImageList = nullptr;
    int HitX = 0, HitY = 0;
    int FocusIndex = -1;
    int HoverIndex = -1;
    int ShadowOffset = 0;
    bool HitTestOnly = false;
    bool MeasureOnly = false;
    bool Printing = false;
    bool Selected = false;
    bool BlinkOn = false;
    bool HoverOnly = false;
    bool WordWrap = true;
    double ImageScale = 1.0;
    TColor LinkColor = clBlue;
    TColor HoverBackColor = clNone;
    TColor HoverTextColor = clNone;
    TColor ShadowColor = clGray;
    const TGDIPPictureContainer* PictureContainer = nullptr;
    int LineSpacing = 0;
};

struct THTMLTextResult {
    bool Hit = false;
    QString HitAnchor;
    QString PlainText;
    QString FocusAnchor;
    int ContentWidth = 0;
    int ContentHeight = 0;
    int LinkCount = 0;
    int HitLinkIndex = -1;
    TRect HitLinkRect;
};

THTMLTextResult DrawHTMLText(const THTMLTextRequest& request);
