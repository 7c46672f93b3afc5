// Controls: QWidget-based components with the framework's published properties.
//
// TControl        - a widget that is a component: Name, Tag, owner, Left/Top/Width/Height,
//                   Visible, Enabled, Color, Font, Caption, Hint, Align, and the common events.
// TCustomControl  - a TControl that paints itself through a TCanvas in Paint(). The canvas draws
//                   on an off-screen image of the control's size (transparent where the control
//                   paints nothing), which is then copied to the screen in one step.
// TForm           - a top-level window read from its window definition, with a table of event
//                   handlers that the definition binds by name.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Classes.h"
#include "platform/gui/GraphicsObjects.h"

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace CtlEnums {
Q_NAMESPACE
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)
enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftStateItem { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                       ssDouble = 64 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateItem)
Q_FLAG_NS(TShiftState)
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7, mrClose = 8, mrAll = 12, mrNoToAll = 13,
                    mrYesToAll = 14 };
Q_ENUM_NS(TModalResult)
enum TFormPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                     poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
Q_ENUM_NS(TFormPosition)
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)
// Mouse cursors by their framework numbers.
enum TCursor { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
               crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
               crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
               crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
               crSize = -22, crSizeAll = -22 };
Q_ENUM_NS(TCursor)
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)
enum TDragKind { dkDrag, dkDock };
Q_ENUM_NS(TDragKind)
enum TDragMode { dmManual, dmAutomatic };
Q_ENUM_NS(TDragMode)
}  // namespace CtlEnums
Q_DECLARE_OPERATORS_FOR_FLAGS(CtlEnums::TShiftState)
Q_DECLARE_OPERATORS_FOR_FLAGS(CtlEnums::TAnchors)

using CtlEnums::TAlign;
using CtlEnums::TMouseButton;
using CtlEnums::TShiftState;
using CtlEnums::TShiftStateItem;
using CtlEnums::TModalResult;
using CtlEnums::TFormPosition;
using CtlEnums::TFormBorderStyle;
using enum CtlEnums::TAlign;
using enum CtlEnums::TMouseButton;
using enum CtlEnums::TShiftStateItem;
using enum CtlEnums::TModalResult;
using enum CtlEnums::TFormPosition;
using CtlEnums::TCursor;
using enum CtlEnums::TCursor;
using CtlEnums::TAnchors;
using CtlEnums::TAnchorKind;
using enum CtlEnums::TAnchorKind;
// TFormBorderStyle values clash with brush styles (bsSolid/bsClear vs bsNone/bsSingle only by
// prefix); use them qualified: CtlEnums::bsDialog.

using TMouseEvent = TEvent<QObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<QObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<QObject*, int&, TShiftState>;
using TKeyPressEvent = TEvent<QObject*, QChar&>;
using TCloseAction = int;  // caNone 0, caHide 1, caFree 2, caMinimize 3
using TCloseEvent = TEvent<QObject*, TCloseAction&>;
Q_DECLARE_METATYPE(TMouseEvent)
Q_DECLARE_METATYPE(TMouseMoveEvent)
Q_DECLARE_METATYPE(TKeyEvent)
Q_DECLARE_METATYPE(TKeyPressEvent)
Q_DECLARE_METATYPE(TCloseEvent)
// Drag, dock and context-popup events: kept on every control so that definitions carrying them
// load; nothing in this program starts a drag.
using TDragDropEvent = TEvent<QObject*, QObject*, int, int>;            // Sender, Source/Target, X, Y
using TDragOverEvent = TEvent<QObject*, QObject*, int, int, int, bool&>;  // ..., State, Accept
using TStartDragEvent = TEvent<QObject*, QObject*&>;                    // Sender, DragObject
using TContextPopupEvent = TEvent<QObject*, QPoint, bool&>;            // Sender, MousePos, Handled
Q_DECLARE_METATYPE(TDragDropEvent)
Q_DECLARE_METATYPE(TDragOverEvent)
Q_DECLARE_METATYPE(TStartDragEvent)
Q_DECLARE_METATYPE(TContextPopupEvent)

// The size limits of a control (stored; not enforced).
class TSizeConstraints : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
    Q_CLASSINFO("default:MaxHeight", "0")
    Q_CLASSINFO("default:MaxWidth", "0")
    Q_CLASSINFO("default:MinHeight", "0")
    Q_CLASSINFO("default:MinWidth", "0")
