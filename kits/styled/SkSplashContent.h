// What the splash window draws and the persistent objects that describe it: the program texts
// (TBasicProgramInfo with two TSplashHeadingText), free texts and pictures (TSplashItems), a
// column of HTML-subset lines (TSplashListItems, TSplashListItemsSettings) and free rectangles
// with HTML text (TSkSplashTopLayerItems). The window draws the layers in this order:
// background, program texts, list lines, top-layer rectangles, items.
#pragma once

#include "kits/styled/GdipApi.h"
#include "kits/styled/GdipFill.h"
#include "kits/styled/GdipPicture.h"
#include "kits/styled/SkSplashTypes.h"
#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsObjects.h"

#include <QRect>
#include <algorithm>
#include <memory>
#include <optional>

// Only declared here, because this header uses the splash component and window types solely
// through pointers.
class TSkSmoothSplashScreen;
class TSplashScreenWindow;

// Invalidates the splash window of the component that owns object (through its chain of
// parents), when that component is showing. Does nothing otherwise.
void SplashInvalidateFrom(QObject* object);
// The splash component that owns object (through its chain of parents), or nullptr.
TSkSmoothSplashScreen* SplashComponentOf(QObject* object);

// The version information of the running program (the texts a version resource holds).
struct TProgramVersionInfo {
    std::optional<QString> ProductName;
    std::optional<QString> FileVersion;
    std::optional<QString> LegalCopyright;
};
// The program's own version information: the editor's product name and file version 1.3.0.0.
// Tests and programs may install their own (std::nullopt: the program has none).
std::optional<TProgramVersionInfo> ProgramVersionInfo();
// Replaces what ProgramVersionInfo returns from then on; passing std::nullopt makes the program
// report no version information at all.
void SetProgramVersionInfo(std::optional<TProgramVersionInfo> info);

// The fonts of the two program texts start at 14 points (the name bold); their declared
// defaults say so, so that a font set back to the framework's default size is still written.
class TSplashNameFont : public TFont {
    Q_OBJECT
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(GfxEnums::TFontStyles Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Height", "-19")
    Q_CLASSINFO("default:Style", "[fsBold]")
public:
    // SetSize(14) has to run before the object is streamed. The declared Height of -19 is the
    // pixel height those 14 points give at 96 pixels per inch: 14 * 96 / 72 ≈ 18.7, rounded to 19.
    // This lets an unchanged font match its declared default and stay unwritten. SetStyle(fsBold)
    // likewise matches the declared "[fsBold]" style.
    explicit TSplashNameFont(QObject* parent = nullptr) : TFont(parent) {
        SetSize(14);
        SetStyle(TFontStyles(fsBold));
    }
};

// Same 14-point size and -19 Height default as the name font, but not bold. Style has no declared
// default here, so it is compared against the framework's own default.
class TSplashVersionFont : public TFont {
    Q_OBJECT
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_CLASSINFO("default:Height", "-19")
public:
    // Without SetSize(14), the font would start at the framework size while the declared default
    // says -19, so the two would disagree on every read.
    explicit TSplashVersionFont(QObject* parent = nullptr) : TFont(parent) { SetSize(14); }
};

// One line of program text. It can be turned by Angle and placed by Location plus PosX/PosY. It is
// painted with a brush built from ColorStart/ColorEnd, OpacityStart/OpacityEnd, GradientType,
// HatchStyle or Picture. The DrawHeadingText overload taking a TSplashHeadingText reads these
// fields to measure or draw it.
class TSplashHeadingText : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(SplashEnums::TItemLocation Location READ Location WRITE SetLocation)
    Q_PROPERTY(int PosX READ PosX WRITE SetPosX)
    Q_PROPERTY(int PosY READ PosY WRITE SetPosY)
    Q_PROPERTY(GdipEnums::HatchStyle HatchStyle READ GetHatchStyle WRITE SetHatchStyle)
    Q_PROPERTY(TSkGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TColor ColorStart READ ColorStart WRITE SetColorStart)
    Q_PROPERTY(TColor ColorEnd READ ColorEnd WRITE SetColorEnd)
    Q_PROPERTY(int OpacityStart READ OpacityStart WRITE SetOpacityStart)
    Q_PROPERTY(int OpacityEnd READ OpacityEnd WRITE SetOpacityEnd)
    Q_PROPERTY(GdipEnums::TSkGradientType GradientType READ GradientType WRITE SetGradientType)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_CLASSINFO("default:Angle", "0")
    Q_CLASSINFO("default:Text", "")
    Q_CLASSINFO("default:Location", "ilTopLeft")
    Q_CLASSINFO("default:HatchStyle", "HatchStyleHorizontal")
    Q_CLASSINFO("default:ColorStart", "clBlack")
    Q_CLASSINFO("default:ColorEnd", "clNone")
    Q_CLASSINFO("default:OpacityStart", "255")
    Q_CLASSINFO("default:OpacityEnd", "255")
    Q_CLASSINFO("default:GradientType", "gtVertical")
public:
    // PosX and PosY have no declared default: the two heading texts of the program information
    // start at different places, and both are always written so that they read back the same.
    // font: the text's own font (owned); nullptr makes a framework font.
    explicit TSplashHeadingText(QObject* parent = nullptr, int posX = 10, int posY = 100, TFont* font = nullptr);
    ~TSplashHeadingText() override;
    void Assign(const TPersistent* source) override;

