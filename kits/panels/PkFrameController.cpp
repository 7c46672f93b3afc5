/*
 * Keeps one set of framing settings and pushes them into each registered control, by looking up
 * the control's property of the same name through Qt's meta-object system. A setter stores the new
 * value and calls UpdateAll with the member that changed. UpdateAll walks the guarded control
 * list, and UpdateControl then does one of two things: an IFrameControllerClient pulls the
 * settings itself, and any other control gets each member pushed, filtered by its
 * FrameControllerNotifications bitmask. BeginUpdate and EndUpdate hold back pushes while a batch
 * of fields changes, then push everything once when the count returns to zero. Load and Save move
 * the settings through one section of a TPkRegIniFile.
 */
#include "kits/panels/PkFrameController.h"

#include <QMetaProperty>

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Controls.h"
#include "platform/gui/WindowDefinition.h"

using namespace PkCommon;

namespace PkCommon {

// The names are indexed by enum value, so their order must match TPkFrameControllerProperty.
// fcpAll, and any value outside the range, gives an empty name.
const char* FrameControllerPropertyName(TPkFrameControllerProperty p) {
    static const char* const kNames[] = {"Color",           "FocusColor",      "DisabledColor", "ReadOnlyColor",
                                         "ReadOnlyColorOnFocus", "ParentColor", "FlatButtonColor", "FlatButtons",
                                         "FrameColor",      "FrameHotColor",   "FrameHotTrack", "FrameHotStyle",
                                         "FrameSides",      "FrameStyle",      "FrameVisible",  "FramingPreference"};
    return p >= fcpColor && p < fcpAll ? kNames[p] : "";
}

}  // namespace PkCommon

TPkFrameController::TPkFrameController(IComponent* owner) : TComponent(owner) {}

TPkFrameController::~TPkFrameController() = default;

// Colours and enums are wrapped with fromValue, so the variant carries their own meta type, which
// Push compares with the target property's type. fcpAll and unknown members give an invalid
// variant.
QVariant TPkFrameController::ValueOf(TPkFrameControllerProperty p) const {
    switch (p) {
    case fcpColor: return QVariant::fromValue(FColor);
    case fcpFocusColor: return QVariant::fromValue(FFocusColor);
    case fcpDisabledColor: return QVariant::fromValue(FDisabledColor);
    case fcpReadOnlyColor: return QVariant::fromValue(FReadOnlyColor);
    case fcpReadOnlyColorOnFocus: return FReadOnlyColorOnFocus;
    case fcpParentColor: return FParentColor;
    case fcpFlatButtonColor: return QVariant::fromValue(FFlatButtonColor);
    case fcpFlatButtons: return FFlatButtons;
    case fcpFrameColor: return QVariant::fromValue(FFrameColor);
    case fcpFrameHotColor: return QVariant::fromValue(FFrameHotColor);
    case fcpFrameHotTrack: return FFrameHotTrack;
    case fcpFrameHotStyle: return QVariant::fromValue(FFrameHotStyle);
    case fcpFrameSides: return QVariant::fromValue(FFrameSides);
    case fcpFrameStyle: return QVariant::fromValue(FFrameStyle);
    case fcpFrameVisible: return FFrameVisible;
    case fcpFramingPreference: return QVariant::fromValue(FFramingPreference);
    default: return {};
    }
}

void TPkFrameController::Push(QObject* control, TPkFrameControllerProperty p, uint16_t notifications) {
    // Bit p of the mask lets member p through. For example, a control whose bit 0 is clear keeps
    // its own Color.
    if (!(notifications & (1u << p))) return;
    const char* name = FrameControllerPropertyName(p);
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0) return;  // a control that lacks the property is skipped for it
    const QMetaProperty prop = meta->property(index);
    QVariant value = ValueOf(p);
    if (prop.metaType() != value.metaType()) {
        // Different but compatible types (an enum or set of the control's own): go by text.
        try {
            // The text comes from the controller's own property metadata, because value has the
            // controller's type. A conversion that throws leaves this one property of the control
            // unchanged, and the other members still get pushed.
            SetPropertyText(control, QString::fromLatin1(name),
                            PropertyValueToText(staticMetaObject.property(staticMetaObject.indexOfProperty(name)), value));
        } catch (const std::exception&) {
        }
        return;
    }
    // The types match, so the value is written directly.
    prop.write(control, value);
}