public:
    using TPersistent::TPersistent;
    int MaxHeight() const { return v_[0]; }
    int MaxWidth() const { return v_[1]; }
    int MinHeight() const { return v_[2]; }
    int MinWidth() const { return v_[3]; }
    void SetMaxHeight(int v) { Set(0, v); }
    void SetMaxWidth(int v) { Set(1, v); }
    void SetMinHeight(int v) { Set(2, v); }
    void SetMinWidth(int v) { Set(3, v); }

private:
    void Set(int i, int v) {
        if (v_[i] == v) return;
        v_[i] = v;
        Changed();
    }
    int v_[4] = {0, 0, 0, 0};
};

class TControl : public QWidget, public IComponent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName DESIGNABLE false)
    Q_PROPERTY(qlonglong Tag READ TagValue WRITE SetTagValue)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(CtlEnums::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ OnDblClick WRITE SetOnDblClick)
    Q_PROPERTY(TMouseEvent OnMouseDown READ OnMouseDown WRITE SetOnMouseDown)
    Q_PROPERTY(TMouseEvent OnMouseUp READ OnMouseUp WRITE SetOnMouseUp)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ OnMouseMove WRITE SetOnMouseMove)
    Q_PROPERTY(CtlEnums::TCursor Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)
    // Common properties kept on every control; only the tab order has an effect here.
    Q_PROPERTY(CtlEnums::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(TSizeConstraints* Constraints READ Constraints WRITE SetConstraints)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    // The name of a pop-up menu component: read as a reference (an identifier), not written.
    Q_PROPERTY(QString PopupMenu READ PopupMenu WRITE SetPopupMenu DESIGNABLE false)
    Q_PROPERTY(CtlEnums::TCursor DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(CtlEnums::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(CtlEnums::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ OnDragDrop WRITE SetOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ OnDragOver WRITE SetOnDragOver)
    Q_PROPERTY(TDragDropEvent OnEndDrag READ OnEndDrag WRITE SetOnEndDrag)
    Q_PROPERTY(TStartDragEvent OnStartDrag READ OnStartDrag WRITE SetOnStartDrag)
    Q_PROPERTY(TDragDropEvent OnEndDock READ OnEndDock WRITE SetOnEndDock)
    Q_PROPERTY(TStartDragEvent OnStartDock READ OnStartDock WRITE SetOnStartDock)
    Q_PROPERTY(TContextPopupEvent OnContextPopup READ OnContextPopup WRITE SetOnContextPopup)
    Q_CLASSINFO("default:Cursor", "crDefault")
    Q_CLASSINFO("default:Anchors", "[akLeft, akTop]")
    Q_CLASSINFO("default:TabOrder", "-1")
    Q_CLASSINFO("default:TabStop", "False")
    Q_CLASSINFO("default:HelpContext", "0")
    Q_CLASSINFO("default:ParentShowHint", "True")
    Q_CLASSINFO("default:DragCursor", "crDrag")
    Q_CLASSINFO("default:DragKind", "dkDrag")
    Q_CLASSINFO("default:DragMode", "dmManual")
    Q_CLASSINFO("stored:Color", "IsColorStored")
    Q_CLASSINFO("stored:Font", "IsFontStored")
    Q_CLASSINFO("default:Tag", "0")
    Q_CLASSINFO("default:Align", "alNone")
    Q_CLASSINFO("default:Caption", "''")
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_CLASSINFO("default:ParentColor", "False")
    Q_CLASSINFO("default:ParentFont", "True")
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:Hint", "''")
    Q_CLASSINFO("default:ShowHint", "False")
public:
    explicit TControl(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TControl() override;
    QObject* asObject() override { return this; }

    qlonglong TagValue() const { return Tag(); }
    void SetTagValue(qlonglong v) { SetTag(intptr_t(v)); }

    // The parent control, when the parent widget is one.
    TControl* Parent() const;
    void SetParent(QWidget* parent);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    TRect ClientRect() const { return TRect(0, 0, Width(), Height()); }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    // Places the children that have an Align (alTop, alBottom, alLeft, alRight, alClient) in
    // this control's client rectangle, in that order.
    virtual void AlignControls();
    // Moves or stretches the children anchored to the right or bottom edge by the size change.
    void FollowAnchors(QSize delta);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& text);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    // The control's own font object, made on first use with the font the control shows (its
    // parent's while ParentFont is on). Until then a control that follows its parent draws
    // with the parent's font (or the default one) and holds no font object of its own.
    TFont* Font() const;
    void SetFont(TFont* f) { Font()->Assign(f); }
    // The font the control shows, without making a font object for it.
    const TFont& UsedFont() const;
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Visible unless hidden on purpose (a child of a hidden parent is still Visible).
    virtual bool Visible() const;
    void SetVisible(bool on) { setVisible(on); }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& h);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);

    TNotifyEvent OnClick() const { return onClick_; }
    void SetOnClick(const TNotifyEvent& e) { onClick_ = e; }
    TNotifyEvent OnDblClick() const { return onDblClick_; }
    void SetOnDblClick(const TNotifyEvent& e) { onDblClick_ = e; }
    TMouseEvent OnMouseDown() const { return onMouseDown_; }
    void SetOnMouseDown(const TMouseEvent& e) { onMouseDown_ = e; }
    TMouseEvent OnMouseUp() const { return onMouseUp_; }
    void SetOnMouseUp(const TMouseEvent& e) { onMouseUp_ = e; }
    TMouseMoveEvent OnMouseMove() const { return onMouseMove_; }
    void SetOnMouseMove(const TMouseMoveEvent& e) { onMouseMove_ = e; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
    void SetOnMouseEnter(const TNotifyEvent& e) { onMouseEnter_ = e; }
    TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
    void SetOnMouseLeave(const TNotifyEvent& e) { onMouseLeave_ = e; }

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a) { anchors_ = a; }
    // Made on first use.
    TSizeConstraints* Constraints() const;
    void SetConstraints(TSizeConstraints* c) { Constraints()->Assign(c); }
    // Position among the parent's controls in keyboard focus order; -1 = not set.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v);
    bool TabStop() const { return tabStop_; }
    // A tab stop takes the keyboard focus by Tab and by click.
    void SetTabStop(bool on);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool on) { parentShowHint_ = on; }
    const QString& PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(const QString& name) { popupMenu_ = name; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor c) { dragCursor_ = c; }
    CtlEnums::TDragKind DragKind() const { return dragKind_; }
    void SetDragKind(CtlEnums::TDragKind k) { dragKind_ = k; }
    CtlEnums::TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(CtlEnums::TDragMode m) { dragMode_ = m; }
    TDragDropEvent OnDragDrop() const { return onDragDrop_; }
    void SetOnDragDrop(const TDragDropEvent& e) { onDragDrop_ = e; }
    TDragOverEvent OnDragOver() const { return onDragOver_; }
    void SetOnDragOver(const TDragOverEvent& e) { onDragOver_ = e; }
    TDragDropEvent OnEndDrag() const { return onEndDrag_; }
    void SetOnEndDrag(const TDragDropEvent& e) { onEndDrag_ = e; }
    TStartDragEvent OnStartDrag() const { return onStartDrag_; }
    void SetOnStartDrag(const TStartDragEvent& e) { onStartDrag_ = e; }
    TDragDropEvent OnEndDock() const { return onEndDock_; }
    void SetOnEndDock(const TDragDropEvent& e) { onEndDock_ = e; }
    TStartDragEvent OnStartDock() const { return onStartDock_; }
    void SetOnStartDock(const TStartDragEvent& e) { onStartDock_ = e; }
    TContextPopupEvent OnContextPopup() const { return onContextPopup_; }
    void SetOnContextPopup(const TContextPopupEvent& e) { onContextPopup_ = e; }

    // Repaint requests (Invalidate queues, Repaint/Refresh paint at once).
    void Invalidate() { update(); }
    void Repaint() { repaint(); }
    void Refresh() { repaint(); }

    // Fires OnClick (and is what a user's click calls).
    virtual void Click();
    void Loaded() override;

