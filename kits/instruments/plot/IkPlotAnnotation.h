// An annotation: a text, line, marker line, rectangle, ellipse, text box, picture or polygon
// drawn in the plot's data view. Its position and size are given in percent of the data view or
// in a channel's axis values, chosen separately for X and Y and for position and size. The user
// may select, move and resize it with the mouse when allowed.
#pragma once

#include "kits/instruments/plot/IkPlotPartsSupport.h"
#include "platform/gui/Picture.h"

#include <QPainterPath>
#include <memory>
#include <vector>

class TIkPlotChannelCustom;
class TIkPlotDataView;

namespace IkPlotAnnotationEnums {
// Q_NAMESPACE together with Q_ENUM_NS registers these enums with the meta-object system, so the
// properties can name their values, as the default:... class-info entries do.
Q_NAMESPACE
enum TIkPlotReferenceType { iprtDataView, iprtChannel, iprtXChannelYDataView, iprtXDataViewYChannel };
// The two mixed types give the channel to one axis and the data view to the other; only groups set
// to ipriAuto follow Reference.
Q_ENUM_NS(TIkPlotReferenceType)
enum TIkPlotReferenceIndividual { ipriDataView, ipriChannel, ipriAuto };
// The per-group override of Reference: ipriAuto follows Reference, while the other two force the
// data view or the channel.
Q_ENUM_NS(TIkPlotReferenceIndividual)
enum TIkPlotAnnotationStyle { ipasText, ipasLine, ipasRectangle, ipasLineX, ipasLineY, ipasImage, ipasTextRectangle,
                              // ipasRectangle2 and ipasEllipse use X/Y and X2/Y2 as corners;
                              // ipasRectangle, ipasEllipse2 and ipasTextRectangle are centred on
                              // X/Y with Width and Height.
                              ipasEllipse, ipasTextBox, ipasEllipse2, ipasPolygon, ipasRectangle2 };
Q_ENUM_NS(TIkPlotAnnotationStyle)
enum TIkPlotAnnotationSelectStyle { ipassNone, ipassMove, ipassSizeTopLeft, ipassSizeTopRight, ipassSizeBottomLeft,
                                    // The drag in progress: none, a move, or the corner handle
                                    // being pulled.
                                    ipassSizeBottomRight };
Q_ENUM_NS(TIkPlotAnnotationSelectStyle)
}  // namespace IkPlotAnnotationEnums
using namespace IkPlotAnnotationEnums;

// One polygon corner, in the annotation's position coordinates.
struct TIkPlotAnnotationPoint {
    // Converted to pixels exactly as X and Y are.
    double X = 0, Y = 0;
};