    // Unlike SetText, the inline setters of this class only store the value and raise no OnChange,
    // so a caller changing them must arrange the repaint itself.
    int Angle() const { return angle_; }
    void SetAngle(int v) { angle_ = v; }
    QString Text() const { return text_; }
    // A different text raises OnChange.
    void SetText(const QString& t);
    TFont* Font() const { return font_.get(); }
    // Copies the properties of f into the owned font instead of taking f. The pointer Font returns
    // therefore stays the same, and the caller keeps ownership of f. A null f, or the own font, is
    // ignored.
    void SetFont(TFont* f) { if (f && f != font_.get()) font_->Assign(f); }
    TItemLocation Location() const { return location_; }
    void SetLocation(TItemLocation v) { location_ = v; }
    int PosX() const { return posX_; }
    void SetPosX(int v) { posX_ = v; }
    int PosY() const { return posY_; }
    void SetPosY(int v) { posY_ = v; }
    HatchStyle GetHatchStyle() const { return hatch_; }
    void SetHatchStyle(HatchStyle v) { hatch_ = v; }
    TSkGDIPPicture* Picture() const { return picture_.get(); }
    // Copies p into the owned picture when p is a different object. Unlike SetFont there is no
    // null test here, so a null p reaches picture_->Assign.
    void SetPicture(TSkGDIPPicture* p) { if (p != picture_.get()) picture_->Assign(p); }
    TColor ColorStart() const { return colorStart_; }
    void SetColorStart(TColor c) { colorStart_ = c; }
    TColor ColorEnd() const { return colorEnd_; }
    void SetColorEnd(TColor c) { colorEnd_ = c; }
    int OpacityStart() const { return opacityStart_; }
    // Opacity is an alpha value in 0..255, so out-of-range input is clamped rather than rejected:
    // 300 is stored as 255 and -5 as 0. OpacityEnd below follows the same rule.
    void SetOpacityStart(int v) { opacityStart_ = std::clamp(v, 0, 255); }
    int OpacityEnd() const { return opacityEnd_; }
    void SetOpacityEnd(int v) { opacityEnd_ = std::clamp(v, 0, 255); }
    TSkGradientType GradientType() const { return gradientType_; }
    void SetGradientType(TSkGradientType v) { gradientType_ = v; }
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }

private:
    int angle_ = 0;
    QString text_;
    // Owned by this object and handed out as a raw pointer. Holders of that pointer must not
    // delete it or keep it past this object's lifetime.
    std::unique_ptr<TFont> font_;
    TItemLocation location_ = ilTopLeft;
    // No in-class initializer, unlike the other fields. The constructor's posX and posY arguments
    // (10 and 100 by default) are what give these fields their start values.
    int posX_, posY_;
    HatchStyle hatch_ = HatchStyleHorizontal;
    std::unique_ptr<TSkGDIPPicture> picture_;
    TColor colorStart_ = clBlack;
    TColor colorEnd_ = clNone;
    int opacityStart_ = 255, opacityEnd_ = 255;
    TSkGradientType gradientType_ = gtVertical;
};

