// Kit-like classes used by the component and window-definition tests: a control with every kind
// of published property, a non-visual component, a collection, and a form with handlers.
#pragma once

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture.h"
#include "platform/gui/WindowDefinition.h"

namespace TestEnums {
// Q_NAMESPACE together with Q_ENUM_NS and Q_FLAG_NS gives the meta-object system the enum and flag
// names, so property values can be read and written as text such as bvRaised or [sdLeft, sdTop].
Q_NAMESPACE
enum TBevel { bvNone, bvLowered, bvRaised };
Q_ENUM_NS(TBevel)
enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
// Each TSide is a distinct bit, so a TSides value can hold any mix of them; all four sides
// together make 1|2|4|8 = 15.
Q_DECLARE_FLAGS(TSides, TSide)
Q_FLAG_NS(TSides)
}  // namespace TestEnums
// Declares operator| on TSide values to yield TSides, which the sides_ initializer below depends
// on.
Q_DECLARE_OPERATORS_FOR_FLAGS(TestEnums::TSides)
using TestEnums::TBevel;
using TestEnums::TSides;
using enum TestEnums::TBevel;
using enum TestEnums::TSide;

// A nested persistent object whose setters call Changed() only when the value really differs, so
// setting an equal value sends no notification. Its default: class-info texts match the member
// initializers.
class TTestFill : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(double Angle READ Angle WRITE SetAngle)
    Q_CLASSINFO("default:StartColor", "clWhite")
    Q_CLASSINFO("default:Angle", "0")
public:
    using TPersistent::TPersistent;
    TColor StartColor() const { return start_; }
    void SetStartColor(TColor c) { if (c != start_) { start_ = c; Changed(); } }
    double Angle() const { return angle_; }
    void SetAngle(double a) { if (a != angle_) { angle_ = a; Changed(); } }
private:
    TColor start_ = clWhite;
    double angle_ = 0;
};

// Unlike TTestFill, both setters call Changed() on every call, even when the value is unchanged.
class TTestItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_CLASSINFO("default:Text", "''")
    Q_CLASSINFO("default:Value", "0")
public:
    using TCollectionItem::TCollectionItem;
    QString Text() const { return text_; }
    void SetText(const QString& t) { text_ = t; Changed(); }
    int Value() const { return value_; }
    void SetValue(int v) { value_ = v; Changed(); }
private:
    QString text_;
    int value_ = 0;
};

// Has one published property of each kind a definition can hold: enum, flag set, int, colour,
// nested object, picture, read-only collection, string list, a property marked STORED false, and
// an event.
class TTestPanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TestEnums::TBevel Bevel READ Bevel WRITE SetBevel)
    Q_PROPERTY(TestEnums::TSides Sides READ Sides WRITE SetSides)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TTestFill* Fill READ Fill WRITE SetFill)
    Q_PROPERTY(TPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TCollection* Items READ Items)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion STORED false)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_CLASSINFO("default:Bevel", "bvRaised")
    Q_CLASSINFO("default:Sides", "[sdLeft, sdTop, sdRight, sdBottom]")
    Q_CLASSINFO("default:BorderWidth", "0")
    Q_CLASSINFO("default:BorderColor", "clBtnShadow")
