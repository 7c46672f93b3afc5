// The framework's plain controls that window definitions use besides the kits: label, image,
// shape, bevelled panel, paint box, up-down arrows and speed button. RegisterStandardControls()
// registers them.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Picture.h"

namespace StdEnums {
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
Q_ENUM_NS(TShapeType)
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TPanelBevel)
enum TUDOrientation { udHorizontal, udVertical };
Q_ENUM_NS(TUDOrientation)
enum TUpDownDirection { updNone, updUp, updDown };
Q_ENUM_NS(TUpDownDirection)
}  // namespace StdEnums


// OnChangingEx(Sender, AllowChange, NewValue, Direction): AllowChange false keeps the position.
using TUDChangingEventEx = TEvent<QObject*, bool&, int, StdEnums::TUpDownDirection>;
Q_DECLARE_METATYPE(TUDChangingEventEx)

// A text on its parent: transparent or filled with Color, aligned in its rectangle.
class TLabel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(StdEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(StdEnums::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:Layout", "tlTop")
    Q_CLASSINFO("default:Transparent", "False")
    Q_CLASSINFO("default:AutoSize", "False")
    Q_CLASSINFO("default:WordWrap", "False")
public:
    explicit TLabel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    StdEnums::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(StdEnums::TAlignment a);
    StdEnums::TTextLayout Layout() const { return layout_; }
    void SetLayout(StdEnums::TTextLayout l);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    // On: a single-line label takes the size of its text whenever the text or the font changes
    // (a right-aligned label keeps its right edge, any other its left edge). An empty caption
    // keeps the height of one line.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);

protected:
    void Paint() override;
    void ColorChanged() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
    StdEnums::TAlignment alignment_ = StdEnums::taLeftJustify;
    StdEnums::TTextLayout layout_ = StdEnums::tlTop;
    bool transparent_ = false;
    bool autoSize_ = false;
    bool wordWrap_ = false;
};

// A picture, drawn at the top left or stretched to the control; Transparent leaves the
// picture's transparent colour (its bottom-left pixel) out.
class TImage : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_CLASSINFO("default:Stretch", "False")
    Q_CLASSINFO("default:Center", "False")
    Q_CLASSINFO("default:Transparent", "False")
public:
    explicit TImage(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TImage() override;
    // Made on first use.
    TPicture* Picture() const;
    void SetPicture(TPicture* p) { Picture()->Assign(p); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void Paint() override;

private:
    void UpdateOpaque();
    mutable std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

// A rectangle or ellipse drawn with Pen and Brush.
class TShape : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(TPen* Pen READ Pen WRITE SetPen)
    Q_PROPERTY(StdEnums::TShapeType Shape READ Shape WRITE SetShape)
    Q_CLASSINFO("default:Shape", "stRectangle")
public:
    explicit TShape(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TShape() override;
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* b) { brush_->Assign(b); }
    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* p) { pen_->Assign(p); }
    StdEnums::TShapeType Shape() const { return shape_; }
    void SetShape(StdEnums::TShapeType s);

protected:
    void Paint() override;

private:
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TPen> pen_;
    StdEnums::TShapeType shape_ = StdEnums::stRectangle;
};

// A filled panel with an outer and an inner bevel and a centred caption.
class TPanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(StdEnums::TPanelBevel BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(StdEnums::TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(StdEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)
    Q_CLASSINFO("default:BevelInner", "bvNone")
    Q_CLASSINFO("default:BevelOuter", "bvRaised")
    Q_CLASSINFO("default:BevelWidth", "1")
    Q_CLASSINFO("default:BorderWidth", "0")
    Q_CLASSINFO("default:Alignment", "taCenter")
    Q_CLASSINFO("default:ParentBackground", "False")
public:
    explicit TPanel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    StdEnums::TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(StdEnums::TPanelBevel b);
    StdEnums::TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(StdEnums::TPanelBevel b);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    StdEnums::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(StdEnums::TAlignment a);
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool on) { parentBackground_ = on; }

protected:
    void Paint() override;

private:
    StdEnums::TPanelBevel bevelInner_ = StdEnums::bvNone;
    StdEnums::TPanelBevel bevelOuter_ = StdEnums::bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    StdEnums::TAlignment alignment_ = StdEnums::taCenter;
    bool parentBackground_ = false;
};

// A control that the program draws: OnPaint runs with Canvas() drawing the control.
class TPaintBox : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnPaint READ OnPaint WRITE SetOnPaint)
public:
    explicit TPaintBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    TNotifyEvent OnPaint() const { return onPaint_; }
    void SetOnPaint(const TNotifyEvent& e) { onPaint_ = e; }

protected:
    void Paint() override;

private:
    TNotifyEvent onPaint_;
};

// Two arrow buttons that step Position between Min and Max. A click on the upper (right) half
// steps up by Increment, the lower (left) half down; OnChangingEx may refuse the step.
class TUpDown : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)
    Q_PROPERTY(StdEnums::TUDOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TUDChangingEventEx OnChangingEx READ OnChangingEx WRITE SetOnChangingEx)
    Q_CLASSINFO("default:Min", "0")
    Q_CLASSINFO("default:Max", "100")
    Q_CLASSINFO("default:Position", "0")
    Q_CLASSINFO("default:Increment", "1")
    Q_CLASSINFO("default:Wrap", "False")
    Q_CLASSINFO("default:Orientation", "udVertical")
public:
    explicit TUpDown(IComponent* owner = nullptr, QWidget* parent = nullptr);
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const { return position_; }
    // Clamped to Min..Max; raises no event.
    void SetPosition(int v);
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    StdEnums::TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(StdEnums::TUDOrientation o);
    TUDChangingEventEx OnChangingEx() const { return onChangingEx_; }
    void SetOnChangingEx(const TUDChangingEventEx& e) { onChangingEx_ = e; }
    // One step as a click on that button does: OnChangingEx, then the new position, then OnClick.
    void Step(StdEnums::TUpDownDirection direction);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override {}

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int increment_ = 1;
    bool wrap_ = false;
    StdEnums::TUDOrientation orientation_ = StdEnums::udVertical;
    TUDChangingEventEx onChangingEx_;
};

// Registers the classes above (and the change event type of TUpDown).
// A button that never takes the focus: a raised face with an optional picture (Glyph, its
// bottom-left pixel's colour left out) beside an optional caption; it looks pressed while the
// left button is held over it and fires OnClick on release.
class TSpeedButton : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TPicture* Glyph READ Glyph WRITE SetGlyph)
public:
    explicit TSpeedButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TSpeedButton() override;
    // Made on first use.
    TPicture* Glyph() const;
    void SetGlyph(TPicture* p) { Glyph()->Assign(p); }
    bool Pressed() const { return pressed_; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void TextChanged() override { Invalidate(); }

private:
    mutable std::unique_ptr<TPicture> glyph_;
    bool held_ = false;
    bool pressed_ = false;
};

void RegisterStandardControls();