class TBasicProgramInfo : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(bool AutoLoad READ AutoLoad WRITE SetAutoLoad)
    Q_PROPERTY(TSplashHeadingText* ProgramName READ ProgramName WRITE SetProgramName)
    Q_PROPERTY(TSplashHeadingText* ProgramVersion READ ProgramVersion WRITE SetProgramVersion)
    Q_PROPERTY(QString CopyRight READ CopyRight WRITE SetCopyRight)
    Q_PROPERTY(TFont* CopyRightFont READ CopyRightFont WRITE SetCopyRightFont)
    Q_PROPERTY(SplashEnums::TItemLocation CopyRightLocation READ CopyRightLocation WRITE SetCopyRightLocation)
    Q_PROPERTY(int CopyRightPosX READ CopyRightPosX WRITE SetCopyRightPosX)
    Q_PROPERTY(int CopyRightPosY READ CopyRightPosY WRITE SetCopyRightPosY)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_CLASSINFO("default:AutoLoad", "True")
    Q_CLASSINFO("default:CopyRight", "")
    Q_CLASSINFO("default:CopyRightLocation", "ilTopLeft")
    Q_CLASSINFO("default:CopyRightPosX", "10")
    Q_CLASSINFO("default:CopyRightPosY", "130")
public:
    explicit TBasicProgramInfo(QObject* parent = nullptr);
    ~TBasicProgramInfo() override;
    void Assign(const TPersistent* source) override;

    bool AutoLoad() const { return autoLoad_; }
    void SetAutoLoad(bool v) { autoLoad_ = v; }
    TSplashHeadingText* ProgramName() const { return name_.get(); }
    // Copies t into the owned name heading rather than replacing it; null or the own heading is
    // ignored. SetProgramVersion below works the same way.
    void SetProgramName(TSplashHeadingText* t) { if (t && t != name_.get()) name_->Assign(t); }
    TSplashHeadingText* ProgramVersion() const { return version_.get(); }
    void SetProgramVersion(TSplashHeadingText* t) { if (t && t != version_.get()) version_->Assign(t); }
    QString CopyRight() const { return copyRight_; }
    void SetCopyRight(const QString& s) { copyRight_ = s; }
    TFont* CopyRightFont() const { return copyRightFont_.get(); }
    void SetCopyRightFont(TFont* f) { if (f && f != copyRightFont_.get()) copyRightFont_->Assign(f); }
    TItemLocation CopyRightLocation() const { return copyRightLocation_; }
    void SetCopyRightLocation(TItemLocation v) { copyRightLocation_ = v; }
    int CopyRightPosX() const { return copyRightPosX_; }
    void SetCopyRightPosX(int v) { copyRightPosX_ = v; }
    int CopyRightPosY() const { return copyRightPosY_; }
    void SetCopyRightPosY(int v) { copyRightPosY_ = v; }
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }

private:
    bool autoLoad_ = true;
    std::unique_ptr<TSplashHeadingText> name_;
    std::unique_ptr<TSplashHeadingText> version_;
    QString copyRight_;
    std::unique_ptr<TFont> copyRightFont_;
    TItemLocation copyRightLocation_ = ilTopLeft;
    int copyRightPosX_ = 10, copyRightPosY_ = 130;
};

using TOnDeleteItemEvent = TEvent<QObject*, int>;