public:
    // Fill, picture and item collection are created here with the panel as their parent, so their
    // getters never return null. SetFill and SetPicture copy into these objects through Assign
    // instead of swapping the pointer.
    explicit TTestPanel(IComponent* owner = nullptr, QWidget* parent = nullptr)
        : TCustomControl(owner, parent), fill_(new TTestFill(this)), picture_(new TPicture(this)),
          items_(new TCollection(TCollection::FactoryOf<TTestItem>(), this)) {
        SetBounds(0, 0, 185, 41);
    }
    TBevel Bevel() const { return bevel_; }
    void SetBevel(TBevel b) { bevel_ = b; }
    TSides Sides() const { return sides_; }
    void SetSides(TSides s) { sides_ = s; }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w) { borderWidth_ = w; }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor c) { borderColor_ = c; }
    TTestFill* Fill() const { return fill_; }
    void SetFill(TTestFill* f) { fill_->Assign(f); }
    TPicture* Picture() const { return picture_; }
    void SetPicture(TPicture* p) { picture_->Assign(p); }
    TCollection* Items() const { return items_; }
    QStringList Lines() const { return lines_; }
    void SetLines(const QStringList& l) { lines_ = l; }
    // Version always reads "1.0" and its setter ignores the value, so reading a definition can
    // never change it.
    QString Version() const { return QStringLiteral("1.0"); }
    void SetVersion(const QString&) {}
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    // Records whether loading was still in progress when Loaded ran, counts the calls, and appends
    // the panel's name to the shared list, which lets a test check the order across several
    // panels.
    void Loaded() override {
        TCustomControl::Loaded();
        loadedWhileLoading = IsLoading();
        ++loadedCalls;
        loadOrder().push_back(Name());
    }
    // One function-local list shared by every panel; nothing here clears it, so entries pile up
    // across panels and tests.
    static QStringList& loadOrder() {
        static QStringList l;
        return l;
    }
    int loadedCalls = 0;
    bool loadedWhileLoading = false;

protected:
    // Draws a rectangle over the client area, filled with Color and outlined in BorderColor, then
    // clears the brush so the centred caption is drawn without a background box over the fill.
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->Pen()->SetColor(borderColor_);
        Canvas()->Rectangle(ClientRect());
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->DrawText(Caption(), ClientRect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

private:
    TBevel bevel_ = bvRaised;
    TSides sides_ = sdLeft | sdTop | sdRight | sdBottom;
    int borderWidth_ = 0;
    TColor borderColor_ = clBtnShadow;
    TTestFill* fill_;
    TPicture* picture_;
    TCollection* items_;
    QStringList lines_;
    TNotifyEvent onChange_;
};

// A non-visual component; its default: texts, 1000 and True, match the member initializers.
class TTestTimer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TNotifyEvent OnTimer READ OnTimer WRITE SetOnTimer)
    Q_CLASSINFO("default:Interval", "1000")
    Q_CLASSINFO("default:Enabled", "True")
public:
    using TComponent::TComponent;
    int Interval() const { return interval_; }
    void SetInterval(int i) { interval_ = i; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(const TNotifyEvent& e) { onTimer_ = e; }
private:
    int interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
};

class TfmTest : public TForm {
    Q_OBJECT
public:
    // Binds pnlTop by name so that reading a definition can set the pointer, and registers
    // PanelChange and FormShow as handlers under those names. TimerFired is reachable only as a
    // Q_INVOKABLE method, and WrongSignature takes an int instead of the QObject* sender.
    explicit TfmTest(IComponent* owner = nullptr) : TForm(owner) {
        BindField("pnlTop", &pnlTop);
        RegisterHandler("PanelChange", &TfmTest::PanelChange);
        RegisterHandler("FormShow", &TfmTest::FormShow);
    }
    TTestPanel* pnlTop = nullptr;
    QStringList calls;
    // Each handler appends its name and, where it has one, the sender's name to calls, so a test
    // can see which handler ran for which component.
    void PanelChange(QObject* sender) { calls << QStringLiteral("PanelChange:") + AsComponent(sender)->Name(); }
    void FormShow(QObject*) { calls << QStringLiteral("FormShow"); }
    Q_INVOKABLE void TimerFired(QObject* sender) { calls << QStringLiteral("TimerFired:") + AsComponent(sender)->Name(); }
    Q_INVOKABLE void WrongSignature(int) {}
};

// Registers the test classes (idempotent).
inline void RegisterTestClasses() {
    // The base classes TControl and TCustomControl are registered as well as the test classes.
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<TTestPanel>();
    r.Register<TTestTimer>();
    r.Register<TfmTest>();
    r.Register<TControl>();
    r.Register<TCustomControl>();
}