protected:
    // Hooks fed from Qt's mouse events; the base fires the events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void DblClick();
    // Called after Font changed (own font or, with ParentFont, the parent's).
    virtual void FontChanged();
    // Called after Color changed.
    virtual void ColorChanged();
    // Called after Caption changed.
    virtual void TextChanged();
    virtual void EnabledChanged();
    virtual void Resized();
    // Stored-predicates named by Q_CLASSINFO("stored:<Property>", "<method>").
    Q_INVOKABLE bool IsColorStored() const { return !parentColor_; }
    Q_INVOKABLE bool IsFontStored() const { return !parentFont_; }

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void ParentPropertiesChanged();
    // Chains the keyboard focus order of the child controls that have a TabOrder.
    void ApplyChildTabOrder();
    void FontObjectChanged();
    // Shows the font now in use and passes it on to the children that follow this control's.
    void ShowUsedFont();
    // The parent's font changed (or the parent did) while ParentFont is on.
    void FollowParentFont();
    TAlign align_ = alNone;
    QString caption_;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    // Null until Font() is first asked for; while null, ParentFont is on.
    mutable std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool enabled_ = true;
    QString hint_;
    bool showHint_ = false;
    bool pressed_ = false;
    bool inFontCopy_ = false;
    TNotifyEvent onClick_, onDblClick_;
    TMouseEvent onMouseDown_, onMouseUp_;
    TMouseMoveEvent onMouseMove_;
    TCursor cursor_ = crDefault;
    TNotifyEvent onMouseEnter_, onMouseLeave_;
    TAnchors anchors_ = TAnchors(akLeft | akTop);
    mutable std::unique_ptr<TSizeConstraints> constraints_;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    int helpContext_ = 0;
    bool parentShowHint_ = true;
    QString popupMenu_;
    TCursor dragCursor_ = crDrag;
    CtlEnums::TDragKind dragKind_ = CtlEnums::dkDrag;
    CtlEnums::TDragMode dragMode_ = CtlEnums::dmManual;
    TDragDropEvent onDragDrop_, onEndDrag_, onEndDock_;
    TDragOverEvent onDragOver_;
    TStartDragEvent onStartDrag_, onStartDock_;
    TContextPopupEvent onContextPopup_;
};