// A free text or picture placed at PosX/PosY with its own font. ImageIndex -1 stands for no image
// index, matching its declared default.
class TSplashItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(TSkGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(int PosX READ PosX WRITE SetPosX)
    Q_PROPERTY(int PosY READ PosY WRITE SetPosY)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_CLASSINFO("default:Text", "")
    Q_CLASSINFO("default:ImageIndex", "-1")
    Q_CLASSINFO("default:Tag", "0")
    Q_CLASSINFO("default:PosX", "80")
    Q_CLASSINFO("default:PosY", "130")
public:
    explicit TSplashItem(TCollection* collection = nullptr);
    ~TSplashItem() override;
    void Assign(const TPersistent* source) override;

    QString Text() const { return text_; }
    void SetText(const QString& t) { text_ = t; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { imageIndex_ = v; }
    int Tag() const { return tag_; }
    void SetTag(int v) { tag_ = v; }
    TSkGDIPPicture* Picture() const { return picture_.get(); }
    // As in TSplashHeadingText, a non-null p is copied into the owned picture. A null p is passed
    // straight to Assign.
    void SetPicture(TSkGDIPPicture* p) { if (p != picture_.get()) picture_->Assign(p); }
    int PosX() const { return posX_; }
    void SetPosX(int v) { posX_ = v; }
    int PosY() const { return posY_; }
    void SetPosY(int v) { posY_ = v; }
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* f) { if (f && f != font_.get()) font_->Assign(f); }
    // VisibleItem has no Q_PROPERTY, so the property system neither writes nor reads it. Every
    // item therefore starts visible, whatever it was when saved.
    bool VisibleItem() const { return visible_; }
    void SetVisibleItem(bool v) { visible_ = v; }

    // BeginUpdate and EndUpdate nest through a counter, and only the outermost EndUpdate
    // refreshes. Begin, Begin, End leaves the count at 1 with no refresh; the next End brings it
    // to 0 and calls Refresh.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() {
        // An EndUpdate without a matching BeginUpdate finds the count at 0 and does nothing, so
        // the counter never goes negative.
        if (updateCount_ > 0 && --updateCount_ == 0) Refresh();
    }
    // Invalidates the splash window while it shows.
    void Refresh();

private:
    QString text_;
    int imageIndex_ = -1;
    int tag_ = 0;
    std::unique_ptr<TSkGDIPPicture> picture_;
    int posX_ = 80, posY_ = 130;
    std::unique_ptr<TFont> font_;
    bool visible_ = true;
    int updateCount_ = 0;
};

// The collections raise OnChange only when the whole collection changed and it is then empty
// (clearing the items refreshes the window; adding one does not).
class TSplashItems : public TCollection {
    Q_OBJECT
public:
    // FactoryOf<TSplashItem> makes TCollection create TSplashItem objects. That is what makes the
    // static_cast in Add and Item valid.
    explicit TSplashItems(QObject* owner = nullptr) : TCollection(FactoryOf<TSplashItem>(), owner) {}
    TSplashItem* Add() { return static_cast<TSplashItem*>(TCollection::Add()); }
    TSplashItem* Item(int index) const { return static_cast<TSplashItem*>(Items(index)); }
    // Raises OnDeleteItem with the item's index before freeing it.
    void Delete(int index);
    // Removes all items, which is the case in which the class comment says OnChange is raised.
    void Clear();
    // Public access to the collection's owner, so that code outside the collection can reach the
    // object that holds it.
    QObject* GetOwner() const { return Owner(); }
    void Update(TCollectionItem* item) override;
    // Handlers receive the collection and the index of the item that is about to go, while the
    // item still exists.
    TOnDeleteItemEvent OnDeleteItem;
};

// One line of HTML-subset text in the list column. The layout records where it was placed through
// SetDisplayRect.
class TSplashListItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString HTMLText READ HTMLText WRITE SetHTMLText)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_CLASSINFO("default:HTMLText", "")
    Q_CLASSINFO("default:Tag", "0")
public:
    explicit TSplashListItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
    void Assign(const TPersistent* source) override;
    QString HTMLText() const { return html_; }
    void SetHTMLText(const QString& t) { html_ = t; }
    int Tag() const { return tag_; }
    void SetTag(int v) { tag_ = v; }
    // No setter exists in this class, so within it the value stays at the -1 it starts with.
    int ImageIndex() const { return imageIndex_; }
    // Where the line was last laid out; (-1, -1, -1, -1) before the first layout.
    TRect DisplayRect() const { return displayRect_; }
    void SetDisplayRect(const TRect& r) { displayRect_ = r; }

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() {
        // Same nesting rule as TSplashItem::EndUpdate: only the outermost call refreshes, and an
        // unmatched call is ignored.
        if (updateCount_ > 0 && --updateCount_ == 0) Refresh();
    }
    // Raises the collection's OnChange.
    void Refresh();

private:
    QString html_;
    int tag_ = 0;
    int imageIndex_ = -1;
    // The all -1 rectangle marks a line that has not been laid out yet, so a test on DisplayRect
    // can tell a fresh line from one placed at the origin.
    TRect displayRect_{-1, -1, -1, -1};
    int updateCount_ = 0;
};

