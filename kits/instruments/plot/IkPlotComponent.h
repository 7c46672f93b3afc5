// TIkPlotComponent: the plot control behind TIkPlot and TIkXYPlot. It owns one master manager
// (and through it every plot object), lays the layout objects out around the first data view,
// paints the whole plot in a fixed order, turns object notifications into throttled repaints,
// streams its objects as manager collections in window definitions, and routes the mouse and
// the keyboard to its objects (selection, hints, popup menus), reporting what objects do through
// events that name each object by its index in its kind's manager.
#pragma once

#include "kits/instruments/base/IkWinComponent.h"
#include "kits/instruments/plot/IkPlotMaster.h"
#include "platform/gui/Picture.h"
#include "platform/gui/WindowDefinition.h"

#include <QMenu>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace IkPlotComponentEnums {
Q_NAMESPACE
enum TIkPlotFormStyle { ipfsModal, ipfsStayOnTop };
Q_ENUM_NS(TIkPlotFormStyle)
enum TIkPlotImageFormatStyle { ipifBitmap, ipifEnhancedMetaFile, ipifJPEG, ipifPNG };
Q_ENUM_NS(TIkPlotImageFormatStyle)
enum TIkPlotDataFileColumnSeparator { ipdfcsTab, ipdfcsComma };
Q_ENUM_NS(TIkPlotDataFileColumnSeparator)
enum TIkPlotDataFileFormat { ipdffText, ipdffCompactInterval };
Q_ENUM_NS(TIkPlotDataFileFormat)
enum TPrinterOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TPrinterOrientation)
}  // namespace IkPlotComponentEnums
using namespace IkPlotComponentEnums;

// The object events (first argument: the object's index in its kind's manager).
using TIkPlotObjectMouseEvent = TEvent<int, TMouseButton, TShiftState, int, int>;
using TIkPlotObjectMouseMoveEvent = TEvent<int, TShiftState, int, int>;
using TIkPlotObjectMouseWheelEvent = TEvent<int, int, TShiftState, int, int>;
using TIkPlotObjectEvent = TEvent<int>;
using TIkPlotObjectGetMouseCursorEvent = TEvent<int, TCursor&>;
using TIkPlotPopupMenuEvent = TEvent<int, bool&, int, int>;
using TIkPlotDataPointMouseEvent = TEvent<int, int, TMouseButton, TShiftState, int, int>;
using TIkPlotDataPointMouseMoveEvent = TEvent<int, int, TShiftState, int, int>;
using TIkPlotClickDataPointEvent = TEvent<int, int>;
using TIkPlotDataPointMovedEvent = TEvent<int, int, double, double, double, double>;
using TIkPlotObjectDoubleValueChangeEvent = TEvent<int, double, double>;
using TIkPlotAxesMinSpanChangeEvent = TEvent<int, double, double, double, double>;
using TIkPlotAxesCustomizeLabelEvent = TEvent<int, double, QString&>;
using TIkPlotObjectCustomizeTextEvent = TEvent<int, QString&>;
using TIkPlotDataPointCustomizeTextEvent = TEvent<int, int, QString&>;

// Which kind an object is, in the order the dispatchers test them.
enum class TIkPlotKind { Channel, XAxis, YAxis, DataCursor, DataView, Legend, Limit, Annotation, Table, ToolBar,
                         Label, None };

// The events of one object kind.
struct TIkPlotKindEvents {
    TIkPlotObjectMouseEvent OnMouseDown, OnMouseUp;
    TIkPlotObjectMouseMoveEvent OnMouseMove;
    TIkPlotObjectMouseWheelEvent OnMouseWheel;
    TIkPlotObjectEvent OnClick, OnDblClick, OnGotFocus, OnLostFocus, OnAdd, OnRemove;
    TIkPlotObjectGetMouseCursorEvent OnGetMouseCursor;
    TIkPlotPopupMenuEvent OnPopupMenu;
};

