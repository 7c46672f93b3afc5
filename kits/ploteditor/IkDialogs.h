// Small components that run the system's colour, font, open-file and save-file choosers for the
// editor controls. Each is made for one dialog, filled, run with Execute and freed. The choosers
// themselves are the platform's services (replaceable by scripted fakes in tests).
#pragma once

#include "platform/gui/Classes.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsObjects.h"

#include <QStringList>
#include <memory>

class QWidget;

// The file patterns of a filter in the framework's notation ("Data (*.dat)|*.dat|All|*.*"):
// the parts between "|" that start with "*", in order.
QStringList IkFilterPatterns(const QString& filter);
// The save dialog's extension rule: the extension of pattern number filterIndex (from 1) is
// appended to fileName unless fileName already ends in it (compared without regard to case), the
// pattern's extension is ".*", or there is no such pattern. returnExt receives that extension
// (with its dot; empty when there is none).
QString IkApplySaveExtension(const QString& fileName, const QString& filter, int filterIndex, QString* returnExt = nullptr);
// A start name that ends in a folder separator gets "Untitled" after it.
QString IkStartFileName(const QString& fileName);

class TIkColorDialog : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
public:
    explicit TIkColorDialog(IComponent* owner = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor c) {
        if (c != color_) color_ = c;
    }
    // True when the user confirmed; Color is then the chosen RGB value. Throws EIkError "Invalid
    // class typecast" when the owner is not a window control.
    bool Execute();

private:
    TColor color_ = clBlack;
};

class TIkFontDialog : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
public:
    explicit TIkFontDialog(IComponent* owner = nullptr);
    ~TIkFontDialog() override;
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* f) { font_->Assign(f); }
    // True when the user confirmed; Font then holds the chosen face, size, style and colour.
    // Throws EIkError "Invalid class typecast" when the owner is not a window control.
    bool Execute();

private:
    std::unique_ptr<TFont> font_;
};

class TIkOpenDialog : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString DefaultDir READ DefaultDir WRITE SetDefaultDir)
    Q_PROPERTY(bool FileMustExist READ FileMustExist WRITE SetFileMustExist)
public:
    explicit TIkOpenDialog(IComponent* owner = nullptr);
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& v) { filter_ = v; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& v) { defaultExt_ = v; }
    const QString& DefaultDir() const { return defaultDir_; }
    void SetDefaultDir(const QString& v) { defaultDir_ = v; }
    bool FileMustExist() const { return fileMustExist_; }
    void SetFileMustExist(bool v) { fileMustExist_ = v; }
    bool AllowMultiSelect() const { return allowMultiSelect_; }
    void SetAllowMultiSelect(bool v) { allowMultiSelect_ = v; }
    const QStringList& Files() const { return files_; }
    // False at once (nothing shown) when no owner window is found.
    bool Execute();

private:
    QString fileName_, filter_, defaultExt_, defaultDir_;
    bool fileMustExist_ = false;
    bool allowMultiSelect_ = false;
    QStringList files_;
};

class TIkSaveDialog : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString ReturnExt READ ReturnExt)
    Q_PROPERTY(QString DefaultDir READ DefaultDir WRITE SetDefaultDir)
public:
    explicit TIkSaveDialog(IComponent* owner = nullptr);
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& v) { filter_ = v; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int v) { filterIndex_ = v; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& v) { defaultExt_ = v; }
    const QString& ReturnExt() const { return returnExt_; }
    const QString& DefaultDir() const { return defaultDir_; }
    void SetDefaultDir(const QString& v) { defaultDir_ = v; }
    // False at once (nothing shown) when no owner window is found; on confirmation FileName
    // follows the extension rule above.
    bool Execute();

private:
    QString fileName_, filter_, defaultExt_;
    int filterIndex_ = 1;
    QString returnExt_, defaultDir_;
};
