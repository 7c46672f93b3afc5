// TPkFrameController: one set of framing properties (colours, frame styles, hot tracking) pushed
// into every control registered with it, by the controls' published property names; saved and
// loaded through a TPkRegIniFile.
#pragma once

#include <QPointer>
#include <stdexcept>
#include <vector>

#include "kits/panels/PkCommon.h"
#include "kits/panels/PkRegIniFile.h"
#include "platform/gui/Classes.h"

namespace PkCommon {

enum TPkFrameControllerProperty {
    fcpColor,
    fcpFocusColor,
    fcpDisabledColor,
    fcpReadOnlyColor,
    fcpReadOnlyColorOnFocus,
    fcpParentColor,
    fcpFlatButtonColor,
    fcpFlatButtons,
    fcpFrameColor,
    fcpFrameHotColor,
    fcpFrameHotTrack,
    fcpFrameHotStyle,
    fcpFrameSides,
    fcpFrameStyle,
    fcpFrameVisible,
    fcpFramingPreference,
    fcpAll
};
// The published property each controlled member is pushed into.
const char* FrameControllerPropertyName(TPkFrameControllerProperty p);

class ENoRegIniFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace PkCommon

// Controls that frame themselves from a controller's settings (panels, group boxes, labels).
class IFrameControllerClient {
public:
    virtual ~IFrameControllerClient() = default;
    virtual void ApplyFrameController() = 0;
};

class TControl;

class TPkFrameController : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(TColor FlatButtonColor READ FlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(PkCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(PkCommon::TSides FrameSides READ FrameSides WRITE SetFrameSides)
    Q_PROPERTY(PkCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(PkCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_CLASSINFO("stored:Color", "IsColorStored")
    Q_CLASSINFO("default:Color", "clWindow")
    Q_CLASSINFO("default:DisabledColor", "clBtnFace")
    Q_CLASSINFO("default:ReadOnlyColor", "clInfoBk")
    Q_CLASSINFO("default:ReadOnlyColorOnFocus", "False")
    Q_CLASSINFO("default:FlatButtonColor", "clBtnFace")
    Q_CLASSINFO("default:FlatButtons", "True")
    Q_CLASSINFO("default:FocusColor", "clWindow")
    Q_CLASSINFO("default:FrameColor", "clBtnShadow")
    Q_CLASSINFO("default:FrameHotColor", "clBtnShadow")
    Q_CLASSINFO("default:FrameHotStyle", "fsFlatBold")
    Q_CLASSINFO("default:FrameHotTrack", "False")
    Q_CLASSINFO("default:FrameSides", "[sdLeft, sdTop, sdRight, sdBottom]")
    Q_CLASSINFO("default:FrameStyle", "fsFlat")
    Q_CLASSINFO("default:FrameVisible", "False")
    Q_CLASSINFO("default:FramingPreference", "fpXPThemes")
    Q_CLASSINFO("default:ParentColor", "False")
public:
    explicit TPkFrameController(IComponent* owner = nullptr);
    ~TPkFrameController() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    Q_INVOKABLE bool IsColorStored() const { return !FParentColor; }
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor v);
    TColor ReadOnlyColor() const { return FReadOnlyColor; }
    void SetReadOnlyColor(TColor v);
    bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool v);
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor v);
    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool v);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor v);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor v);
    TColor FrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor v);
    PkCommon::TFrameStyleEx FrameHotStyle() const { return FFrameHotStyle; }
    void SetFrameHotStyle(PkCommon::TFrameStyleEx v);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool v);
    PkCommon::TSides FrameSides() const { return FFrameSides; }
    void SetFrameSides(PkCommon::TSides v);
    PkCommon::TFrameStyleEx FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(PkCommon::TFrameStyleEx v);
    bool FrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool v);
    PkCommon::TFramingPreference FramingPreference() const { return FFramingPreference; }
    void SetFramingPreference(PkCommon::TFramingPreference v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    PkCommon::TPkRegIniFile* RegIniFile() const { return FRegIniFile; }
    void SetRegIniFile(PkCommon::TPkRegIniFile* v) { FRegIniFile = v; }

    void Assign(const TPkFrameController* source);
    void AddControl(QObject* control);
    void RemoveControl(QObject* control);
    // A control's FrameController setter: moves control from the controller held in slot to
    // controller (either may be null) and keeps controller in slot.
    static void MoveControl(QPointer<TPkFrameController>& slot, TPkFrameController* controller, QObject* control);
    // What panels and labels take from the controller, as far as notifications allow: the frame
    // style and sides into border's outer style and sides, the frame colour as border's flat
    // colour (unadjusted), the colour and ParentColor into control.
    void ApplyToBordered(TControl& control, PkCommon::TBorderProperties& border, uint16_t notifications) const;
    int ControlCount() const { return int(FFrameList.size()); }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void UpdateControls() { UpdateAll(PkCommon::fcpAll); }
    // Throws ENoRegIniFile without a settings store.
    void Load(const QString& section);
    void Save(const QString& section);
    void Loaded() override;

    virtual void UpdateControl(QObject* control, PkCommon::TPkFrameControllerProperty p);
    virtual void UpdateAll(PkCommon::TPkFrameControllerProperty p);

private:
    void Push(QObject* control, PkCommon::TPkFrameControllerProperty p, uint16_t notifications);
    QVariant ValueOf(PkCommon::TPkFrameControllerProperty p) const;

    TColor FColor = clWindow;
    TColor FDisabledColor = clBtnFace;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    PkCommon::TFrameStyleEx FFrameHotStyle = PkCommon::fsFlatBold;
    bool FFrameHotTrack = false;
    PkCommon::TSides FFrameSides = PkCommon::AllSides;
    PkCommon::TFrameStyleEx FFrameStyle = PkCommon::fsFlat;
    bool FFrameVisible = false;
    PkCommon::TFramingPreference FFramingPreference = PkCommon::fpXPThemes;
    bool FParentColor = false;
    QPointer<PkCommon::TPkRegIniFile> FRegIniFile;
    int FUpdateCount = 0;
    std::vector<QPointer<QObject>> FFrameList;
};

// The reader routines with which the kit's controls consume properties that earlier versions
// wrote into window definitions; registered once per class by RegisterPanelKitOldProperties.
void RegisterPanelKitOldProperties();