// The Qt cursor shape of a framework cursor number.
Qt::CursorShape CursorShapeOf(TCursor c);

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

// A control that paints itself on a canvas.
class TCustomControl : public TControl {
    Q_OBJECT
public:
    explicit TCustomControl(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TCustomControl() override;
    // The canvas: during Paint() the one drawing the control; outside Paint() a measuring
    // canvas (with the control's Font) whose drawing goes nowhere, for TextWidth and the like.
    TCanvas* Canvas() const;
    // Renders the control as it would paint now into an image of its size (ARGB32, transparent
    // where Paint leaves pixels untouched).
    QImage PaintToImage();

protected:
    // Draws the whole control on Canvas(). The canvas starts with Font, Brush.Color = Color.
    virtual void Paint();
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas* canvas_ = nullptr;
    mutable QImage measureImage_;
    mutable std::unique_ptr<TCanvas> measureCanvas_;
};

// A control without a window of its own in the framework; here every control is a widget.
using TGraphicControl = TCustomControl;

class TForm : public TControl {
    Q_OBJECT
    Q_PROPERTY(int ClientWidth READ ClientWidthValue WRITE SetClientWidth STORED false)
    Q_PROPERTY(int ClientHeight READ ClientHeightValue WRITE SetClientHeight STORED false)
    Q_PROPERTY(CtlEnums::TFormPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(CtlEnums::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TNotifyEvent OnCreate READ OnCreate WRITE SetOnCreate)
    Q_PROPERTY(TNotifyEvent OnShow READ OnShow WRITE SetOnShow)
    Q_PROPERTY(TNotifyEvent OnHide READ OnHide WRITE SetOnHide)
    Q_PROPERTY(TCloseEvent OnClose READ OnClose WRITE SetOnClose)
    Q_CLASSINFO("default:Visible", "False")
    Q_CLASSINFO("default:Position", "poDesigned")
    Q_CLASSINFO("default:BorderStyle", "bsSizeable")
public:
    explicit TForm(IComponent* owner = nullptr);
    ~TForm() override;

    // Reads the window definition: resources/forms/<file> relative to ResourceRoot(), or an
    // absolute path. Sets this form's properties, creates its components and binds handlers.
    // Throws EWindowDefinitionError (file and line in the message). Calls OnCreate at the end.
    void LoadDefinition(const QString& file);

    bool Visible() const override { return isVisible(); }
    // The widget that the definition's top-level controls go into: the form itself, or a page
    // area of the form's own (below a menu bar, inside a scroll area).
    virtual QWidget* ControlParent() { return this; }
    int ClientWidthValue() const { return width(); }
    int ClientHeightValue() const { return height(); }
    void SetClientWidth(int w) { resize(w, height()); }
    void SetClientHeight(int h) { resize(width(), h); }
    TFormPosition Position() const { return position_; }
    void SetPosition(TFormPosition p) { position_ = p; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle b);

    TNotifyEvent OnCreate() const { return onCreate_; }
    void SetOnCreate(const TNotifyEvent& e) { onCreate_ = e; }
    TNotifyEvent OnShow() const { return onShow_; }
    void SetOnShow(const TNotifyEvent& e) { onShow_ = e; }
    TNotifyEvent OnHide() const { return onHide_; }
    void SetOnHide(const TNotifyEvent& e) { onHide_ = e; }
    TCloseEvent OnClose() const { return onClose_; }
    void SetOnClose(const TCloseEvent& e) { onClose_ = e; }

    // Shows the form modally and returns its ModalResult once it is set or the form closes.
    int ShowModal();
    // Writes now, before the form is shown, what the window manager reads of its frame (a dialog
    // border's fixed size and Motif hints), which showing does otherwise: the frame the window
    // manager announces for the form before it is mapped is then the one it gives it.
    void PrepareFrame();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r);
    void Show() { show(); }
    void Hide() { hide(); }
    void Close() { close(); }
    // Whether the frame carries a close button (the flags a window is made with carry one unless
    // it customises its title bar without it).
    bool HasCloseButton() const;
    // Whether other windows wait for this one: it is shown modal, or shown while another visible
    // window is disabled.
    bool BlocksOthers() const;
    // The window this one is shown in front of. From the next showing on, while no modal window
    // runs, this one is its transient child, which the window manager keeps above it: a click on
    // that window does not bury this one. None by default.
    void SetPopupParent(QWidget* window) { popupParent_ = window; }