class TSplashListItems : public TCollection {
    Q_OBJECT
public:
    // The factory makes every created item a TSplashListItem, which the casts in Add and Item rely
    // on.
    explicit TSplashListItems(QObject* owner = nullptr) : TCollection(FactoryOf<TSplashListItem>(), owner) {}
    TSplashListItem* Add() { return static_cast<TSplashListItem*>(TCollection::Add()); }
    TSplashListItem* Item(int index) const { return static_cast<TSplashListItem*>(Items(index)); }
    void Delete(int index);
    void Clear();
    QObject* GetOwner() const { return Owner(); }
    void Update(TCollectionItem* item) override;
    // Raises OnChange unconditionally (a line's Refresh).
    void RaiseChange() { Changed(); }
    TOnDeleteItemEvent OnDeleteItem;
};

// The list column's frame, stored as left, top, width and height rather than as edges.
class TListItemsRect : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_CLASSINFO("default:Left", "30")
    Q_CLASSINFO("default:Top", "150")
    Q_CLASSINFO("default:Width", "300")
    Q_CLASSINFO("default:Height", "200")
public:
    using TPersistent::TPersistent;
    void Assign(const TPersistent* source) override;
    int Left() const { return left_; }
    void SetLeft(int v) { left_ = v; }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    // Converts to edges: the defaults 30, 150, 300, 200 give (30, 150, 330, 350). A negative width
    // or height is not checked and gives a right or bottom edge before the left or top.
    TRect GetRect() const { return TRect(left_, top_, left_ + width_, top_ + height_); }

private:
    int left_ = 30, top_ = 150, width_ = 300, height_ = 200;
};

// Settings shared by all list lines: the frame, the spacing, the HTML font and the link and shadow
// colours. The frame and the font are owned and filled by copying.
class TSplashListItemsSettings : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TListItemsRect* Rect READ Rect WRITE SetRect)
    Q_PROPERTY(int Space READ Space WRITE SetSpace)
    Q_PROPERTY(TFont* HTMLFont READ HTMLFont WRITE SetHTMLFont)
    Q_PROPERTY(TColor HTMLURLColor READ HTMLURLColor WRITE SetHTMLURLColor)
    Q_PROPERTY(TColor HTMLShadowColor READ HTMLShadowColor WRITE SetHTMLShadowColor)
    Q_PROPERTY(int HTMLShadowOffset READ HTMLShadowOffset WRITE SetHTMLShadowOffset)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_CLASSINFO("default:Space", "8")
    Q_CLASSINFO("default:HTMLURLColor", "clBlue")
    Q_CLASSINFO("default:HTMLShadowColor", "clGray")
    Q_CLASSINFO("default:HTMLShadowOffset", "5")
public:
    explicit TSplashListItemsSettings(QObject* parent = nullptr);
    ~TSplashListItemsSettings() override;
    void Assign(const TPersistent* source) override;
    TListItemsRect* Rect() const { return rect_.get(); }
    // Copies r into the owned frame, so a caller's TListItemsRect stays its own; null or the own
    // frame is ignored.
    void SetRect(TListItemsRect* r) { if (r && r != rect_.get()) rect_->Assign(r); }
    int Space() const { return space_; }
    void SetSpace(int v) { space_ = v; }
    TFont* HTMLFont() const { return font_.get(); }
    void SetHTMLFont(TFont* f) { if (f && f != font_.get()) font_->Assign(f); }
    TColor HTMLURLColor() const { return urlColor_; }
    void SetHTMLURLColor(TColor c) { urlColor_ = c; }
    TColor HTMLShadowColor() const { return shadowColor_; }
    void SetHTMLShadowColor(TColor c) { shadowColor_ = c; }
    int HTMLShadowOffset() const { return shadowOffset_; }
    void SetHTMLShadowOffset(int v) { shadowOffset_ = v; }
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }

private:
    std::unique_ptr<TListItemsRect> rect_;
    int space_ = 8;
    std::unique_ptr<TFont> font_;
    // TColor literals are in blue-green-red byte order, so 0xFF0000 is the declared clBlue
    // default. The shadow colour 0x808080 below is the declared clGray. Both must keep matching
    // their declared defaults.
    TColor urlColor_ = TColorOf(0xFF0000);
    TColor shadowColor_ = TColorOf(0x808080);
    int shadowOffset_ = 5;
};

