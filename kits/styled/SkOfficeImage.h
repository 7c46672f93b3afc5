// The picture control of the windows (TSkOfficeImage), the hint description it carries
// (TSkHintInfo), a component holding named pictures (TGDIPPictureContainer) and the kit's style
// interface (TVelqStyle presets accepted through SetComponentStyle).
#pragma once

#include "kits/styled/GdipPicture.h"
#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"

#include <QStringList>

namespace StyleEnums {
// Makes TVelqStyle known to the meta-object system, so its value names can be read and written as
// text.
Q_NAMESPACE
enum TVelqStyle {
    tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic, tsOffice2007Luna,
    tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver, tsWindowsVista, tsWindows7,
    tsTerminal, tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black
};
Q_ENUM_NS(TVelqStyle)
} // namespace StyleEnums
using StyleEnums::TVelqStyle;
using enum StyleEnums::TVelqStyle;

// Implemented by the components that take part in kit-wide styling.
class ISkComponentStyle {
public:
    virtual ~ISkComponentStyle() = default;
    // Called with one of the presets; each styling component decides how it applies it.
    virtual void SetComponentStyle(TVelqStyle style) = 0;
};

// "major.minor.release.build" of a version packed one byte each from the top.
QString VersionText(std::uint32_t packed);

// A rich hint: title, lines of notes, a picture and a help flag. The picture object is created
// with the hint and never replaced; its setter copies contents into it.
class TSkHintInfo : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QStringList Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(TGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool ShowHelp READ ShowHelp WRITE SetShowHelp)
    Q_CLASSINFO("default:Title", "")
    Q_CLASSINFO("default:ShowHelp", "False")
public:
    explicit TSkHintInfo(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;
    // The notes are joined, so a list that holds only empty strings counts as empty. The picture
    // and ShowHelp are not considered: a hint with only a picture is empty.
    bool IsEmpty() const { return title_.isEmpty() && notes_.join(QString()).isEmpty(); }
    const QString& Title() const { return title_; }
    void SetTitle(const QString& t) { title_ = t; }
    const QStringList& Notes() const { return notes_; }
    void SetNotes(const QStringList& n) { notes_ = n; }
    TGDIPPicture* Picture() const { return picture_; }
    void SetPicture(TGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    bool ShowHelp() const { return showHelp_; }
    void SetShowHelp(bool v) { showHelp_ = v; }
    // Plain fields with no properties, so they are not read from definitions, but Assign copies
    // them.
    QString WideTitle;
    QString WideNotes;

private:
    TGDIPPicture* picture_;
    bool showHelp_ = false;
    QStringList notes_;
    QString title_;
};

// A picture control with no background of its own. It draws its picture at the top-left, centred
// or stretched over the client area, and raises mouse enter and leave events outside design mode.
class TSkOfficeImage : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(TGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(TSkHintInfo* OfficeHint READ OfficeHint WRITE SetOfficeHint)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)
    Q_CLASSINFO("default:Center", "True")
    Q_CLASSINFO("default:Stretch", "False")
public:
    explicit TSkOfficeImage(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TSkOfficeImage() override;

    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    TGDIPPicture* Picture() const { return picture_; }
    void SetPicture(TGDIPPicture* p);
    TSkHintInfo* OfficeHint() const { return hint_; }
    // Copies the given hint's fields into the owned hint; the caller keeps its object.
    void SetOfficeHint(TSkHintInfo* h) { if (h != hint_) hint_->Assign(h); }
    QString Version() const { return VersionText(GetVersionNr()); }
    // Ignores the value, so a stored Version property can be read without changing anything.
    void SetVersion(const QString&) {}
    virtual std::uint32_t GetVersionNr() const { return 0x01010000u; }
    TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
    void SetOnMouseEnter(const TNotifyEvent& e) { onMouseEnter_ = e; }
    TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
    void SetOnMouseLeave(const TNotifyEvent& e) { onMouseLeave_ = e; }
    // True between a mouse enter and the following leave; it never changes in design mode.
    bool MouseInControl() const { return mouseInControl_; }
    // Where the picture goes in client coordinates (after its sizes are read).
    TRect PictureRect();

protected:
    void Paint() override;
    // Paint only calls this, so a subclass can replace all of the control's drawing here.
    virtual void DrawPicture(TCanvas* canvas);
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool mouseInControl_ = false;
    TNotifyEvent onMouseLeave_, onMouseEnter_;
    TSkHintInfo* hint_;
    TGDIPPicture* picture_;
    // These starting values match the Q_CLASSINFO defaults: centred and not stretched.
    bool center_ = true;
    bool stretch_ = false;
};

// One named picture of a TGDIPPictureContainer, with a free integer Tag. The item owns its
// picture, and Assign and SetPicture copy contents into it.
class TPictureItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(TSkGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TPictureItem(TCollection* collection = nullptr);
    void Assign(const TPersistent* source) override; // another item's Name, Tag, Picture
    TSkGDIPPicture* Picture() const { return picture_; }
    void SetPicture(TSkGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    const QString& Name() const { return name_; }
    void SetName(const QString& n) { name_ = n; }
    int Tag() const { return tag_; }
    void SetTag(int t) { tag_ = t; }

private:
    TSkGDIPPicture* picture_;
    QString name_;
    int tag_ = 0;
};

class TPictureCollection : public TCollection {
    Q_OBJECT
public:
    // The factory makes the collection create TPictureItem objects, which the static_casts in Add
    // and GetItem rely on.
    explicit TPictureCollection(QObject* owner = nullptr) : TCollection(FactoryOf<TPictureItem>(), owner) {}
    TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
    TPictureItem* GetItem(int index) const { return static_cast<TPictureItem*>(Items(index)); }
};

// A component holding a collection of named pictures that other code looks up through FindPicture.
class TGDIPPictureContainer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TPictureCollection* Items READ Items WRITE SetItems)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
    explicit TGDIPPictureContainer(IComponent* owner = nullptr);
    TPictureCollection* Items() const { return items_; }
    // Copies the given items; the caller keeps its collection.
    void SetItems(TPictureCollection* items);
    // The picture of the first item whose Name equals name ignoring case; nullptr when none.
    virtual TSkGDIPPicture* FindPicture(const QString& name) const;
    QString Version() const { return VersionText(0x01000000u); }
    void SetVersion(const QString&) {}

private:
    TPictureCollection* items_;
};