    // Handler table: names used by "OnClick = Name" in the definition.
    template <class C, class... Args>
    void RegisterHandler(const QString& name, void (C::*method)(Args...)) {
        C* self = static_cast<C*>(this);
        AddHandler(name, QVariant::fromValue(TEvent<Args...>(
                             [self, method](Args... a) { (self->*method)(a...); }, name)));
    }
    void AddHandler(const QString& name, const QVariant& event);
    // The handler of that name (ignoring case), or an invalid QVariant.
    QVariant Handler(const QString& name) const;

    // Field binding: after loading, *slot points to the component of that name. The class is
    // checked; a component of another class is an error of the definition.
    template <class T>
    void BindField(const QString& name, T** slot) {
        fields_.insert(name.toLower(), [slot](IComponent* c) {
            T* t = dynamic_cast<T*>(c);
            if (!t) return false;
            *slot = t;
            return true;
        });
    }
    // Used by the definition reader.
    bool AssignField(const QString& name, IComponent* c, bool* matched);

protected:
    // The caption is the window title.
    void TextChanged() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Refuses the window manager's close request when the frame has no close button.
    void closeEvent(QCloseEvent* e) override;
    // A fixed dialog frame minimised by the window manager while it blocks other windows (modal,
    // or shown over a disabled window) is shown again at once.
    void changeEvent(QEvent* e) override;
    // A window shown while a modal one runs becomes that window's transient child, so that it
    // stays on top of it and takes input despite the application-wide modality; otherwise its
    // popup parent's, when that is shown.
    void setVisible(bool visible) override;

private:
    TFormPosition position_ = poDesigned;
    TFormBorderStyle borderStyle_ = CtlEnums::bsSizeable;
    TNotifyEvent onCreate_, onShow_, onHide_;
    TCloseEvent onClose_;
    int modalResult_ = 0;
    bool placed_ = false;  // Position applied at the first show
    bool transientSet_ = false;  // the transient parent was set by setVisible
    QPointer<QWidget> popupParent_;
    QMap<QString, QVariant> handlers_;
    QMap<QString, std::function<bool(IComponent*)>> fields_;
};