// An HTML text placed in a rectangle by Location, offset by Top and Left, with link and shadow
// colours and its own font. Every plain setter goes through Set, which stores only real changes
// and then calls Repaint.
class TSkSplashHTMLText : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(SplashEnums::TSkSmoothSplashScreenLocation Location READ Location WRITE SetLocation)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TColor URLColor READ URLColor WRITE SetURLColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowOffset READ ShadowOffset WRITE SetShadowOffset)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_CLASSINFO("default:Text", "")
    // The declared default is the value the constructor sets, so that a text at cpTopLeft is not
    // written and reads back as cpTopLeft, and cpCenterLeft is written and kept.
    Q_CLASSINFO("default:Location", "cpTopLeft")
    Q_CLASSINFO("default:Top", "0")
    Q_CLASSINFO("default:Left", "0")
    Q_CLASSINFO("default:URLColor", "clBlue")
    Q_CLASSINFO("default:ShadowColor", "clGray")
    Q_CLASSINFO("default:ShadowOffset", "5")
public:
    explicit TSkSplashHTMLText(QObject* parent = nullptr);
    ~TSkSplashHTMLText() override;
    void Assign(const TPersistent* source) override;

    QString Text() const { return text_; }
    void SetText(const QString& v) { Set(text_, v); }
    TSkSmoothSplashScreenLocation Location() const { return location_; }
    void SetLocation(TSkSmoothSplashScreenLocation v) { Set(location_, v); }
    int Top() const { return top_; }
    void SetTop(int v) { Set(top_, v); }
    int Left() const { return left_; }
    void SetLeft(int v) { Set(left_, v); }
    TColor URLColor() const { return urlColor_; }
    void SetURLColor(TColor v) { Set(urlColor_, v); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor v) { Set(shadowColor_, v); }
    int ShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(int v) { Set(shadowOffset_, v); }
    TFont* Font() const { return font_.get(); }
    // The font is filled by Assign rather than through Set, so this setter itself calls no
    // Repaint.
    void SetFont(TFont* f) { if (f && f != font_.get()) font_->Assign(f); }
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }
    // Not a property, so the flag is never written and every text starts with it off.
    void SetDisableRepaint(bool on) { disableRepaint_ = on; }

private:
    template <class T, class V>
    void Set(T& field, const V& v) {
        // The value is converted to the field's type before comparing, which lets a setter pass a
        // related type. Equal values return at once: SetTop(5) twice repaints only on the first
        // call.
        if (field == T(v)) return;
        field = T(v);
        Repaint();
    }
    void Repaint();
    QString text_;
    TSkSmoothSplashScreenLocation location_ = cpTopLeft;
    int top_ = 0, left_ = 0;
    TColor urlColor_ = TColorOf(0xFF0000);
    TColor shadowColor_ = TColorOf(0x808080);
    int shadowOffset_ = 5;
    std::unique_ptr<TFont> font_;
    bool disableRepaint_ = false;
};