// Holds the annotation's properties alongside what its last paint left behind. Hit testing and
// dragging read the latter, so the mouse methods depend on a preceding Draw.
class TIkPlotAnnotation : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotAnnotationStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceType Reference READ Reference WRITE SetReference)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual ReferencePositionX READ ReferencePositionX WRITE SetReferencePositionX)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual ReferencePositionY READ ReferencePositionY WRITE SetReferencePositionY)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual ReferenceSizeX READ ReferenceSizeX WRITE SetReferenceSizeX)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual ReferenceSizeY READ ReferenceSizeY WRITE SetReferenceSizeY)
    Q_PROPERTY(double X READ X WRITE SetX)
    Q_PROPERTY(double Y READ Y WRITE SetY)
    Q_PROPERTY(double X2 READ X2 WRITE SetX2)
    Q_PROPERTY(double Y2 READ Y2 WRITE SetY2)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(TColor PenColor READ PenColor WRITE SetPenColor)
    Q_PROPERTY(GfxEnums::TPenStyle PenStyle READ PenStyle WRITE SetPenStyle)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)
    Q_PROPERTY(TColor BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(GfxEnums::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(IkEnums::TIkRotationAngle TextRotation READ TextRotation WRITE SetTextRotation)
    Q_PROPERTY(IkEnums::TIkAlignmentHorizontal TextHorzAlignment READ TextHorzAlignment WRITE SetTextHorzAlignment)
    Q_PROPERTY(IkEnums::TIkAlignmentVertical TextVertAlignment READ TextVertAlignment WRITE SetTextVertAlignment)
    Q_PROPERTY(IkEnums::TIkAlignmentHorizontal TextLineAlignment READ TextLineAlignment WRITE SetTextLineAlignment)
    Q_PROPERTY(double TextHorzMargin READ TextHorzMargin WRITE SetTextHorzMargin)
    Q_PROPERTY(double TextVertMargin READ TextVertMargin WRITE SetTextVertMargin)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(int OuterMargin READ OuterMargin WRITE SetOuterMargin)
    Q_PROPERTY(int ImageListIndex READ ImageListIndex WRITE SetImageListIndex)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString ChannelName READ ChannelName WRITE SetChannelName)
    Q_PROPERTY(bool UserCanMove READ UserCanMove WRITE SetUserCanMove)
    Q_PROPERTY(bool UserCanSize READ UserCanSize WRITE SetUserCanSize)
    Q_PROPERTY(bool SelectModeOnlyInteraction READ SelectModeOnlyInteraction WRITE SetSelectModeOnlyInteraction)
    Q_PROPERTY(bool ClipToAxes READ ClipToAxes WRITE SetClipToAxes)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_CLASSINFO("default:Style", "ipasText")
    Q_CLASSINFO("default:Reference", "iprtDataView")
    Q_CLASSINFO("default:ReferencePositionX", "ipriAuto")
    Q_CLASSINFO("default:ReferencePositionY", "ipriAuto")
    Q_CLASSINFO("default:ReferenceSizeX", "ipriAuto")
    Q_CLASSINFO("default:ReferenceSizeY", "ipriAuto")
    Q_CLASSINFO("default:X", "0")
    Q_CLASSINFO("default:Y", "0")
    Q_CLASSINFO("default:X2", "0")
    Q_CLASSINFO("default:Y2", "0")
    Q_CLASSINFO("default:Width", "0")
    Q_CLASSINFO("default:Height", "0")
    Q_CLASSINFO("default:PenColor", "clWhite")
    Q_CLASSINFO("default:PenStyle", "psSolid")
    Q_CLASSINFO("default:PenWidth", "1")
    Q_CLASSINFO("default:BrushColor", "clWhite")
    Q_CLASSINFO("default:BrushStyle", "bsSolid")
    Q_CLASSINFO("default:TextRotation", "ira000")
    Q_CLASSINFO("default:TextHorzAlignment", "iahCenter")
    Q_CLASSINFO("default:TextVertAlignment", "iavCenter")
    Q_CLASSINFO("default:TextLineAlignment", "iahCenter")
    Q_CLASSINFO("default:TextHorzMargin", "1")
    Q_CLASSINFO("default:TextVertMargin", "1")
    Q_CLASSINFO("default:OuterMargin", "0")
    Q_CLASSINFO("default:ImageListIndex", "0")
    Q_CLASSINFO("default:ImageIndex", "0")
    Q_CLASSINFO("default:UserCanMove", "False")
    Q_CLASSINFO("default:UserCanSize", "False")
    Q_CLASSINFO("default:SelectModeOnlyInteraction", "True")
    Q_CLASSINFO("default:ClipToAxes", "False")
    Q_CLASSINFO("default:ShowFocusRect", "True")
public:
    // owner and the four events are passed on to TIkPlotManagerObject.
    TIkPlotAnnotation(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                      const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotAnnotation() override;

    // Stored properties declared by macro, read in the source as fStyle, fPenColor and so on.
    // Their defaults match the default:... class-info entries above.
    IK_PLOT_VALUE(TIkPlotAnnotationStyle, Style, ipasText)
    IK_PLOT_VALUE(TIkPlotReferenceType, Reference, iprtDataView)
    IK_PLOT_VALUE(TIkPlotReferenceIndividual, ReferencePositionX, ipriAuto)
    IK_PLOT_VALUE(TIkPlotReferenceIndividual, ReferencePositionY, ipriAuto)
    IK_PLOT_VALUE(TIkPlotReferenceIndividual, ReferenceSizeX, ipriAuto)
    IK_PLOT_VALUE(TIkPlotReferenceIndividual, ReferenceSizeY, ipriAuto)
    IK_PLOT_VALUE(TColor, PenColor, clWhite)
    IK_PLOT_VALUE(TPenStyle, PenStyle, psSolid)
    IK_PLOT_VALUE(int, PenWidth, 1)
    IK_PLOT_VALUE(TColor, BrushColor, clWhite)
    IK_PLOT_VALUE(TBrushStyle, BrushStyle, bsSolid)
    IK_PLOT_VALUE(QString, Text, {})
    IK_PLOT_VALUE(TIkRotationAngle, TextRotation, ira000)
    IK_PLOT_VALUE(TIkAlignmentHorizontal, TextHorzAlignment, iahCenter)
    IK_PLOT_VALUE(TIkAlignmentVertical, TextVertAlignment, iavCenter)
    IK_PLOT_VALUE(TIkAlignmentHorizontal, TextLineAlignment, iahCenter)
    IK_PLOT_VALUE(double, TextHorzMargin, 1)
    IK_PLOT_VALUE(double, TextVertMargin, 1)
    IK_PLOT_VALUE(int, OuterMargin, 0)
    IK_PLOT_VALUE(int, ImageListIndex, 0)
    IK_PLOT_VALUE(int, ImageIndex, 0)
    IK_PLOT_VALUE(bool, ClipToAxes, false)
    IK_PLOT_VALUE(bool, ShowFocusRect, true)

public:
    // The coordinates: a change repaints and fires the plot's coordinate-change event.
    double X() const { return x_; }
    // The setters go through SetCoordinate, so assigning an equal value fires nothing.
    void SetX(double v) { SetCoordinate(x_, v); }
    double Y() const { return y_; }
    void SetY(double v) { SetCoordinate(y_, v); }
    double X2() const { return x2_; }
    void SetX2(double v) { SetCoordinate(x2_, v); }
    double Y2() const { return y2_; }
    void SetY2(double v) { SetCoordinate(y2_, v); }
    double Width() const { return width_; }
    void SetWidth(double v) { SetCoordinate(width_, v); }
    double Height() const { return height_; }
    void SetHeight(double v) { SetCoordinate(height_, v); }
    QString ChannelName() const { return channelName_; }
    void SetChannelName(const QString& v);
    bool UserCanMove() const { return userCanMove_; }
    // These three setters store the value without calling Change.
    void SetUserCanMove(bool v) { userCanMove_ = v; }
    bool UserCanSize() const { return userCanSize_; }
    void SetUserCanSize(bool v) { userCanSize_ = v; }
    bool SelectModeOnlyInteraction() const { return selectModeOnlyInteraction_; }
    void SetSelectModeOnlyInteraction(bool v) { selectModeOnlyInteraction_ = v; }
    // The annotation owns the font, so this pointer stays valid for the annotation's lifetime.
    TFont* Font() const { return font_.get(); }

    // The annotation's own picture, or null; set, clear and load as a label's.
    TBitmap* Image() const { return image_.Bitmap(); }
    void SetImage(const TBitmap* bitmap);
    void ImageClear();
    void ImageLoadFromFile(const QString& fileName);

    // Polygon corners (no notification).
    int PolyPointAdd(double x, double y);
    // Clearing the corners does not call Change either.
    void PolyPointsClear() { polyPoints_.clear(); }
    int PolyPointsCount() const { return int(polyPoints_.size()); }
    // at() throws std::out_of_range outside 0..count-1; a negative index becomes a huge size_t and
    // throws as well.
    TIkPlotAnnotationPoint PolyPoint(int index) const { return polyPoints_.at(size_t(index)); }

    // Conversions between the annotation's positions and pixels along the axes (0 when the
    // reference is missing).
    int PositionXToPixels(double value);
    int PositionYToPixels(double value);
    double PixelsXToPosition(int value);
    double PixelsYToPosition(int value);

    // Set by the plot before each paint.
    TIkPlotDataView* DataView() const { return dataView_; }
    // Not owned. NotificationRemove sets it to null when the view is removed.
    void SetDataView(TIkPlotDataView* v) { dataView_ = v; }
    // The channel named by ChannelName (cached), or null.
    TIkPlotChannelCustom* Channel();

    // What the last paint left: whether it can be hit, and where.
    bool Showing() const { return showing_; }
    // Meaningful only while Showing() is true; a paint that draws nothing leaves the older
    // rectangle in place.
    TRect ClickRect() const { return clickRect_; }
    TRect DrawRectPixels() const { return drawRect_; }
    TRect SizeHandle(TIkPlotAnnotationSelectStyle corner) const;
    TIkPlotAnnotationSelectStyle SelectStyle() const { return selectStyle_; }
    bool CanSize() const;
    // Moving is allowed for every style, unlike sizing.
    bool CanMove() const { return userCanMove_; }

    // Every stored property as "path = value" lines, those at their defaults too (font included),
    // so that the lines read into an annotation made with other defaults give back this one.
    QStringList WriteAllProperties() const;

    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    bool ikHitTest(const TIkPlotMouseData& data) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    TCursor GetMouseCursor(TPoint point) override;

private:
    void SetCoordinate(double& field, double v);
    // Whether each coordinate group refers to the channel (else to the data view).
    bool PositionXUsesChannel() const;
    bool PositionYUsesChannel() const;
    bool SizeXUsesChannel() const;
    bool SizeYUsesChannel() const;
    // The channel when it has both axes, else null.
    TIkPlotChannelCustom* ChannelWithAxes();
    // x picks the X or Y axis and channel picks the reference; both methods give 0 when the
    // reference is missing.
    int ToPixels(double value, bool x, bool channel);
    double FromPixels(int value, bool x, bool channel);
    int SizeXToPixels(double value);
    int SizeYToPixels(double value);
    // Sizes from pixels use the plain position conversion, so callers take the difference of two
    // results.
    double PixelsToSizeX(int value) { return FromPixels(value, true, SizeXUsesChannel()); }
    double PixelsToSizeY(int value) { return FromPixels(value, false, SizeYUsesChannel()); }
    void SetRectPixels(const TRect& rect);
    void SetHandles(const TRect& rect);
    void ApplyPenAndBrush(TCanvas* canvas, TColor backGroundColor);
    void ApplyPen(TCanvas* canvas, TColor backGroundColor);
    QImage Picture() const;
    void DrawShape(TCanvas* canvas, TColor backGroundColor);

    // Set on the press, read during the drag and reset on release.
    TIkPlotAnnotationSelectStyle selectStyle_ = ipassNone;
    // Empty unless the last paint drew a style that calls SetHandles.
    TRect sizeTopLeftRect_, sizeTopRightRect_, sizeBottomLeftRect_, sizeBottomRightRect_;
    std::vector<TIkPlotAnnotationPoint> polyPoints_;
    // The last painted polygon in pixels, used for winding-rule hit tests.
    QPainterPath polygonPath_;
    // Units follow each group's reference: axis values or percent of the data view.
    double x_ = 0, y_ = 0, y2_ = 0, x2_ = 0, width_ = 0, height_ = 0;
    std::unique_ptr<TFont> font_;
    QString channelName_;
    TIkPlotDataView* dataView_ = nullptr;
    // Cached result of the name lookup; not owned.
    TIkPlotChannelCustom* channel_ = nullptr;
    unsigned channelMissedAt_ = 0;  // see FindByNameCached
    bool showing_ = false;
    TRect drawRect_, clickRect_;
    // Set when a drag changed the coordinates, so that DoMouseUp sends the finished event.
    bool rectChange_ = false;
    bool userCanMove_ = false, userCanSize_ = false, selectModeOnlyInteraction_ = true;
    // Mouse position in pixels at the press.
    int mouseDownX_ = 0, mouseDownY_ = 0;
    double mouseDownWidth_ = 0, mouseDownHeight_ = 0;
    // Anchor pixels of X and Y at the press; a move adds the drag offset to these.
    int mouseDownPositionPixelsX_ = 0, mouseDownPositionPixelsY_ = 0;
    TRect mouseDownRect_;
    TIkPlotOwnPicture image_;
    double mouseDownXValue_ = 0, mouseDownYValue_ = 0, mouseDownX2Value_ = 0, mouseDownY2Value_ = 0;
};