class TIkPlotComponent : public TIkCustomComponent, public IIkPlotHost, public IKdfDefinedProperties {
    Q_OBJECT
    Q_PROPERTY(int DataViewZHorz READ DataViewZHorz WRITE SetDataViewZHorz)
    Q_PROPERTY(int DataViewZVert READ DataViewZVert WRITE SetDataViewZVert)
    Q_PROPERTY(bool XYAxesReverse READ XYAxesReverse WRITE SetXYAxesReverse)
    Q_PROPERTY(bool UserCanEditObjects READ UserCanEditObjects WRITE SetUserCanEditObjects)
    Q_PROPERTY(bool UserCanAddRemoveChannels READ UserCanAddRemoveChannels WRITE SetUserCanAddRemoveChannels)
    Q_PROPERTY(int OuterMarginLeft READ OuterMarginLeft WRITE SetOuterMarginLeft)
    Q_PROPERTY(int OuterMarginTop READ OuterMarginTop WRITE SetOuterMarginTop)
    Q_PROPERTY(int OuterMarginRight READ OuterMarginRight WRITE SetOuterMarginRight)
    Q_PROPERTY(int OuterMarginBottom READ OuterMarginBottom WRITE SetOuterMarginBottom)
    Q_PROPERTY(IkPlotComponentEnums::TPrinterOrientation PrintOrientation READ PrintOrientation WRITE SetPrintOrientation)
    Q_PROPERTY(double PrintMarginLeft READ PrintMarginLeft WRITE SetPrintMarginLeft)
    Q_PROPERTY(double PrintMarginTop READ PrintMarginTop WRITE SetPrintMarginTop)
    Q_PROPERTY(double PrintMarginRight READ PrintMarginRight WRITE SetPrintMarginRight)
    Q_PROPERTY(double PrintMarginBottom READ PrintMarginBottom WRITE SetPrintMarginBottom)
    Q_PROPERTY(bool PrintShowDialog READ PrintShowDialog WRITE SetPrintShowDialog)
    Q_PROPERTY(QString PrintDocumentName READ PrintDocumentName WRITE SetPrintDocumentName)
    Q_PROPERTY(QString PrinterName READ PrinterName WRITE SetPrinterName)
    Q_PROPERTY(int HintsPause READ HintsPause WRITE SetHintsPause)
    Q_PROPERTY(int HintsHidePause READ HintsHidePause WRITE SetHintsHidePause)
    Q_PROPERTY(bool HintsShow READ HintsShow WRITE SetHintsShow)
    Q_PROPERTY(TFont* HintsFont READ HintsFont)
    Q_PROPERTY(IkPlotComponentEnums::TIkPlotFormStyle EditorFormStyle READ EditorFormStyle WRITE SetEditorFormStyle)
    Q_PROPERTY(IkEnums::TIkPlotExportFormat CopyToClipBoardFormat READ CopyToClipBoardFormat WRITE SetCopyToClipBoardFormat)
    Q_PROPERTY(bool TitleVisible READ TitleVisible WRITE SetTitleVisible STORED false)
    Q_PROPERTY(QString TitleText READ TitleText WRITE SetTitleText STORED false)
    Q_PROPERTY(TFont* TitleFont READ TitleFont STORED false)
    Q_PROPERTY(double TitleMargin READ TitleMargin WRITE SetTitleMargin STORED false)
    Q_PROPERTY(QString LogFileName READ LogFileName WRITE SetLogFileName)
    Q_PROPERTY(int LogBufferSize READ LogBufferSize WRITE SetLogBufferSize)
    Q_PROPERTY(TFont* AnnotationDefaultFont READ AnnotationDefaultFont)
    Q_PROPERTY(GfxEnums::TBrushStyle AnnotationDefaultBrushStlye READ AnnotationDefaultBrushStlye WRITE SetAnnotationDefaultBrushStlye)
    Q_PROPERTY(TColor AnnotationDefaultBrushColor READ AnnotationDefaultBrushColor WRITE SetAnnotationDefaultBrushColor)
    Q_PROPERTY(GfxEnums::TPenStyle AnnotationDefaultPenStlye READ AnnotationDefaultPenStlye WRITE SetAnnotationDefaultPenStlye)
    Q_PROPERTY(TColor AnnotationDefaultPenColor READ AnnotationDefaultPenColor WRITE SetAnnotationDefaultPenColor)
    Q_PROPERTY(int AnnotationDefaultPenWidth READ AnnotationDefaultPenWidth WRITE SetAnnotationDefaultPenWidth)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceType AnnotationDefaultReference READ AnnotationDefaultReference WRITE SetAnnotationDefaultReference)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual AnnotationDefaultReferencePositionX READ AnnotationDefaultReferencePositionX WRITE SetAnnotationDefaultReferencePositionX)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual AnnotationDefaultReferencePositionY READ AnnotationDefaultReferencePositionY WRITE SetAnnotationDefaultReferencePositionY)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual AnnotationDefaultReferenceSizeX READ AnnotationDefaultReferenceSizeX WRITE SetAnnotationDefaultReferenceSizeX)
    Q_PROPERTY(IkPlotAnnotationEnums::TIkPlotReferenceIndividual AnnotationDefaultReferenceSizeY READ AnnotationDefaultReferenceSizeY WRITE SetAnnotationDefaultReferenceSizeY)
    Q_PROPERTY(bool ClipAnnotationsToAxes READ ClipAnnotationsToAxes WRITE SetClipAnnotationsToAxes)
    Q_PROPERTY(bool BackGroundGradientEnabled READ BackGroundGradientEnabled WRITE SetBackGroundGradientEnabled)
    Q_PROPERTY(IkEnums::TIkFillDirection BackGroundGradientDirection READ BackGroundGradientDirection WRITE SetBackGroundGradientDirection)
    Q_PROPERTY(TColor BackGroundGradientStartColor READ BackGroundGradientStartColor WRITE SetBackGroundGradientStartColor)
    Q_PROPERTY(TColor BackGroundGradientStopColor READ BackGroundGradientStopColor WRITE SetBackGroundGradientStopColor)
    Q_PROPERTY(IkPlotComponentEnums::TIkPlotDataFileColumnSeparator DataFileColumnSeparator READ DataFileColumnSeparator WRITE SetDataFileColumnSeparator)
    Q_PROPERTY(IkPlotComponentEnums::TIkPlotDataFileFormat DataFileFormat READ DataFileFormat WRITE SetDataFileFormat)
    Q_PROPERTY(QString DefaultSaveImageDirectory READ DefaultSaveImageDirectory WRITE SetDefaultSaveImageDirectory)
    Q_PROPERTY(QString DefaultPropertyDirectory READ DefaultPropertyDirectory WRITE SetDefaultPropertyDirectory)
    Q_PROPERTY(QString DefaultDataDirectory READ DefaultDataDirectory WRITE SetDefaultDataDirectory)
    Q_PROPERTY(QString DefaultAnnotationDirectory READ DefaultAnnotationDirectory WRITE SetDefaultAnnotationDirectory)
    Q_PROPERTY(IkPlotComponentEnums::TIkPlotImageFormatStyle DefaultSaveImageFormat READ DefaultSaveImageFormat WRITE SetDefaultSaveImageFormat)
    Q_PROPERTY(bool DifferentialPropertySave READ DifferentialPropertySave WRITE SetDifferentialPropertySave)
    Q_PROPERTY(TColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_PROPERTY(IkEnums::TIkBevelStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool AutoFrameRate READ AutoFrameRate WRITE SetAutoFrameRate)
    Q_CLASSINFO("default:DataViewZHorz", "1")
    Q_CLASSINFO("default:DataViewZVert", "1")
    Q_CLASSINFO("default:XYAxesReverse", "False")
    Q_CLASSINFO("default:UserCanEditObjects", "True")
    Q_CLASSINFO("default:UserCanAddRemoveChannels", "False")
    Q_CLASSINFO("default:OuterMarginLeft", "5")
    Q_CLASSINFO("default:OuterMarginTop", "5")
    Q_CLASSINFO("default:OuterMarginRight", "5")
    Q_CLASSINFO("default:OuterMarginBottom", "5")
    Q_CLASSINFO("default:PrintOrientation", "poLandscape")
    Q_CLASSINFO("default:PrintMarginLeft", "1")
    Q_CLASSINFO("default:PrintMarginTop", "1")
    Q_CLASSINFO("default:PrintMarginRight", "1")
    Q_CLASSINFO("default:PrintMarginBottom", "1")
    Q_CLASSINFO("default:PrintShowDialog", "True")
    Q_CLASSINFO("default:PrintDocumentName", "Untitled")
    Q_CLASSINFO("default:HintsPause", "500")
    Q_CLASSINFO("default:HintsHidePause", "2500")
    Q_CLASSINFO("default:HintsShow", "True")
    Q_CLASSINFO("default:EditorFormStyle", "ipfsModal")
    Q_CLASSINFO("default:CopyToClipBoardFormat", "ipefMetaFile")
    Q_CLASSINFO("default:LogBufferSize", "0")
    Q_CLASSINFO("default:AnnotationDefaultBrushStlye", "bsSolid")
    Q_CLASSINFO("default:AnnotationDefaultBrushColor", "clWhite")
    Q_CLASSINFO("default:AnnotationDefaultPenStlye", "psSolid")
    Q_CLASSINFO("default:AnnotationDefaultPenColor", "clWhite")
    Q_CLASSINFO("default:AnnotationDefaultPenWidth", "1")
    Q_CLASSINFO("default:AnnotationDefaultReference", "iprtDataView")
    Q_CLASSINFO("default:AnnotationDefaultReferencePositionX", "ipriAuto")
    Q_CLASSINFO("default:AnnotationDefaultReferencePositionY", "ipriAuto")
    Q_CLASSINFO("default:AnnotationDefaultReferenceSizeX", "ipriAuto")
    Q_CLASSINFO("default:AnnotationDefaultReferenceSizeY", "ipriAuto")
    Q_CLASSINFO("default:ClipAnnotationsToAxes", "True")
    Q_CLASSINFO("default:BackGroundGradientEnabled", "False")
    Q_CLASSINFO("default:BackGroundGradientDirection", "ifdTopBottom")
    Q_CLASSINFO("default:BackGroundGradientStartColor", "clBlue")
    Q_CLASSINFO("default:BackGroundGradientStopColor", "clBlack")
    Q_CLASSINFO("default:DataFileColumnSeparator", "ipdfcsTab")
    Q_CLASSINFO("default:DataFileFormat", "ipdffText")
    Q_CLASSINFO("default:DefaultSaveImageFormat", "ipifBitmap")
    Q_CLASSINFO("default:DifferentialPropertySave", "False")
    Q_CLASSINFO("default:BackGroundColor", "0")
    Q_CLASSINFO("default:BorderStyle", "ibsLowered")
    Q_CLASSINFO("default:AutoFrameRate", "True")
    Q_CLASSINFO("default:Width", "500")
    Q_CLASSINFO("default:Height", "200")
public:
    explicit TIkPlotComponent(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkPlotComponent() override;
    void Loaded() override;

    TIkPlotMasterManager* Master() const { return master_.get(); }

    // ---- published properties
    int DataViewZHorz() const;
    void SetDataViewZHorz(int v);
    int DataViewZVert() const;
    void SetDataViewZVert(int v);
    bool XYAxesReverse() const;
    void SetXYAxesReverse(bool v) { master_->SetXYAxesReverse(v); }
    bool UserCanEditObjects() const { return master_->UserCanEditObjects(); }
    void SetUserCanEditObjects(bool v) { master_->SetUserCanEditObjects(v); }
#define IK_PLOT_STORE(Type, Name, field)         \
    Type Name() const { return field; }          \
    void Set##Name(Type v) { field = v; }
#define IK_PLOT_REPAINT(Type, Name, field) \
    Type Name() const { return field; }    \
    void Set##Name(Type v) {               \
        if (field == v) return;            \
        field = v;                         \
        InvalidateChange();                \
    }
    IK_PLOT_STORE(bool, UserCanAddRemoveChannels, userCanAddRemoveChannels_)
    IK_PLOT_REPAINT(int, OuterMarginLeft, outerMarginLeft_)
    IK_PLOT_REPAINT(int, OuterMarginTop, outerMarginTop_)
    IK_PLOT_REPAINT(int, OuterMarginRight, outerMarginRight_)
    IK_PLOT_REPAINT(int, OuterMarginBottom, outerMarginBottom_)
    IK_PLOT_STORE(TPrinterOrientation, PrintOrientation, printOrientation_)
    IK_PLOT_STORE(double, PrintMarginLeft, printMarginLeft_)
    IK_PLOT_STORE(double, PrintMarginTop, printMarginTop_)
    IK_PLOT_STORE(double, PrintMarginRight, printMarginRight_)
    IK_PLOT_STORE(double, PrintMarginBottom, printMarginBottom_)
    IK_PLOT_STORE(bool, PrintShowDialog, printShowDialog_)
    IK_PLOT_STORE(QString, PrintDocumentName, printDocumentName_)
    IK_PLOT_STORE(QString, PrinterName, printerName_)
    IK_PLOT_STORE(int, HintsPause, hintsPause_)
    IK_PLOT_STORE(int, HintsHidePause, hintsHidePause_)
    IK_PLOT_STORE(bool, HintsShow, hintsShow_)
    IK_PLOT_STORE(TIkPlotFormStyle, EditorFormStyle, editorFormStyle_)
    IK_PLOT_STORE(TIkPlotExportFormat, CopyToClipBoardFormat, copyToClipBoardFormat_)
    IK_PLOT_STORE(int, LogBufferSize, logBufferSize_)
    IK_PLOT_STORE(TBrushStyle, AnnotationDefaultBrushStlye, annotationDefaultBrushStyle_)
    IK_PLOT_STORE(TColor, AnnotationDefaultBrushColor, annotationDefaultBrushColor_)
    IK_PLOT_STORE(TPenStyle, AnnotationDefaultPenStlye, annotationDefaultPenStyle_)
    IK_PLOT_STORE(TColor, AnnotationDefaultPenColor, annotationDefaultPenColor_)
    IK_PLOT_STORE(int, AnnotationDefaultPenWidth, annotationDefaultPenWidth_)
    IK_PLOT_STORE(TIkPlotReferenceType, AnnotationDefaultReference, annotationDefaultReference_)
    IK_PLOT_STORE(TIkPlotReferenceIndividual, AnnotationDefaultReferencePositionX, annotationDefaultRefPosX_)
    IK_PLOT_STORE(TIkPlotReferenceIndividual, AnnotationDefaultReferencePositionY, annotationDefaultRefPosY_)
    IK_PLOT_STORE(TIkPlotReferenceIndividual, AnnotationDefaultReferenceSizeX, annotationDefaultRefSizeX_)
    IK_PLOT_STORE(TIkPlotReferenceIndividual, AnnotationDefaultReferenceSizeY, annotationDefaultRefSizeY_)
    IK_PLOT_REPAINT(bool, ClipAnnotationsToAxes, clipAnnotationsToAxes_)
    IK_PLOT_REPAINT(bool, BackGroundGradientEnabled, gradientEnabled_)
    IK_PLOT_REPAINT(TIkFillDirection, BackGroundGradientDirection, gradientDirection_)
    IK_PLOT_REPAINT(TColor, BackGroundGradientStartColor, gradientStartColor_)
    IK_PLOT_REPAINT(TColor, BackGroundGradientStopColor, gradientStopColor_)
    IK_PLOT_STORE(QString, DefaultSaveImageDirectory, defaultSaveImageDirectory_)
    IK_PLOT_STORE(QString, DefaultPropertyDirectory, defaultPropertyDirectory_)
    IK_PLOT_STORE(QString, DefaultDataDirectory, defaultDataDirectory_)
    IK_PLOT_STORE(QString, DefaultAnnotationDirectory, defaultAnnotationDirectory_)
    IK_PLOT_STORE(TIkPlotImageFormatStyle, DefaultSaveImageFormat, defaultSaveImageFormat_)
    IK_PLOT_STORE(bool, DifferentialPropertySave, differentialPropertySave_)
#undef IK_PLOT_STORE
#undef IK_PLOT_REPAINT
    TFont* HintsFont() const { return hintsFont_.get(); }
    TFont* AnnotationDefaultFont() const { return annotationDefaultFont_.get(); }
    // Forwarded to label 0 (the title); without a label: False, "", the control's font, 0.
    bool TitleVisible() const;
    void SetTitleVisible(bool v);
    QString TitleText() const;
    void SetTitleText(const QString& v);
    TFont* TitleFont() const;
    double TitleMargin() const;
    void SetTitleMargin(double v);
    QString LogFileName() const { return logFileName_; }
    // Throws EIkError "Log File Name can not be changed while logging is active." on a change
    // while logging runs.
    void SetLogFileName(const QString& v);
    bool LoggingActive() const { return loggingActive_; }
    TIkPlotDataFileColumnSeparator DataFileColumnSeparator() const { return dataFileColumnSeparator_; }
    void SetDataFileColumnSeparator(TIkPlotDataFileColumnSeparator v);
    TIkPlotDataFileFormat DataFileFormat() const { return dataFileFormat_; }
    void SetDataFileFormat(TIkPlotDataFileFormat v);
    bool PaintingActive() const { return paintingActive_; }
    // While a paint runs, the legends' shared row measures of its current phase; null otherwise.
    TIkPlotLegendMeasures* LegendMeasures() const { return legendMeasures_.get(); }

    // ---- objects
    int AddChannel() { return master_->AddChannel(); }
    int AddDataView() { return master_->AddDataView(); }
    int AddDataCursor() { return master_->AddDataCursor(); }
    int AddXAxis() { return master_->AddXAxis(); }
    int AddYAxis() { return master_->AddYAxis(); }
    int AddLegend() { return master_->AddLegend(); }
    int AddTable() { return master_->AddTable(); }
    int AddToolBar() { return master_->AddToolBar(); }
    int AddLimit() { return master_->AddLimit(); }
    int AddLabel() { return master_->AddLabel(); }
    int AddAnnotation();
    int AddTranslation(const QString& original, const QString& replacement);

    void DeleteChannel(int index) { DeleteFrom(master_->ChannelManager(), index); }
    void DeleteDataView(int index) { DeleteFrom(master_->DataViewManager(), index); }
    void DeleteDataCursor(int index) { DeleteFrom(master_->DataCursorManager(), index); }
    void DeleteLegend(int index) { DeleteFrom(master_->LegendManager(), index); }
    void DeleteTable(int index) { DeleteFrom(master_->TableManager(), index); }
    void DeleteToolBar(int index) { DeleteFrom(master_->ToolBarManager(), index); }
    void DeleteXAxis(int index) { DeleteFrom(master_->XAxisManager(), index); }
    void DeleteYAxis(int index) { DeleteFrom(master_->YAxisManager(), index); }
    void DeleteLimit(int index) { DeleteFrom(master_->LimitManager(), index); }
    void DeleteAnnotation(int index) { DeleteFrom(master_->AnnotationManager(), index); }
    // Throws EIkError "Label Index 0 can not be Deleted (Resevered for Title)" for index 0.
    void DeleteLabel(int index);
    void DeleteTranslation(int index);

    void RemoveAllChannels() { ClearKind(master_->ChannelManager()); }
    void RemoveAllDataViews() { ClearKind(master_->DataViewManager()); }
    void RemoveAllLegends() { ClearKind(master_->LegendManager()); }
    void RemoveAllTables() { ClearKind(master_->TableManager()); }
    void RemoveAllToolBars() { ClearKind(master_->ToolBarManager()); }
    void RemoveAllXAxes() { ClearKind(master_->XAxisManager()); }
    void RemoveAllYAxes() { ClearKind(master_->YAxisManager()); }
    void RemoveAllDataCursors() { ClearKind(master_->DataCursorManager()); }
    void RemoveAllLimits() { ClearKind(master_->LimitManager()); }
    void RemoveAllAnnotations() { ClearKind(master_->AnnotationManager()); }
    void RemoveAllTranslations();
    // Keeps label 0 (the title).
    void RemoveAllLabels();

    int ChannelCount() const { return master_->ChannelManager()->Count(); }
    int DataViewCount() const { return master_->DataViewManager()->Count(); }
    int DataCursorCount() const { return master_->DataCursorManager()->Count(); }
    int LegendCount() const { return master_->LegendManager()->Count(); }
    int TableCount() const { return master_->TableManager()->Count(); }
    int ToolBarCount() const { return master_->ToolBarManager()->Count(); }
    int XAxisCount() const { return master_->XAxisManager()->Count(); }
    int YAxisCount() const { return master_->YAxisManager()->Count(); }
    int LimitCount() const { return master_->LimitManager()->Count(); }
    int LabelCount() const { return master_->LabelManager()->Count(); }
    int AnnotationCount() const { return master_->AnnotationManager()->Count(); }
    int TranslationCount() const { return master_->TranslationManager()->Count(); }

    // Indexed access; an index out of range throws std::out_of_range.
    TIkPlotToolBar* GetToolBar(int i) const { return master_->ToolBarManager()->GetItem(i); }
    TIkPlotLegend* GetLegend(int i) const { return master_->LegendManager()->GetItem(i); }
    TIkPlotTable* GetTable(int i) const { return master_->TableManager()->GetItem(i); }
    TIkPlotDataView* GetDataView(int i) const { return master_->DataViewManager()->GetItem(i); }
    TIkPlotDataCursor* GetDataCursor(int i) const { return master_->DataCursorManager()->GetItem(i); }
    TIkPlotXAxis* GetXAxis(int i) const { return master_->XAxisManager()->GetItem(i); }
    TIkPlotYAxis* GetYAxis(int i) const { return master_->YAxisManager()->GetItem(i); }
    TIkPlotChannelCustom* GetChannelCustom(int i) const { return master_->ChannelManager()->GetItem(i); }
    TIkPlotLimit* GetLimit(int i) const { return master_->LimitManager()->GetItem(i); }
    TIkPlotLabel* GetLabel(int i) const { return master_->LabelManager()->GetItem(i); }
    TIkPlotAnnotation* GetAnnotation(int i) const { return master_->AnnotationManager()->GetItem(i); }

    // By name (ignoring case): the object, or nullptr; the index, or -1.
    TIkPlotChannelCustom* GetChannelByName(const QString& v) const;
    TIkPlotXAxis* GetXAxisByName(const QString& v) const;
    TIkPlotYAxis* GetYAxisByName(const QString& v) const;
    TIkPlotDataView* GetDataViewByName(const QString& v) const;
    TIkPlotDataCursor* GetDataCursorByName(const QString& v) const;
    TIkPlotLegend* GetLegendByName(const QString& v) const;
    TIkPlotTable* GetTableByName(const QString& v) const;
    TIkPlotToolBar* GetToolBarByName(const QString& v) const;
    TIkPlotLimit* GetLimitByName(const QString& v) const;
    TIkPlotLabel* GetLabelByName(const QString& v) const;
    TIkPlotAnnotation* GetAnnotationByName(const QString& v) const;
    int GetChannelIndexByName(const QString& v) const { return master_->ChannelManager()->GetIndexByName(v); }
    int GetXAxisIndexByName(const QString& v) const { return master_->XAxisManager()->GetIndexByName(v); }
    int GetYAxisIndexByName(const QString& v) const { return master_->YAxisManager()->GetIndexByName(v); }
    int GetDataViewIndexByName(const QString& v) const { return master_->DataViewManager()->GetIndexByName(v); }
    int GetDataCursorIndexByName(const QString& v) const { return master_->DataCursorManager()->GetIndexByName(v); }
    int GetLegendIndexByName(const QString& v) const { return master_->LegendManager()->GetIndexByName(v); }
    int GetTableIndexByName(const QString& v) const { return master_->TableManager()->GetIndexByName(v); }
    int GetToolBarIndexByName(const QString& v) const { return master_->ToolBarManager()->GetIndexByName(v); }
    int GetLimitIndexByName(const QString& v) const { return master_->LimitManager()->GetIndexByName(v); }
    int GetLabelIndexByName(const QString& v) const { return master_->LabelManager()->GetIndexByName(v); }
    int GetAnnotationIndexByName(const QString& v) const { return master_->AnnotationManager()->GetIndexByName(v); }

    QString GetTranslationOriginalString(int index) const;
    QString GetTranslationReplacementString(int index) const;
    void LoadTranslationsFromFile(const QString& fileName) { master_->TranslationManager()->LoadFromFile(fileName); }
    void SaveTranslationsToFile(const QString& fileName) const { master_->TranslationManager()->SaveToFile(fileName); }

    void DisableLayoutManager() { master_->LayoutManager()->SetEnabled(false); }
    void EnableLayoutManager() { master_->LayoutManager()->SetEnabled(true); }
    void RefreshLayoutManager();
    // Paints once into a scratch image so that the layout and every object's rectangles are
    // current.
    void ReCalcLayout();
    void CalcLayout(TCanvas* canvas);

    // ---- data, log, properties and annotation files, bulk data (IkPlotComponentFiles.cpp)
    // The data file of all channels in DataFileFormat: text (a header, then per row an X and a Y
    // field per channel, "Null"/"Empty" for such points) or compact interval (singles). Throws
    // EIkError "Error Saving Data - ...".
    void SaveDataToFile(const QString& fileName);
    // Adds the file's points to the existing channels (text with either header form, or compact
    // interval, told by the first line). Throws EIkError "Error Loading Data - ..."; the points
    // added before an error stay.
    void LoadDataFromFile(const QString& fileName);
    QString LastDataFileName() const { return lastDataFileName_; }
    void SetLastDataFileName(const QString& v) { lastDataFileName_ = v; }
    QString LastPropertiesFileName() const { return lastPropertiesFileName_; }
    void SetLastPropertiesFileName(const QString& v) { lastPropertiesFileName_ = v; }
    // Logging of the rows AddDataArray adds. Throw "Log File Name not Defined", "Logging Already
    // Active"; with append the file must exist and its rows are kept.
    void LogActivate(bool append);
    // Throws "Logging not Active"; flushes what is pending.
    void LogDeactivate();
    // Appends the pending rows. Rows or points that no longer exist (a ring smaller than the
    // buffer, a channel behind channel 0) are left out: the rest is written, the count reset and
    // "Index out of Bounds" raised once.
    void FlushLog();
    int LogBufferCount() const { return logBufferCount_; }
    // "File Type = Plot Config", the object counts, every object's section, the plot's own lines.
    // Throws "Error Saving Properties - ...".
    void SavePropertiesToFile(const QString& fileName) override;
    // Replaces the objects by the file's (tool bars and the title label stay and take their
    // lines). The type and the counts are checked before anything changes. Throws "Error Loading
    // Properties - ...".
    TIkPropertyReadResult LoadPropertiesFromFile(const QString& fileName) override;
    // "AnnotationCount = n", then every annotation in full. Throws "Error Saving Annotations - ...".
    void SaveAnnotationsToFile(const QString& fileName);
    // Replaces the annotations by the file's; a file without a valid count changes nothing.
    // Throws "Error Loading Annotations - ...".
    void LoadAnnotationsFromFile(const QString& fileName);
    // One row for every channel at xValue: a list of numbers (element c to channel c; values
    // strictly between 1e-301 and 1e-300 add a null point, between 1e-302 and 1e-301 an empty
    // one), or a list of per-channel lists (channel c takes its list's values as rows, each at its
    // last X + xValue, 0 for the first). Throws "Data Array must be 1 or 2 Dimensions".
    void AddDataArray(double xValue, const QVariant& data);
    void AddDataArray(double xValue, const TIkVariantArray& data);
    // Appends the source's points startIndex..stopIndex (null and empty flags kept) to the
    // destination. Throws "Start Index Must be 0 or Greater", "StopIndex Must Out Of Range".
    void TransferChannelData(int sourceChannelIndex, int destinationChannelIndex, int startIndex, int stopIndex);
    // Ends logging (with its flush), then clears every channel.
    void ClearAllData();
    // Events after a data file was saved or loaded and around a properties file load.
    TNotifyEvent OnAfterSaveData, OnAfterLoadData, OnBeforeLoadProperties, OnAfterLoadProperties,
        OnAfterSaveProperties;
    // The most objects of one kind a properties file may ask for, and annotations in a file.
    static constexpr int MaxFileObjectCount = 1000;

private:
    // A plot without objects but those a properties load keeps (tool bar 0, the title label),
    // of this plot's channel class and logging state: loads are tried on it first.
    std::unique_ptr<TIkPlotComponent> NewScratchPlot() const;
    // The properties file's objects in place of this plot's, then its own lines.
    TIkPropertyReadResult ApplyPropertiesFile(QStringList lines, const std::vector<int>& counts,
                                              const std::optional<int>& zHorz, const std::optional<int>& zVert);
    // The annotations file's annotations in place of this plot's.
    void ApplyAnnotationsFile(QStringList lines, int count);
    int logBufferCount_ = 0;
    int logRowsWritten_ = 0;  // rows in the log file, counted up to 2 (compact rows 0 and 1 hold X)
    QString lastDataFileName_, lastPropertiesFileName_;

public:

    // Throw EIkError "ImageList Index must be 0-2" and the size message. A list keeps its
    // pictures with the transparent colour's pixels made transparent (clNone: none).
    void ImageListClear(int index);
    void ImageListAdd(int index, QImage& bitmap, TColor transparentColor);
    int ImageListCount(int index) const;
    TSize ImageListSize(int index) const;
    // One picture of a list; a null image for a list or index out of range.
    QImage ImageListImage(int index, int imageIndex) const;

    // Rectangles of Cartesian axes in the current paint.
    void AddCollisionRect(const TRect& rect) override;
    bool CheckCollisionRect(const TRect& rect) override;
    TIkPlotDataView* PlotFirstDataView() const override { return DataViewCount() > 0 ? GetDataView(0) : nullptr; }

    // Tracking of every X axis and then every Y axis on or off (zooming and dragging switch it off).
    void EnableAllTracking();
    void DisableAllTracking() override;
    // The local date and time now as a day number.
    double GetNow() const;
    // ---- printing, preview, clipboard, snapshot and picture saving
    // Prints the plot on the installed print target (PrintTarget()), one page per X span from
    // X axis 0's Min up to PrintXStop (both taken from the axis first; OnBeforePrint may move
    // PrintXStop). Errors are raised as EIkError "Error Printing : " + message.
    void PrintChart();
    // Opens the installed preview host's window (nothing without a host).
    void PreviewChart();
    // Height from Width and the paper's aspect ratio (the paper of the last print, or the print
    // target's when nothing was printed yet).
    void PrintSizeToFillPage();
    // X axis 0's span so that one printed millimetre holds the given minutes.
    void PrintAdjustXSpanToMinutesPerMillimeter(double minutesPerMillimeter);
    // Copies the plot without its tool bars in CopyToClipBoardFormat through ClipboardService().
    // Throws EIkError "The plot must have a tool bar" without one.
    void CopyToClipBoard();
    // Asks for a file (the save-picker host, else the file dialog service) and saves the picture
    // in the format of its extension (letter case ignored; none: the chosen filter's). An unknown
    // extension throws EIkError.
    void Save();
    // The plot painted at its size into the component's snapshot picture (owned by the plot).
    // Painted again only when the plot changed since (ChangeCount), its size, its tool bars'
    // visibility, its translations or the screen's resolution differ, or the picture was
    // altered; else the picture of the last call is returned as it is.
    TMetafile* GetSnapShotPicture();
    // Shows or hides a tool bar of this plot for a snapshot, and back after it, without counting
    // a change of the plot: the snapshot keeps the tool bars' visibility in its own key, so a
    // picture taken with the bar hidden is taken again only when something else changed.
    void SetToolBarVisibleForSnapShot(TIkPlotToolBar* bar, bool visible);
    // The filter the save picker is given.
    static QString SaveImageFilter();
    // The paper found by the last print.
    double PrinterPaperWidthInches() const { return paperWidthInches_; }
    double PrinterPaperHeightInches() const { return paperHeightInches_; }
    double PrinterPaperWidthCentimeters() const { return paperWidthInches_ * 2.54; }
    double PrinterPaperHeightCentimeters() const { return paperHeightInches_ * 2.54; }
    int PrinterPaperWidthPixels() const { return paperWidthPixels_; }
    int PrinterPaperHeightPixels() const { return paperHeightPixels_; }
    double PrintXStart() const { return printXStart_; }
    void SetPrintXStart(double v) { printXStart_ = v; }
    double PrintXStop() const { return printXStop_; }
    void SetPrintXStop(double v) { printXStop_ = v; }
    // OnBeforePrintPage: the page number (from 1) and whether it is the last page.
    TNotifyEvent OnBeforePrint, OnAfterPrint;
    TEvent<int, bool> OnBeforePrintPage;

private:
    void PaintToMetafile(TMetafile& metafile, const QString& description);
    void StorePrinterPaperSize();
    void PrintPages();
    std::unique_ptr<TMetafile> metaFile_, snapShotPicture_;
    // What the snapshot picture shows: valid while every part is the same again.
    struct SnapShotKey {
        quint64 changes = 0;
        int width = 0, height = 0, dpiX = 0, dpiY = 0;
        std::vector<bool> toolBars;
        // Translations are looked up while painting and tell nobody when edited.
        TIkPlotTranslationManager::TTranslationPairs translations;
        quint64 recording = 0;  // the recording handed out: another one when the picture was altered
        bool operator==(const SnapShotKey& o) const = default;
    };
    SnapShotKey CurrentSnapShotKey() const;
    std::optional<SnapShotKey> snapShotKey_;
    double paperWidthInches_ = 0, paperHeightInches_ = 0;
    int paperWidthPixels_ = 0, paperHeightPixels_ = 0;
    double printXStart_ = 0, printXStop_ = 0;

public:

    // ---- object notifications (from the master)
    virtual void DoObjectInserted(QObject* object);
    virtual void DoObjectRemoved(QObject* object);
    virtual void DoObjectChanged(QObject* sender);

    // ---- the window definition's streamed lists
    // Before the first streamed list of a read: the layout manager is disabled and an update
    // bracket opened, both closed again by Loaded. Writing does neither.
    void BeginStreamRead();
    // Writes the manager collections ("ToolBarManager = < item ... end>", ...).
    QStringList WriteDefinedProperties(const QString& indent) const override;
    // The property names of the object kinds' collections, in the order they are written.
    static const QStringList& StreamedManagerNames();
    // Replaces the objects of one kind by the items of a collection (the kind's property name).
    void ReadManagerCollection(const QString& name, const KdfValue& value);
    void ReadTranslationCollection(const KdfValue& value);
    // The "ImageList0".."ImageList2" blocks: the list's image size, then each image as PNG.
    // Reading replaces the list; malformed data throws EIkError "Failed to read ImageList data
    // from stream" and leaves the list empty.
    QByteArray WriteImageList(int index) const;
    void ReadImageList(int index, const QByteArray& data);

    // ---- input (public for the tests that drive the plot object by object)
    TIkPlotObject* GetObjectAtMouse(const TIkPlotMouseData& data);
    TIkHintData& HintData() { return hintData_; }
    bool HintShowing() const { return hintShowing_; }
    TIkPlotObject* MouseDownObject() const { return mouseDownObject_; }
    TIkPlotObject* LastMouseOverObject() const { return lastMouseOverObject_; }
    TIkPlotObject* LastHintObject() const { return lastHintObject_; }
    TRect LastHintShowRect() const { return lastHintShowRect_; }
    bool SelectingActive() const { return selectingActive_; }
    bool DblClickActive() const { return dblClickActive_; }
    void HintTimerFired();
    void HideHint();
    // Another window took the mouse, the plot was hidden or its window deactivated: the hint
    // goes, a press in progress is released, and the last mouse-over object is left.
    void CaptureLost();
    // The captions of the last popup menu opened (tests read it); the menu itself.
    const TIkPopupMenu& PopupMenu() const { return popupMenu_; }
    QStringList LastPopupCaptions() const { return lastPopupCaptions_; }
    int PopupCount() const { return popupCount_; }
    // Tests replace the real menu by a recorder: the menu opens as a QMenu unless this is set.
    std::function<void(TIkPopupMenu&, int, int)> PopupOverride;
    bool GetSelectActive() const;
    void SetSelectActive(bool value);
    void SetCustomizeLabelText(const QString& value) { tempCustomLabel_ = value; }

    // ---- what objects call (IIkPlotHost)
    void DoObjectMouseDown(TIkPlotObject*, TMouseButton, TShiftState, int, int) override;
    void DoObjectMouseMove(TIkPlotObject*, TShiftState, int, int) override;
    void DoObjectMouseUp(TIkPlotObject*, TMouseButton, TShiftState, int, int) override;
    void DoObjectMouseWheel(TIkPlotObject*, int, TShiftState, int, int) override;
    void DoObjectGotFocus(TIkPlotObject*) override;
    void DoObjectLostFocus(TIkPlotObject*) override;
    void DoPopupMenu(TIkPlotObject*, bool& cancel, int, int) override;
    void PopupMenuAt(TIkPopupMenu&, int, int) override;
    TPoint ClientToScreen(TPoint p) const override;
    QString TranslateText(const QString& text) const override;
    void DoAxisCustomizeLabel(TIkPlotObject*, double) override;
    void DoAxisMinChange(TIkPlotObject*, double, double) override;
    void DoAxisSpanChange(TIkPlotObject*, double, double) override;
    void DoAxisMinSpanChange(TIkPlotObject*, double, double, double, double) override;
    std::vector<TIkPlotAxis*> PlotXAxes() const override;
    std::vector<TIkPlotAxis*> PlotYAxes() const override;
    unsigned ObjectNamesVersion() const override;
    bool ToolBarSelectActive() const override { return GetSelectActive(); }
    bool ToolBarZoomBoxActive() const override;
    void DoClick(TIkPlotObject*) override;
    TCursor DoGetMouseCursor(TIkPlotObject*, TCursor cursor) override;
    void DoBeforeZoomBox(TIkPlotObject*, const TRect&, bool& cancel) override;
    void DoClickDataPoint(TIkPlotObject* channel, int dataIndex);
    void DoDataPointMoved(TIkPlotObject* channel, int dataIndex, double oldX, double oldY, double newX, double newY);
    void DoDataCursorChange(TIkPlotObject* cursor);
    void DoCustomizeLabel(TIkPlotObject* axis, QString& text, double value);
    void DoDataPointMouseDown(TIkPlotObject* channel, int dataIndex, const TIkPlotMouseData& data);
    void DoDataPointMouseMove(TIkPlotObject* channel, int dataIndex, const TIkPlotMouseData& data);
    void DoDataPointMouseUp(TIkPlotObject* channel, int dataIndex, const TIkPlotMouseData& data);
    void DoDataPointCustomizeHint(TIkPlotObject* channel, int dataIndex, QString& hintText);
    void DoAxisMinSpanChangeFinished(TIkPlotObject* axis, double oldMin, double oldSpan, double newMin, double newSpan);
    void DoXAxisCustomizeHint(TIkPlotObject* axis, QString& hintText);
    void DoYAxisCustomizeHint(TIkPlotObject* axis, QString& hintText);
    void DoDataCursorCustomizeHint(TIkPlotObject* cursor, QString& hintText);
    void DoToolBarCustomizeHint(TIkPlotObject* toolBar, QString& hintText);
    void DoToolBarButtonClick(TIkPlotObject* toolBar, int buttonType);
    void DoBeforeToolBarButtonClick(TIkPlotObject* toolBar, int buttonType, bool& cancel);
    void DoLimitLine1PositionChange(TIkPlotObject* limit, double oldValue, double newValue);
    void DoLimitLine2PositionChange(TIkPlotObject* limit, double oldValue, double newValue);
    void DoAnnotationCoordinatesChange(TIkPlotObject* annotation);
    void DoAnnotationMoveUser(TIkPlotObject* annotation);
    void DoAnnotationResizeUser(TIkPlotObject* annotation);
    void DoAnnotationCoordinatesChangeFinished(TIkPlotObject* annotation);
    void DoBeforeDataCursorUpdate(TIkPlotObject* cursor);
    // An axis that takes the input for its kind hands it on to every other axis of its class
    // (X to X, Y to Y); relayed input is not relayed again.
    void RelayMouseLeft(TIkPlotAxis* axis, const TIkPlotMouseData& data);
    void RelayMouseMove(TIkPlotAxis* axis, const TIkPlotMouseData& data);
    void RelayMouseUp(TIkPlotAxis* axis, const TIkPlotMouseData& data);
    void RelayMouseWheel(TIkPlotAxis* axis, int wheelDelta, TShiftState shift, int x, int y);
    void RelayKeyDown(TIkPlotAxis* axis, int& key, TShiftState shift);

    // The object's kind and its index in the kind's manager (-1 when not listed).
    TIkPlotKind KindOf(const TIkPlotObject* object) const;
    int KindIndex(const TIkPlotObject* object) const;
    TIkPlotKindEvents& Events(TIkPlotKind kind) { return kindEvents_[size_t(kind)]; }

    // ---- events
    TIkPlotKindEvents& ChannelEvents() { return Events(TIkPlotKind::Channel); }
    TIkPlotKindEvents& XAxisEvents() { return Events(TIkPlotKind::XAxis); }
    TIkPlotKindEvents& YAxisEvents() { return Events(TIkPlotKind::YAxis); }
    TIkPlotKindEvents& DataCursorEvents() { return Events(TIkPlotKind::DataCursor); }
    TIkPlotKindEvents& DataViewEvents() { return Events(TIkPlotKind::DataView); }
    TIkPlotKindEvents& LegendEvents() { return Events(TIkPlotKind::Legend); }
    TIkPlotKindEvents& LimitEvents() { return Events(TIkPlotKind::Limit); }
    TIkPlotKindEvents& AnnotationEvents() { return Events(TIkPlotKind::Annotation); }
    TIkPlotKindEvents& TableEvents() { return Events(TIkPlotKind::Table); }
    TIkPlotClickDataPointEvent OnClickDataPoint, OnDblClickDataPoint;
    TIkPlotDataPointMovedEvent OnDataPointMoved;
    TIkPlotObjectEvent OnDataCursorChange;
    TIkPlotObjectDoubleValueChangeEvent OnXAxisMinChange, OnXAxisSpanChange, OnYAxisMinChange, OnYAxisSpanChange;
    TIkPlotAxesMinSpanChangeEvent OnXAxisMinSpanChange, OnYAxisMinSpanChange;
    TIkPlotAxesCustomizeLabelEvent OnXAxisCustomizeLabel, OnYAxisCustomizeLabel;
    TEvent<bool&> OnBeforeZoomBox;
    TIkPlotDataPointMouseEvent OnMouseDownDataPoint, OnMouseUpDataPoint;
    TIkPlotDataPointMouseMoveEvent OnMouseMoveDataPoint;
    TIkPlotDataPointCustomizeTextEvent OnDataPointCustomizeHint;
    TIkPlotAxesMinSpanChangeEvent OnXAxisMinSpanChangeFinished, OnYAxisMinSpanChangeFinished;
    TIkPlotObjectCustomizeTextEvent OnXAxisCustomizeHint, OnYAxisCustomizeHint, OnDataCursorCustomizeHint,
        OnToolBarCustomizeHint;
    TEvent<int, int> OnToolBarButtonClick;
    TEvent<int, int, bool&> OnBeforeToolBarButtonClick;
    TIkPlotObjectDoubleValueChangeEvent OnLimitLine1PositionChange, OnLimitLine2PositionChange;
    TIkPlotObjectEvent OnAnnotationCoordinatesChange, OnAnnotationMoveUser, OnAnnotationResizeUser,
        OnAnnotationCoordinatesChangeFinished, OnBeforeDataCursorUpdate;
    TNotifyEvent OnAfterPaint;
    // The run-time editor: opened (sender: the master manager), about to be destroyed (sender:
    // the editor window).
    TNotifyEvent OnAfterOpenEditor, OnAfterCloseEditor;

protected:
    void ikPaintTo(TCanvas* canvas) override;
    void ikMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikMouseMove(TShiftState shift, int x, int y) override;
    void ikMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikDoubleClick() override;
    bool ikMouseWheel(int wheelDelta, TShiftState shift, TPoint mousePos) override;
    void ikKeyDown(int& key, TShiftState shift) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void DeleteFrom(TIkPlotObjectManagerCustom* manager, int index);
    void ClearKind(TIkPlotObjectManagerCustom* manager);
    void FillMouseData(TIkPlotMouseData& d, int x, int y, TMouseButton button, TShiftState shift) const;
    void SetShiftStateAll(TShiftState shift);
    void ApplyHintRules(TIkPlotObject* object, int x, int y);
    void DrawHint(TCanvas* canvas);
    TIkPlotObjectManagerCustom* ManagerOf(TIkPlotKind kind) const;
    template <class Fn>
    void Relay(TIkPlotAxis* axis, Fn fn);
    // The visible items as actions of qmenu; an item with sub-items becomes a submenu.
    void AddPopupMenuItems(QMenu* qmenu, const std::vector<TIkMenuItem>& items);

    std::unique_ptr<TIkPlotMasterManager> master_;
    TIkHintData hintData_;
    int lastHintX_ = 0, lastHintY_ = 0;
    TRect lastHintShowRect_;
    TIkPlotObject* lastHintObject_ = nullptr;
    bool hintShowing_ = false;
    std::unique_ptr<TFont> hintsFont_;
    std::vector<TRect> collisionRects_;
    TShiftState shiftState_;
    TIkPopupMenu popupMenu_;
    QStringList lastPopupCaptions_;
    int popupCount_ = 0;
    std::vector<QImage> imageLists_[3];
    TSize imageListSizes_[3] = {TSize{24, 24}, TSize{24, 24}, TSize{24, 24}};
    bool masterAxisBlock_ = false;
    bool userCanAddRemoveChannels_ = false;
    bool printShowDialog_ = true;
    TPrinterOrientation printOrientation_ = poLandscape;
    double printMarginTop_ = 1, printMarginLeft_ = 1, printMarginRight_ = 1, printMarginBottom_ = 1;
    QString printDocumentName_ = QStringLiteral("Untitled"), printerName_;
    bool mouseDown_ = false;
    TIkPlotObject *mouseDownObject_ = nullptr, *lastMouseOverObject_ = nullptr, *lastMouseClickObject_ = nullptr;
    TMouseButton lastMouseClickButton_ = mbLeft;
    TShiftState lastMouseClickShift_;
    int lastMouseClickX_ = 0, lastMouseClickY_ = 0, lastMouseClickScreenX_ = 0, lastMouseClickScreenY_ = 0;
    int outerMarginTop_ = 5, outerMarginLeft_ = 5, outerMarginRight_ = 5, outerMarginBottom_ = 5;
    bool selectingActive_ = false;
    bool justReleasedCapture_ = false;
    TIkPlotFormStyle editorFormStyle_ = ipfsModal;
    TIkPlotExportFormat copyToClipBoardFormat_ = ipefMetaFile;
    bool clipAnnotationsToAxes_ = true, hintsShow_ = true;
    int hintsPause_ = 500, hintsHidePause_ = 2500;
    bool loggingActive_ = false;
    int logBufferSize_ = 0;
    QString logFileName_;
    int annotationDefaultPenWidth_ = 1;
    TBrushStyle annotationDefaultBrushStyle_ = bsSolid;
    TColor annotationDefaultBrushColor_ = clWhite, annotationDefaultPenColor_ = clWhite;
    std::unique_ptr<TFont> annotationDefaultFont_;
    TPenStyle annotationDefaultPenStyle_ = psSolid;
    TIkPlotReferenceType annotationDefaultReference_ = iprtDataView;
    TIkPlotReferenceIndividual annotationDefaultRefPosX_ = ipriAuto, annotationDefaultRefPosY_ = ipriAuto;
    TIkPlotReferenceIndividual annotationDefaultRefSizeX_ = ipriAuto, annotationDefaultRefSizeY_ = ipriAuto;
    TIkPlotKindEvents kindEvents_[size_t(TIkPlotKind::None) + 1];
    bool gradientEnabled_ = false;
    TColor gradientStartColor_ = TColorOf(0xFF0000), gradientStopColor_ = TColorOf(0x000000);
    TIkFillDirection gradientDirection_ = ifdTopBottom;
    bool paintingActive_ = false;
    std::unique_ptr<TIkPlotLegendMeasures> legendMeasures_;
    bool dblClickActive_ = false;
    TIkPlotDataFileColumnSeparator dataFileColumnSeparator_ = ipdfcsTab;
    TIkPlotDataFileFormat dataFileFormat_ = ipdffText;
    QString defaultSaveImageDirectory_, defaultPropertyDirectory_, defaultDataDirectory_, defaultAnnotationDirectory_;
    TIkPlotImageFormatStyle defaultSaveImageFormat_ = ipifBitmap;
    bool differentialPropertySave_ = false;
    QString tempCustomLabel_;
    bool streamReadActive_ = false;
};

// Registers the plot classes and the readers of their streamed lists.
void RegisterPlotClasses();
