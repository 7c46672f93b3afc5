// The kind managers of the plot's frame object kinds: tool bars, legends, tables, data cursors,
// limits, labels and annotations (the axis, data-view and channel managers stand beside the
// common bases).
#pragma once

#include "kits/instruments/plot/IkPlotManagers.h"
#include "kits/instruments/plot/IkPlotParts.h"

// Manages the plot's tool bars. The kind manager's common base uses "Toolbar" as the base name.
class TIkPlotToolBarManager : public TIkPlotKindManager<TIkPlotToolBar> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Toolbar"); }
};

class TIkPlotLegendManager : public TIkPlotKindManager<TIkPlotLegend> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Legend"); }
};

class TIkPlotTableManager : public TIkPlotKindManager<TIkPlotTable> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Table"); }
};

class TIkPlotLabelManager : public TIkPlotKindManager<TIkPlotLabel> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Label"); }

protected:
    // A new label takes its own name as its caption, so it shows text as soon as it is created.
    void ApplyDefaults(TIkPlotLabel* l) override { l->SetCaption(l->Name()); }
};

class TIkPlotLimitManager : public TIkPlotKindManager<TIkPlotLimit> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Limit"); }
    // Both axis-manager pointers start null and are only assigned from outside. This class never
    // deletes them.
    TIkPlotXAxisManager* XAxisManager = nullptr;
    TIkPlotYAxisManager* YAxisManager = nullptr;
    void NotificationRemove(QObject* sender) override;

protected:
    void ApplyDefaults(TIkPlotLimit* l) override;
};

// Annotations are listed but never named.
class TIkPlotAnnotationManager : public TIkPlotKindManager<TIkPlotAnnotation> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Annotation"); }
    // Replaces the base insert handling. A sender that casts to an annotation is only added to the
    // list through InsertObject; a sender of any other class is ignored.
    void NotificationInsert(QObject* sender) override {
        if (auto* a = qobject_cast<TIkPlotAnnotation*>(sender)) InsertObject(a);
    }
};

class TIkPlotDataCursorManager : public TIkPlotKindManager<TIkPlotDataCursor> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Cursor"); }
    // Both pointers start null and are only assigned from outside. This class never deletes them.
    TIkPlotChannelManager* ChannelManager = nullptr;
    TIkPlotDataViewManager* DataViewManager = nullptr;
    void NotificationRemove(QObject* sender) override;

protected:
    void ApplyDefaults(TIkPlotDataCursor* c) override;
};