void TPkFrameController::UpdateControl(QObject* control, TPkFrameControllerProperty p) {
    if (!control || !control->isWidgetType()) return;
    // All bits are set by default, so a control without a FrameControllerNotifications property
    // takes every member. A value of 0x2001, for example, lets through only Color (bit 0) and
    // FrameStyle (bit 13).
    uint16_t n = 0xFFFF;
    const QVariant nv = control->property("FrameControllerNotifications");
    if (nv.isValid()) n = uint16_t(nv.toInt());
    // A client applies the settings itself whatever p is; the mask read above is not passed to it.
    if (auto* client = dynamic_cast<IFrameControllerClient*>(control)) {
        client->ApplyFrameController();
        return;
    }
    if (p != fcpAll) {
        Push(control, p, n);
        return;
    }
    // ParentColor goes first, and Color is pushed only when ParentColor is off, so a full update
    // gives no explicit colour to a control that follows its parent's colour.
    Push(control, fcpParentColor, n);
    if (!FParentColor) Push(control, fcpColor, n);
    for (TPkFrameControllerProperty q :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
          fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle,
          fcpFrameVisible, fcpFramingPreference})
        Push(control, q, n);
}

void TPkFrameController::UpdateAll(TPkFrameControllerProperty p) {
    if (FUpdateCount > 0) return;
    // Nothing is pushed while an update is in progress. The loop runs over a copy, so changes made
    // to FFrameList during a push don't disturb it, and entries whose control has been destroyed
    // are skipped.
    const auto list = FFrameList;
    for (const QPointer<QObject>& c : list)
        if (c) UpdateControl(c, p);
}

// Each generated setter ignores an unchanged value, so assigning the same setting again pushes
// nothing.
#define PK_SIMPLE_SETTER(Name, Type, Field, Prop) \
    void TPkFrameController::Set##Name(Type v) {  \
        if (Field == v) return;                   \
        Field = v;                                \
        UpdateAll(Prop);                          \
    }

PK_SIMPLE_SETTER(DisabledColor, TColor, FDisabledColor, fcpDisabledColor)
PK_SIMPLE_SETTER(ReadOnlyColor, TColor, FReadOnlyColor, fcpReadOnlyColor)
PK_SIMPLE_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, fcpReadOnlyColorOnFocus)
PK_SIMPLE_SETTER(FlatButtonColor, TColor, FFlatButtonColor, fcpFlatButtonColor)
PK_SIMPLE_SETTER(FlatButtons, bool, FFlatButtons, fcpFlatButtons)
PK_SIMPLE_SETTER(FocusColor, TColor, FFocusColor, fcpFocusColor)
PK_SIMPLE_SETTER(FrameColor, TColor, FFrameColor, fcpFrameColor)
PK_SIMPLE_SETTER(FrameHotColor, TColor, FFrameHotColor, fcpFrameHotColor)
PK_SIMPLE_SETTER(FrameHotStyle, TFrameStyleEx, FFrameHotStyle, fcpFrameHotStyle)
PK_SIMPLE_SETTER(FrameSides, TSides, FFrameSides, fcpFrameSides)
PK_SIMPLE_SETTER(FrameStyle, TFrameStyleEx, FFrameStyle, fcpFrameStyle)
PK_SIMPLE_SETTER(FrameVisible, bool, FFrameVisible, fcpFrameVisible)
PK_SIMPLE_SETTER(FramingPreference, TFramingPreference, FFramingPreference, fcpFramingPreference)
#undef PK_SIMPLE_SETTER

void TPkFrameController::SetColor(TColor v) {
    if (FColor == v) return;
    // A focus colour equal to the old colour follows the new one. For example, with both at
    // clWindow, setting Color to clYellow makes FocusColor clYellow too. Setting a colour
    // explicitly also turns ParentColor off.
    if (FColor == FFocusColor) FFocusColor = v;
    FColor = v;
    FParentColor = false;
    UpdateAll(fcpColor);
}

void TPkFrameController::SetParentColor(bool v) {
    if (FParentColor == v) return;
    FParentColor = v;
    UpdateAll(fcpParentColor);
    // When ParentColor is turned off, the controller's own Color is pushed again, so controls
    // return to it.
    if (!v) UpdateAll(fcpColor);
}

void TPkFrameController::SetFrameHotTrack(bool v) {
    if (FFrameHotTrack == v) return;
    FFrameHotTrack = v;
    // Hot tracking needs a visible frame. All four sides are forced as well, except while loading,
    // so that sides streamed from a window definition are kept.
    if (v) {
        SetFrameVisible(true);
        if (!IsLoading()) SetFrameSides(AllSides);
    }
    UpdateAll(fcpFrameHotTrack);
}

