// The plot's translation list: pairs of a source text and its replacement, looked up for every
// user-visible text of a plot. The list runs from the newest entry (index 0, found first) to the
// oldest. Files are 8-bit text, one "source<TAB>replacement" line per entry, written oldest
// first, so that loading (which puts each entry in front) rebuilds the same list.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

class TIkPlotTranslationObject : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString OriginalString READ OriginalString WRITE SetOriginalString)
    Q_PROPERTY(QString ReplacementString READ ReplacementString WRITE SetReplacementString)
public:
    // Both strings start as "Unknown"; onInsert(this) runs at once, onRemove(this) on destruction.
    TIkPlotTranslationObject(TNotifyEvent onInsert, TNotifyEvent onRemove);
    ~TIkPlotTranslationObject() override;
    const QString& OriginalString() const { return original_; }
    void SetOriginalString(const QString& s) { original_ = s; }
    const QString& ReplacementString() const { return replacement_; }
    void SetReplacementString(const QString& s) { replacement_ = s; }

private:
    TNotifyEvent onInsert_, onRemove_;
    QString original_ = QStringLiteral("Unknown");
    QString replacement_ = QStringLiteral("Unknown");
};

class TIkPlotTranslationManager : public QObject {
    Q_OBJECT
public:
    using TTranslationPairs = std::vector<std::pair<QString, QString>>;

    // The plot's master routes the entries' notifications back to NotificationInsert/Remove.
    // Unassigned handlers throw EIkError ("OnInsert event handler can not be null", "OnRemove
    // event handler can not be null"). onInsert(this) runs at the end.
    TIkPlotTranslationManager(TNotifyEvent onInsert, TNotifyEvent onRemove);
    // A manager on its own: entries notify the manager itself.
    TIkPlotTranslationManager();
    ~TIkPlotTranslationManager() override;

    // A new entry ("Unknown" -> "Unknown") in front of the list; returns its index (0).
    int Add();
    TIkPlotTranslationObject* CreateObject();
    void NotificationInsert(QObject* sender);
    void NotificationRemove(QObject* sender);
    void Clear();
    void Delete(int index);
    int Count() const { return int(list_.size()); }
    TIkPlotTranslationObject* Item(int index) const { return list_.at(size_t(index)); }

    // The replacement of the first entry (newest first) whose source equals text exactly; text
    // itself when there is none.
    QString FindReplacement(const QString& text) const;

    // Throws EIkError "Error Saving Translation Data - ...".
    void SaveToFile(const QString& fileName) const;
    // Throws EIkError "Error Loading Data - ..." (a line without a tab: "Invalid Format - Tab
    // Deliminator Missing"); on any error the list stays as it was.
    void LoadFromFile(const QString& fileName);

    // The window definition's items, oldest first; ReadFromStream rebuilds the list from them.
    bool DoWriteToStream() const { return !list_.empty(); }
    TTranslationPairs WriteToStream() const;
    void ReadFromStream(const TTranslationPairs& items);

private:
    void Fill(const TTranslationPairs& items);
    TNotifyEvent onInsert_, onRemove_;
    std::vector<TIkPlotTranslationObject*> list_;
};