// A rectangle drawn on the top layer, with a fill and an HTML text, placed by Align or by Left,
// Top, Width and Height. Each plain setter goes through Set, which invalidates the splash window
// through the item's chain of parents when the value really changed.
class TSkSplashTopLayerItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TSkSplashHTMLText* HTMLText READ HTMLText WRITE SetHTMLText)
    Q_PROPERTY(TGDIPFill* Fill READ Fill WRITE SetFill)
    Q_PROPERTY(CtlEnums::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:Top", "0")
    Q_CLASSINFO("default:Left", "0")
    Q_CLASSINFO("default:Align", "alCustom")
    Q_CLASSINFO("default:Width", "100")
    Q_CLASSINFO("default:Height", "100")
public:
    explicit TSkSplashTopLayerItem(TCollection* collection = nullptr);
    ~TSkSplashTopLayerItem() override;
    void Assign(const TPersistent* source) override;

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    int Top() const { return top_; }
    void SetTop(int v) { Set(top_, v); }
    int Left() const { return left_; }
    void SetLeft(int v) { Set(left_, v); }
    TSkSplashHTMLText* HTMLText() const { return html_.get(); }
    // Copying a text into the owned HTMLText goes through Assign, not Set, so this setter calls no
    // SplashInvalidateFrom itself. SetFill below is the same.
    void SetHTMLText(TSkSplashHTMLText* t) { if (t && t != html_.get()) html_->Assign(t); }
    TGDIPFill* Fill() const { return fill_.get(); }
    void SetFill(TGDIPFill* f) { if (f && f != fill_.get()) fill_->Assign(f); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign v) { Set(align_, v); }
    int Width() const { return width_; }
    void SetWidth(int v) { Set(width_, v); }
    int Height() const { return height_; }
    void SetHeight(int v) { Set(height_, v); }

private:
    template <class T, class V>
    void Set(T& field, const V& v) {
        if (field == T(v)) return;
        field = T(v);
        // SplashInvalidateFrom does nothing when no showing splash component owns the item, so
        // changing a free-standing item is harmless.
        SplashInvalidateFrom(this);
    }
    bool visible_ = true;
    int top_ = 0, left_ = 0;
    std::unique_ptr<TSkSplashHTMLText> html_;
    std::unique_ptr<TGDIPFill> fill_;
    TAlign align_ = alCustom;
    int width_ = 100, height_ = 100;
};

class TSkSplashTopLayerItems : public TCollection {
    Q_OBJECT
public:
    // The factory makes every created item a TSkSplashTopLayerItem, which the casts in Add and
    // Item rely on.
    explicit TSkSplashTopLayerItems(QObject* owner = nullptr)
        : TCollection(FactoryOf<TSkSplashTopLayerItem>(), owner) {}
    TSkSplashTopLayerItem* Add() { return static_cast<TSkSplashTopLayerItem*>(TCollection::Add()); }
    TSkSplashTopLayerItem* Item(int index) const { return static_cast<TSkSplashTopLayerItem*>(Items(index)); }
    QObject* GetOwner() const { return Owner(); }
    void Update(TCollectionItem* item) override;
};

// ---------------------------------------------------------------- drawing

// Position of a w x h block inside (X, Y, W, H) for a location.
void PlaceInRect(int& x, int& y, const QRect& r, TSkSmoothSplashScreenLocation location, int textHeight,
                 int textWidth);
// Measures and, unless measureOnly, draws a text with a solid, gradient, hatch or texture brush.
// Returns the measured size.
TSize DrawHeadingText(TGPGraphics* g, const QString& text, TPoint at, TextRenderingHint hint, int angle,
                      bool measureOnly, TColor endColor, TColor startColor, int endAlpha, int startAlpha,
                      HatchStyle hatch, TSkGDIPPicture* picture, TSkGradientType type, const TFont* font);
// Reads the text, angle, colours, opacities, hatch, picture, gradient type and font from heading
// for the general overload. The caller still chooses the point, the rendering hint and whether
// only to measure.
TSize DrawHeadingText(TGPGraphics* g, const TSplashHeadingText* heading, TPoint at, TextRenderingHint hint,
                      bool measureOnly);
// Draws a picture at its own size; pictures other than PNG get the colour of their bottom-left
// pixel as transparent colour key.
void DrawKeyedPicture(TGPGraphics* g, TPoint at, TSkGDIPPicture* picture);

// The window's content rectangle and text area (frame of the program texts).
TRect SplashContentRect(const TGDIPFill* fill, int width, int height);
// The frame the program texts are placed in. It is computed from the fill and the window size,
// like the content rectangle.
TRect SplashTextArea(const TGDIPFill* fill, int width, int height);

// The layers, drawn on g (a surface over the window's canvas or its layered buffer).
void DrawBackground(TSplashScreenWindow* window, TGPGraphics* g);
void DrawProgramInfo(TSplashScreenWindow* window, TGPGraphics* g);
void DrawListItems(TSplashScreenWindow* window, TGPGraphics* g);
void DrawTopLayerItems(TSplashScreenWindow* window, TGPGraphics* g);
void DrawItems(TSplashScreenWindow* window, TGPGraphics* g);
// Fills the program texts from the program's version information (when it has any).
void LoadProgramInfo(TSkSmoothSplashScreen* component);