void TPkFrameController::Assign(const TPkFrameController* s) {
    if (!s) return;
    // Fields are copied directly instead of through the setters, so SetColor's focus-colour rule
    // and SetFrameHotTrack's side effects don't apply, and the settings store is not copied.
    // EndUpdate then pushes everything once.
    BeginUpdate();
    FColor = s->FColor;
    FFocusColor = s->FFocusColor;
    FDisabledColor = s->FDisabledColor;
    FReadOnlyColor = s->FReadOnlyColor;
    FReadOnlyColorOnFocus = s->FReadOnlyColorOnFocus;
    FParentColor = s->FParentColor;
    FFlatButtonColor = s->FFlatButtonColor;
    FFlatButtons = s->FFlatButtons;
    FFrameColor = s->FFrameColor;
    FFrameHotColor = s->FFrameHotColor;
    FFrameHotTrack = s->FFrameHotTrack;
    FFrameHotStyle = s->FFrameHotStyle;
    FFrameSides = s->FFrameSides;
    FFrameStyle = s->FFrameStyle;
    FFrameVisible = s->FFrameVisible;
    FFramingPreference = s->FFramingPreference;
    EndUpdate();
}

// A control already in the list is ignored; a new one receives every member at once.
void TPkFrameController::AddControl(QObject* control) {
    if (!control) return;
    for (const QPointer<QObject>& c : FFrameList)
        if (c == control) return;
    FFrameList.emplace_back(control);
    UpdateControl(control, fcpAll);
}

void TPkFrameController::RemoveControl(QObject* control) {
    // This also drops entries whose control has been destroyed.
    std::erase_if(FFrameList, [control](const QPointer<QObject>& c) { return c == control || !c; });
}

void TPkFrameController::MoveControl(QPointer<TPkFrameController>& slot, TPkFrameController* controller,
                                     QObject* control) {
    // Nothing happens when the slot already holds controller. Otherwise the control leaves its old
    // controller before joining the new one, and joining pushes all settings into it.
    if (slot == controller) return;
    if (slot) slot->RemoveControl(control);
    slot = controller;
    if (controller) controller->AddControl(control);
}

void TPkFrameController::ApplyToBordered(TControl& control, TBorderProperties& border, uint16_t n) const {
    if (n & (1u << fcpFrameStyle)) border.Outer = FFrameStyle;
    if (n & (1u << fcpFrameSides)) border.Sides = FFrameSides;
    if (n & (1u << fcpFrameColor)) {
        border.FlatColor = FFrameColor;
        // The adjustment is zeroed so the frame colour is drawn exactly as given, instead of being
        // adjusted by the labels' default of 30.
        border.FlatColorAdjustment = 0;
    }
    if (n & (1u << fcpColor)) control.SetColor(FColor);
    if (n & (1u << fcpParentColor)) control.SetParentColor(FParentColor);
}

void TPkFrameController::EndUpdate() {
    // Extra EndUpdate calls clamp the count to zero instead of letting it go negative. Every call
    // that leaves the count at zero pushes all members.
    --FUpdateCount;
    if (FUpdateCount <= 0) {
        FUpdateCount = 0;
        UpdateAll(fcpAll);
    }
}

void TPkFrameController::Loaded() {
    TComponent::Loaded();
    // Once the component has finished loading, every member is pushed once into all registered
    // controls.
    UpdateAll(fcpAll);
}

