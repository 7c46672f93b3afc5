// The plot's translation list: pairs of a source text and its replacement, looked up for every
// user-visible text of a plot. The list runs from the newest entry (index 0, found first) to the
// oldest. Files are 8-bit text, one "source<TAB>replacement" line per entry, written oldest
// first, so that loading (which puts each entry in front) rebuilds the same list.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <utility>
#include <vector>

class TIkPlotTranslationManager;

class TIkPlotTranslationObject : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString OriginalString READ OriginalString WRITE SetOriginalString)
    Q_PROPERTY(QString ReplacementString READ ReplacementString WRITE SetReplacementString)
public:
    // Both strings start as "Unknown"; onInsert(this) runs at once, onRemove(this) on destruction.
    TIkPlotTranslationObject(TNotifyEvent onInsert, TNotifyEvent onRemove);
    ~TIkPlotTranslationObject() override;
    const QString& OriginalString() const { return original_; }
    void SetOriginalString(const QString& s);
    const QString& ReplacementString() const { return replacement_; }
    void SetReplacementString(const QString& s) { replacement_ = s; }

private:
    friend class TIkPlotTranslationManager;
    TNotifyEvent onInsert_, onRemove_;
    TIkPlotTranslationManager* listedIn_ = nullptr;  // the manager whose list holds it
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
    // An entry not yet in the list goes in front of it.
    void NotificationInsert(QObject* sender);
    // An entry leaving (its destructor tells): it is taken out of the list.
    void NotificationRemove(QObject* sender);
    // Frees every entry, the newest first; the list is empty at once.
    void Clear();
    void Delete(int index);
    int Count() const { return int(entries_.size()); }
    // Throws std::out_of_range for an index outside 0..Count() - 1.
    TIkPlotTranslationObject* Item(int index) const { return entries_.at(size_t(Count() - 1 - index)); }

    // The replacement of the first entry (newest first) whose source equals text exactly; text
    // itself when there is none.
    QString FindReplacement(const QString& text) const;

    // Throws EIkError "Error Saving Translation Data - ...".
    void SaveToFile(const QString& fileName) const;
    // Throws EIkError "Error Loading Data - ..." (a line without a tab: "Invalid Format - Tab
    // Deliminator Missing"); on any error the list stays as it was.
    void LoadFromFile(const QString& fileName);

    // The window definition's items, oldest first; ReadFromStream rebuilds the list from them.
    bool DoWriteToStream() const { return !entries_.empty(); }
    TTranslationPairs WriteToStream() const;
    void ReadFromStream(const TTranslationPairs& items);

private:
    friend class TIkPlotTranslationObject;
    // Pairs that stay where they were put (a long file's pairs are never moved) and are let go
    // from the front.
    using TPendingPairs = std::deque<std::pair<QString, QString>>;
    // The list replaced by entries of the pairs, oldest first; the pairs are used up.
    void Fill(TPendingPairs& items);
    void Unlist(TIkPlotTranslationObject* o);
    TNotifyEvent onInsert_, onRemove_;
    // The list from the oldest entry to the newest (Item(0) is the last): an entry is put in
    // front of the list by appending it, so that a load of n lines takes time in n.
    std::vector<TIkPlotTranslationObject*> entries_;
    // For a long list: each source text's first entry, newest first; rebuilt at the first look-up
    // after the list or a source text changed.
    mutable QHash<QString, const TIkPlotTranslationObject*> firstBySource_;
    mutable bool indexStale_ = true;
};
