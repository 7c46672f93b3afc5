// The print target: where printed pages go. The program prints on the system printer (Qt's
// printer, with the platform print dialog on request); tests and machines without a printer
// install the PDF target, which writes the pages to a PDF file and records what was asked of it.
// Installed like the dialog services of Services.h.
#pragma once

#include "platform/gui/Services.h"

#include <QPageSize>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

// A print target failure (no printer, a job that cannot start).
class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IPrintTarget {
public:
    virtual ~IPrintTarget() = default;

    // False when there is nothing to print on (no printer installed and no file chosen).
    virtual bool HasPrinter() const = 0;
    // The names of the printers that can be selected, and the one selected.
    virtual QStringList PrinterNames() const = 0;
    virtual QString PrinterName() const = 0;
    // Selects a printer of PrinterNames(); another name changes nothing.
    virtual void SelectPrinter(const QString& name) = 0;

    virtual bool Landscape() const = 0;
    virtual void SetLandscape(bool landscape) = 0;
    virtual QString DocumentName() const = 0;
    virtual void SetDocumentName(const QString& name) = 0;
    // The sheet (portrait dimensions; the orientation turns it).
    virtual QPageSize PageSize() const = 0;
    virtual void SetPageSize(const QPageSize& size) = 0;

    // The platform print dialog; false when the user cancelled. Throws EPrinterError when no
    // dialog can be shown.
    virtual bool ShowDialog(QWidget* owner) = 0;

    // The sheet in inches as it lies (the orientation applied).
    virtual QSizeF PaperSizeInches() const = 0;
    // Device pixels per inch across and down.
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The sheet in device pixels: inches x pixels per inch, rounded.
    QSize PaperSizePixels() const;
    // Where the printable area begins on the sheet, in device pixels: the painter's origin.
    virtual QPoint PhysicalOffset() const = 0;

    // A job: BeginDoc starts it with its first page, NewPage starts each further page, EndDoc
    // finishes it. Painter() paints the current page (device pixels, origin at PhysicalOffset).
    // Throws EPrinterError when the job cannot start.
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual bool Printing() const = 0;
    virtual QPainter* Painter() = 0;
};

// The installed target (the system printer by default). SetPrintTarget takes ownership and
// returns the previous target (nullptr when the system printer was not made yet); nullptr puts
// the system printer back.
IPrintTarget& PrintTarget();
std::unique_ptr<IPrintTarget> SetPrintTarget(std::unique_ptr<IPrintTarget> target);

// The system printer through QPrinter at its high resolution.
class QtPrintTarget : public IPrintTarget {
public:
    QtPrintTarget();
    ~QtPrintTarget() override;
    bool HasPrinter() const override;
    QStringList PrinterNames() const override;
    QString PrinterName() const override;
    void SelectPrinter(const QString& name) override;
    bool Landscape() const override;
    void SetLandscape(bool landscape) override;
    QString DocumentName() const override;
    void SetDocumentName(const QString& name) override;
    QPageSize PageSize() const override;
    void SetPageSize(const QPageSize& size) override;
    bool ShowDialog(QWidget* owner) override;
    QSizeF PaperSizeInches() const override;
    int DpiX() const override;
    int DpiY() const override;
    QPoint PhysicalOffset() const override;
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    bool Printing() const override;
    QPainter* Painter() override;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

// Pages written to a PDF file. The sheet is Letter at 300 pixels per inch with no unprintable
// border unless the test sets others; the dialog answers from a script (confirmed when empty).
// Every call that shapes a job is recorded in Calls ("begin", "page", "end", "dialog").
class PdfPrintTarget : public IPrintTarget {
public:
    PdfPrintTarget();
    ~PdfPrintTarget() override;

    QString fileName;                                 // where BeginDoc writes
    QStringList printers{QStringLiteral("PDF")};       // what SelectPrinter accepts
    int resolution = 300;                             // pixels per inch, both ways
    QSizeF unprintableInches{0, 0};                   // left/right and top/bottom border
    bool hasPrinter = true;                           // false: a machine without a printer
    QStringList calls;
    int pagesPrinted = 0;                             // pages of the last job
    void AnswerDialog(bool confirmed) { dialogAnswers_.push_back(confirmed); }

    bool HasPrinter() const override { return hasPrinter; }
    QStringList PrinterNames() const override { return printers; }
    QString PrinterName() const override { return selected_; }
    void SelectPrinter(const QString& name) override;
    bool Landscape() const override { return landscape_; }
    void SetLandscape(bool landscape) override { landscape_ = landscape; }
    QString DocumentName() const override { return documentName_; }
    void SetDocumentName(const QString& name) override { documentName_ = name; }
    QPageSize PageSize() const override { return pageSize_; }
    void SetPageSize(const QPageSize& size) override { pageSize_ = size; }
    bool ShowDialog(QWidget* owner) override;
    QSizeF PaperSizeInches() const override;
    int DpiX() const override { return resolution; }
    int DpiY() const override { return resolution; }
    QPoint PhysicalOffset() const override;
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    bool Printing() const override { return painter_ != nullptr; }
    QPainter* Painter() override { return painter_.get(); }

private:
    void Check() const;
    QString selected_ = QStringLiteral("PDF");
    bool landscape_ = false;
    QString documentName_;
    QPageSize pageSize_{QPageSize::Letter};
    std::deque<bool> dialogAnswers_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
};

// Installs a PDF target for the lifetime of the guard (tests), then restores the previous one.
using ScopedPdfPrintTarget = ScopedFakeService<PdfPrintTarget, IPrintTarget, &SetPrintTarget>;
