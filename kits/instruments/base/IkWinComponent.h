// TIkWinComponent: the base of the concrete kit controls (through TIkCustomComponent). It supplies
// the lock (a recursive mutex), the internal timer (on the kit clock), transparency (the control
// composes over what its parent has already painted), painting onto a caller's painter, image
// export (PNG, JPEG, SVG) as files or bytes, the control's OPC items and the exchange of property
// values with them, and themes: named sets of property values read from scheme files.
#pragma once

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkOpc.h"
#include "kits/instruments/base/IkSupport.h"

#include <QByteArray>
#include <mutex>

class TIkWinComponent : public TIkComponent {
    Q_OBJECT
public:
    explicit TIkWinComponent(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkWinComponent() override;

    void Lock() override;
    void Unlock() override;

    // Internal timer: the first tick after initialDelay ms (when not 0), then every interval ms.
    // A second start while running changes nothing.
    bool TimerRunning() const override { return timer_ != nullptr; }
    void TimerStart(int initialDelay, int interval) override;
    void TimerStop() override;
    TNotifyEvent OnInternalTimer;

    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool on);

    void SetBounds(int left, int top, int width, int height) override;
    void RepaintAll() override;

    // Paints the control into a caller's painter at (x, y); with transparent nothing of the
    // background is drawn. Drawing errors are swallowed and the painter's state is restored.
    void ikPaintToDC(int x, int y, bool transparent, QPainter* painter);

    // Image export. Compression: JPEG quality 1-100, PNG zlib level 0-9; other values throw
    // EIkError "Compression must be in the range of 1-100" / "... 0-9".
    void SaveImageToJPEG(const QString& fileName, int compression, bool progressive);
    void SaveImageToPNG(const QString& fileName, int compression);
    QByteArray GetBytesJPEG(int compression, bool progressive);
    QByteArray GetBytesPNG(int compression);
    // The picture as a new compressed JPEG file image (the caller keeps it); without the lock.
    QByteArray GetJPEGImage(int compression, bool progressive);
    // The picture as a scalable vector file (SVG) with the creator "Vomrek" and no description.
    void SaveImageToMetaFile(const QString& fileName);

    // ---- OPC items (index errors throw EIkError "List index out of bounds (n)")
    TIkOPCItemManager* OPCItemManager() const { return opcItems_.get(); }
    int OPCAddItem() { return opcItems_->Add(); }
    int OPCItemCount() const { return opcItems_->Count(); }
    void OPCRemoveAllItems() { opcItems_->Clear(); }
    void OPCDeleteItem(int index) { opcItems_->Delete(index); }
    TIkOPCItem* OPCItem(int index) const { return opcItems_->GetItem(index); }
    void OPCItemActivate(int index) { OPCItem(index)->Activate(); }
    void OPCItemDeactivate(int index) { OPCItem(index)->Deactivate(); }
    void OPCItemUpdateResume(int index) { OPCItem(index)->UpdateResume(); }
    void OPCItemUpdateSuspend(int index) { OPCItem(index)->UpdateSuspend(); }
    void OPCItemLoaded(int index) { OPCItem(index)->Loaded(); }
    // Sends the value through the item.
    void SetOPCItemData(int index, const QVariant& value) { OPCItem(index)->SetData(value); }
    void SetOPCItemComputerName(int index, const QString& v) { OPCItem(index)->SetComputerName(v); }
    void SetOPCItemServerName(int index, const QString& v) { OPCItem(index)->SetServerName(v); }
    void SetOPCItemItemName(int index, const QString& v) { OPCItem(index)->SetItemName(v); }
    void SetOPCItemPropertyName(int index, const QString& v) { OPCItem(index)->SetPropertyName(v); }
    void SetOPCItemAutoConnect(int index, bool v) { OPCItem(index)->SetAutoConnect(v); }
    void SetOPCItemUpdateRate(int index, int v) { OPCItem(index)->SetUpdateRate(v); }
    QString GetOPCItemComputerName(int index) const { return OPCItem(index)->ComputerName(); }
    QString GetOPCItemServerName(int index) const { return OPCItem(index)->ServerName(); }
    QString GetOPCItemItemName(int index) const { return OPCItem(index)->ItemName(); }
    QString GetOPCItemPropertyName(int index) const { return OPCItem(index)->PropertyName(); }
    bool GetOPCItemAutoConnect(int index) const { return OPCItem(index)->AutoConnect(); }
    int GetOPCItemUpdateRate(int index) const { return OPCItem(index)->UpdateRate(); }
    QVariant GetOPCItemData(int index) const { return OPCItem(index)->Data(); }
    uint16_t GetOPCItemQuality(int index) const { return OPCItem(index)->Quality(); }
    // A day number.
    double GetOPCItemTimeStamp(int index) const { return OPCItem(index)->TimeStamp(); }
    // Sends a changed property to every active item bound to it; false (and nothing sent) while
    // a value received from OPC is being applied.
    bool OPCOutputData(const QString& propertyName, const QVariant& value) override;
    // Applies a value received by an item to the bound property.
    void DoNewOPCData(QObject* item);
    // Sets a published property (dotted names reach sub-objects) from a value's text form.
    static void SetPropertyFromVariant(QObject* instance, const QString& prefix, const QVariant& value,
                                       const QString& propertyName);
    TIndexObjectEvent OnNewOPCData;
    TBeforeOPCNewDataEvent OnBeforeNewOPCData;

    // ---- themes
    // Vendor and user scheme folders from the settings file (empty: the current folder).
    static void GetThemePaths(QString& vendorPath, QString& userPath);
    // Reads <vendor><Class>.xml and <user><Class>User.xml; missing files are no error.
    void LoadThemes();
    // Parses a scheme file; throws EIkError "Error Loading Scheme. XML File Malformed" or the
    // stream's errors (what was read before stays).
    void ReadSchemeFile(TIkXMLMemoryStream& stream, bool user);
    int GetThemeCategoryCount() const { return int(themes_.size()); }
    QString GetThemeCategoryName(int category) const;
    int GetThemeCategorySchemeCount(int category) const;
    QString GetThemeCategorySchemeName(int category, int scheme) const;
    bool GetThemeCategorySchemeIsUser(int category, int scheme) const;
    const TIkSchemeList& GetThemeScheme(int category, int scheme) const;
    void ApplyScheme(int category, int scheme);

protected:
    void DrawBackGround(TCanvas* canvas, TColor color) override;
    // A derived control that applies a received value itself returns true.
    virtual bool OPCNewDataSpecial(const QString& /*propertyName*/, QVariant& /*data*/) { return false; }

private:
    struct TScheme {
        QString name;
        std::unique_ptr<TIkSchemeList> list;
    };
    struct TCategory {
        QString name;
        std::vector<TScheme> schemes;
    };
    TCategory& GetThemeCategory(const QString& name);
    const TCategory& Category(int index) const;

    std::unique_ptr<TIkOPCItemManager> opcItems_;
    bool opcIncomingActive_ = false;
    std::vector<TCategory> themes_;

    std::recursive_mutex mutex_;
    bool paintDCTransparent_ = false;
    bool transparent_ = false;
    std::unique_ptr<kova::platform::Timer> timer_;
    int timerInterval_ = 0;
    bool timerFirstMessage_ = false;
};

// The common base of the kit's concrete controls; adds nothing.
class TIkCustomComponent : public TIkWinComponent {
    Q_OBJECT
public:
    using TIkWinComponent::TIkWinComponent;
};
