#include "kits/instruments/plot/IkPlotTranslation.h"

#include "kits/instruments/base/IkPropertyFile.h"

#include <algorithm>
#include <utility>

TIkPlotTranslationObject::TIkPlotTranslationObject(TNotifyEvent onInsert, TNotifyEvent onRemove)
    : onInsert_(std::move(onInsert)), onRemove_(std::move(onRemove)) {
    onInsert_(this);
}

TIkPlotTranslationObject::~TIkPlotTranslationObject() { onRemove_(this); }

void TIkPlotTranslationObject::SetOriginalString(const QString& s) {
    original_ = s;
    if (listedIn_) listedIn_->indexStale_ = true;
}

TIkPlotTranslationManager::TIkPlotTranslationManager(TNotifyEvent onInsert, TNotifyEvent onRemove) {
    if (!onInsert) throw EIkError("OnInsert event handler can not be null");
    if (!onRemove) throw EIkError("OnRemove event handler can not be null");
    onInsert_ = std::move(onInsert);
    onRemove_ = std::move(onRemove);
    onInsert_(this);
}

TIkPlotTranslationManager::TIkPlotTranslationManager()
    : TIkPlotTranslationManager(TNotifyEvent([this](QObject* s) { if (s != this) NotificationInsert(s); }),
                                TNotifyEvent([this](QObject* s) { if (s != this) NotificationRemove(s); })) {}

TIkPlotTranslationManager::~TIkPlotTranslationManager() {
    Clear();
    onRemove_(this);
}

TIkPlotTranslationObject* TIkPlotTranslationManager::CreateObject() {
    return new TIkPlotTranslationObject(onInsert_, onRemove_);
}

int TIkPlotTranslationManager::Add() {
    const TIkPlotTranslationObject* o = CreateObject();
    return o->listedIn_ == this ? 0 : -1;
}

void TIkPlotTranslationManager::NotificationInsert(QObject* sender) {
    auto* o = qobject_cast<TIkPlotTranslationObject*>(sender);
    if (!o || o->listedIn_ == this) return;
    entries_.push_back(o);
    o->listedIn_ = this;
    indexStale_ = true;
}

void TIkPlotTranslationManager::Unlist(TIkPlotTranslationObject* o) {
    // Searched from the newest: Delete(0) and Clear take the newest entry.
    const auto it = std::find(entries_.rbegin(), entries_.rend(), o);
    if (it != entries_.rend()) entries_.erase(std::next(it).base());
    o->listedIn_ = nullptr;
    indexStale_ = true;
}

void TIkPlotTranslationManager::NotificationRemove(QObject* sender) {
    // Sent from the entry's destructor: it is still an entry here.
    auto* o = qobject_cast<TIkPlotTranslationObject*>(sender);
    if (o && o->listedIn_ == this) Unlist(o);
}

void TIkPlotTranslationManager::Delete(int index) {
    TIkPlotTranslationObject* o = Item(index);
    // Out of the list first, so that it leaves it also when its removal notification does not
    // reach this manager.
    Unlist(o);
    delete o;
}

void TIkPlotTranslationManager::Clear() {
    std::vector<TIkPlotTranslationObject*> entries;
    entries.swap(entries_);
    indexStale_ = true;
    for (TIkPlotTranslationObject* o : entries) o->listedIn_ = nullptr;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) delete *it;
}

QString TIkPlotTranslationManager::FindReplacement(const QString& text) const {
    // A short list is searched; a long one is looked up in its index of first entries.
    constexpr size_t kSearched = 64;
    if (entries_.size() <= kSearched) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if ((*it)->OriginalString() == text) return (*it)->ReplacementString();
        return text;
    }
    if (indexStale_) {
        firstBySource_.clear();
        firstBySource_.reserve(qsizetype(entries_.size()));
        // Oldest first: a newer entry of the same source replaces an older one.
        for (const TIkPlotTranslationObject* o : entries_) firstBySource_.insert(o->OriginalString(), o);
        indexStale_ = false;
    }
    const auto found = firstBySource_.constFind(text);
    return found == firstBySource_.cend() ? text : (*found)->ReplacementString();
}

TIkPlotTranslationManager::TTranslationPairs TIkPlotTranslationManager::WriteToStream() const {
    TTranslationPairs items;
    items.reserve(entries_.size());
    for (const TIkPlotTranslationObject* o : entries_) items.emplace_back(o->OriginalString(), o->ReplacementString());
    return items;
}

void TIkPlotTranslationManager::Fill(TPendingPairs& items) {
    Clear();
    // Each pair is let go as soon as its entry holds its strings.
    for (; !items.empty(); items.pop_front()) {
        TIkPlotTranslationObject* o = CreateObject();
        o->SetOriginalString(std::exchange(items.front().first, QString()));
        o->SetReplacementString(std::exchange(items.front().second, QString()));
    }
}

void TIkPlotTranslationManager::ReadFromStream(const TTranslationPairs& items) {
    TPendingPairs pending(items.begin(), items.end());
    Fill(pending);
}

void TIkPlotTranslationManager::SaveToFile(const QString& fileName) const {
    try {
        QStringList lines;
        for (const auto& [original, replacement] : WriteToStream()) lines.append(original + QChar('\t') + replacement);
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Translation Data - ") + QString::fromStdString(e.what()));
    }
}

void TIkPlotTranslationManager::LoadFromFile(const QString& fileName) {
    TPendingPairs items;
    try {
        // Read no further than the first line without a tab; such a line is not decoded.
        ReadLinesFromFile(
            fileName,
            [&items](qsizetype, QString& line) {
                const qsizetype tab = line.indexOf(QChar('\t'));
                QString original = line.left(tab);
                // The replacement keeps the line's text: the source and the tab are dropped from
                // its front, nothing is copied.
                line.remove(0, tab + 1);
                items.emplace_back(std::move(original), std::move(line));
            },
            {}, '\t', "Invalid Format - Tab Deliminator Missing");
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Data - ") + QString::fromStdString(e.what()));
    }
    Fill(items);
}
