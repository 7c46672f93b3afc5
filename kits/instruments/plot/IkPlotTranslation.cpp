#include "kits/instruments/plot/IkPlotTranslation.h"

#include "kits/instruments/base/IkPropertyFile.h"

#include <algorithm>

TIkPlotTranslationObject::TIkPlotTranslationObject(TNotifyEvent onInsert, TNotifyEvent onRemove)
    : onInsert_(std::move(onInsert)), onRemove_(std::move(onRemove)) {
    onInsert_(this);
}

TIkPlotTranslationObject::~TIkPlotTranslationObject() { onRemove_(this); }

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
    TIkPlotTranslationObject* o = CreateObject();
    const auto it = std::find(list_.begin(), list_.end(), o);
    return it == list_.end() ? -1 : int(it - list_.begin());
}

void TIkPlotTranslationManager::NotificationInsert(QObject* sender) {
    auto* o = qobject_cast<TIkPlotTranslationObject*>(sender);
    if (o && std::find(list_.begin(), list_.end(), o) == list_.end()) list_.insert(list_.begin(), o);
}

void TIkPlotTranslationManager::NotificationRemove(QObject* sender) {
    const auto it = std::find(list_.begin(), list_.end(), sender);
    if (it != list_.end()) list_.erase(it);
}

void TIkPlotTranslationManager::Delete(int index) {
    TIkPlotTranslationObject* o = list_.at(size_t(index));
    delete o;  // its removal notification takes it out of the list
    NotificationRemove(o);  // and so does this, should the notification not reach us
}

void TIkPlotTranslationManager::Clear() {
    while (!list_.empty()) Delete(0);
}

QString TIkPlotTranslationManager::FindReplacement(const QString& text) const {
    for (const TIkPlotTranslationObject* o : list_)
        if (o->OriginalString() == text) return o->ReplacementString();
    return text;
}

TIkPlotTranslationManager::TTranslationPairs TIkPlotTranslationManager::WriteToStream() const {
    TTranslationPairs items;
    items.reserve(list_.size());
    for (auto it = list_.rbegin(); it != list_.rend(); ++it)
        items.emplace_back((*it)->OriginalString(), (*it)->ReplacementString());
    return items;
}

void TIkPlotTranslationManager::Fill(const TTranslationPairs& items) {
    Clear();
    for (const auto& [original, replacement] : items) {
        TIkPlotTranslationObject* o = CreateObject();
        o->SetOriginalString(original);
        o->SetReplacementString(replacement);
    }
}

void TIkPlotTranslationManager::ReadFromStream(const TTranslationPairs& items) { Fill(items); }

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
    TTranslationPairs items;
    try {
        // Read no further than the first line without a tab.
        const auto tabbed = [](qsizetype, const QString& line, bool whole) {
            if (whole && !line.contains(QChar('\t'))) throw EIkError("Invalid Format - Tab Deliminator Missing");
        };
        for (const QString& line : LoadLinesFromFile(fileName, tabbed)) {
            const qsizetype tab = line.indexOf(QChar('\t'));
            if (tab < 0) throw EIkError("Invalid Format - Tab Deliminator Missing");
            items.emplace_back(line.left(tab), line.mid(tab + 1));
        }
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Data - ") + QString::fromStdString(e.what()));
    }
    Fill(items);
}