void TPkFrameController::Load(const QString& section) {
    if (!FRegIniFile)
        throw ENoRegIniFile("Cannot load Custom Framing settings--No TPkRegIniFile component specified");
    TPkRegIniFile* ini = FRegIniFile;
    BeginUpdate();
    // The guard runs EndUpdate even when a read throws, so the update count cannot stay raised and
    // block every later push.
    struct EndGuard {
        TPkFrameController* c;
        ~EndGuard() { c->EndUpdate(); }
    } guard{this};
    auto color = [&](const char* key, TColor def) {
        return TColorOf(uint32_t(ini->ReadInteger(section, QString::fromLatin1(key), int(def))));
    };
    FColor = color("Color", clWindow);
    FFlatButtonColor = color("FlatButtonColor", clBtnFace);
    FFlatButtons = ini->ReadBool(section, QStringLiteral("FlatButtons"), true);
    // The default of a missing key is the property's declared default (clBtnFace).
    FDisabledColor = color("DisabledColor", clBtnFace);
    FReadOnlyColor = color("ReadOnlyColor", clInfoBk);
    FReadOnlyColorOnFocus = ini->ReadBool(section, QStringLiteral("ReadOnlyColorOnFocus"), false);
    FFocusColor = color("FocusColor", clWindow);
    FFrameColor = color("FrameColor", clBtnShadow);
    FFrameHotColor = color("FrameHotColor", clBtnShadow);
    // Stored values 0 through 10 (fsNone to fsFlatBold) are accepted; anything else falls back to
    // the default. For example, 11 (fsFlatRounded) read for FrameStyle becomes fsFlat.
    auto style = [](int v, TFrameStyleEx def) { return v >= fsNone && v <= fsFlatBold ? TFrameStyleEx(v) : def; };
    FFrameHotStyle = style(ini->ReadInteger(section, QStringLiteral("FrameHotStyle"), fsFlatBold), fsFlatBold);
    FFrameHotTrack = ini->ReadBool(section, QStringLiteral("FrameHotTrack"), false);
    // Each side defaults to present, so a section without these keys gives all four sides.
    TSides sides;
    if (ini->ReadBool(section, QStringLiteral("FrameSides_Left"), true)) sides |= sdLeft;
    if (ini->ReadBool(section, QStringLiteral("FrameSides_Top"), true)) sides |= sdTop;
    if (ini->ReadBool(section, QStringLiteral("FrameSides_Right"), true)) sides |= sdRight;
    if (ini->ReadBool(section, QStringLiteral("FrameSides_Bottom"), true)) sides |= sdBottom;
    FFrameSides = sides;
    FFrameStyle = style(ini->ReadInteger(section, QStringLiteral("FrameStyle"), fsFlat), fsFlat);
    FFrameVisible = ini->ReadBool(section, QStringLiteral("FrameVisible"), false);
    const int fp = ini->ReadInteger(section, QStringLiteral("FramingPreference"), fpXPThemes);
    // Any stored value other than fpCustomFraming reads as fpXPThemes.
    FFramingPreference = fp == fpCustomFraming ? fpCustomFraming : fpXPThemes;
}

void TPkFrameController::Save(const QString& section) {
    if (!FRegIniFile)
        throw ENoRegIniFile("Cannot save Custom Framing settings--No TPkRegIniFile component specified");
    TPkRegIniFile* ini = FRegIniFile;
    // Colours are stored as their integer values, which Load reads back through TColorOf. The
    // sides are stored as four separate booleans under the same keys Load reads.
    ini->WriteInteger(section, QStringLiteral("Color"), int(FColor));
    ini->WriteInteger(section, QStringLiteral("FlatButtonColor"), int(FFlatButtonColor));
    ini->WriteBool(section, QStringLiteral("FlatButtons"), FFlatButtons);
    ini->WriteInteger(section, QStringLiteral("DisabledColor"), int(FDisabledColor));
    ini->WriteInteger(section, QStringLiteral("ReadOnlyColor"), int(FReadOnlyColor));
    ini->WriteBool(section, QStringLiteral("ReadOnlyColorOnFocus"), FReadOnlyColorOnFocus);
    ini->WriteInteger(section, QStringLiteral("FocusColor"), int(FFocusColor));
    ini->WriteInteger(section, QStringLiteral("FrameColor"), int(FFrameColor));
    ini->WriteInteger(section, QStringLiteral("FrameHotColor"), int(FFrameHotColor));
    ini->WriteInteger(section, QStringLiteral("FrameHotStyle"), int(FFrameHotStyle));
    ini->WriteBool(section, QStringLiteral("FrameHotTrack"), FFrameHotTrack);
    ini->WriteBool(section, QStringLiteral("FrameSides_Left"), FFrameSides.testFlag(sdLeft));
    ini->WriteBool(section, QStringLiteral("FrameSides_Top"), FFrameSides.testFlag(sdTop));
    ini->WriteBool(section, QStringLiteral("FrameSides_Right"), FFrameSides.testFlag(sdRight));
    ini->WriteBool(section, QStringLiteral("FrameSides_Bottom"), FFrameSides.testFlag(sdBottom));
    ini->WriteInteger(section, QStringLiteral("FrameStyle"), int(FFrameStyle));
    ini->WriteBool(section, QStringLiteral("FrameVisible"), FFrameVisible);
    ini->WriteInteger(section, QStringLiteral("FramingPreference"), int(FFramingPreference));
}
