/*
 * Holds one installed print target in a function-local slot: PrintTarget() makes the Qt system
 * printer on first use, and SetPrintTarget swaps another in. QtPrintTarget wraps a high-resolution
 * QPrinter; PdfPrintTarget keeps its settings in plain fields and writes pages through a
 * QPdfWriter, logging each job call in calls. Both hold a QPainter only between BeginDoc and
 * EndDoc, so Printing() is true exactly during a job. NewPage and EndDoc do nothing outside a job,
 * and each destructor ends a painter left open.
 */
#include "platform/gui/PrintTarget.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

// A function-local static is built on first call, so the post routine below can reset it whatever
// the order of static construction.
std::unique_ptr<IPrintTarget>& TargetSlot() {
    static std::unique_ptr<IPrintTarget> s;
    return s;
}

const char* const kNoPrinter = "No printer is installed";

// The sheet upright in inches, exact for sheets defined in millimetres (Qt rounds inch sizes to
// two decimals).
QSizeF UprightInches(const QPageSize& size) {
    // Sheets defined in inches are returned as defined; others go through millimetres, e.g. A4 at
    // 210 x 297 mm gives about 8.27 x 11.69 inches.
    if (size.definitionUnits() == QPageSize::Inch) return size.definitionSize();
    return size.size(QPageSize::Millimeter) / 25.4;
}

}  // namespace

QSize IPrintTarget::PaperSizePixels() const {
    const QSizeF inches = PaperSizeInches();
    // E.g. Letter, 8.5 x 11 inches at 300 pixels per inch, gives 2550 x 3300.
    return QSize(int(std::lround(inches.width() * DpiX())), int(std::lround(inches.height() * DpiY())));
}

IPrintTarget& PrintTarget() {
    std::unique_ptr<IPrintTarget>& slot = TargetSlot();
    if (!slot) {
        // The system printer is made on first use (it needs the application object) and goes
        // with the application object, before the program's statics.
        slot = std::make_unique<QtPrintTarget>();
        // The post routine is registered once per process; a printer made again after
        // SetPrintTarget(nullptr) is released by the same routine when the application object
        // goes.
        static const bool released = [] {
            qAddPostRoutine([] { TargetSlot().reset(); });
            return true;
        }();
        (void)released;
    }
    return *slot;
}

std::unique_ptr<IPrintTarget> SetPrintTarget(std::unique_ptr<IPrintTarget> target) {
    // nullptr leaves the slot empty: the system printer is made again when next asked for.
    std::swap(target, TargetSlot());
    return target;
}

// ---- the system printer

QtPrintTarget::QtPrintTarget() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Not full page: the painter's origin is the printable area's corner, which PhysicalOffset
    // reports.
    printer_->setFullPage(false);
}

QtPrintTarget::~QtPrintTarget() {
    if (painter_) painter_->end();
}

bool QtPrintTarget::HasPrinter() const {
    // Without an installed printer the dialog can still choose a file to print to.
    return !QPrinterInfo::availablePrinterNames().isEmpty() ||
           (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty());
}

QStringList QtPrintTarget::PrinterNames() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrintTarget::PrinterName() const { return printer_->printerName(); }

void QtPrintTarget::SelectPrinter(const QString& name) {
    // A name not in PrinterNames() leaves the current printer unchanged.
    if (PrinterNames().contains(name)) printer_->setPrinterName(name);
}

bool QtPrintTarget::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

void QtPrintTarget::SetLandscape(bool landscape) {
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QString QtPrintTarget::DocumentName() const { return printer_->docName(); }

void QtPrintTarget::SetDocumentName(const QString& name) { printer_->setDocName(name); }

QPageSize QtPrintTarget::PageSize() const { return printer_->pageLayout().pageSize(); }

void QtPrintTarget::SetPageSize(const QPageSize& size) { printer_->setPageSize(size); }

bool QtPrintTarget::ShowDialog(QWidget* owner) {
    // The dialog is parented to the owner's top-level window.
    QPrintDialog dialog(printer_.get(), owner ? owner->window() : nullptr);
    return dialog.exec() == QDialog::Accepted;
}

QSizeF QtPrintTarget::PaperSizeInches() const {
    if (!HasPrinter()) throw EPrinterError(kNoPrinter);
    const QSizeF s = UprightInches(PageSize());
    return Landscape() ? s.transposed() : s;
}

int QtPrintTarget::DpiX() const { return printer_->logicalDpiX(); }

int QtPrintTarget::DpiY() const { return printer_->logicalDpiY(); }

QPoint QtPrintTarget::PhysicalOffset() const {
    // The printable rectangle's corner minus the paper's corner, both in device pixels.
    return printer_->pageRect(QPrinter::DevicePixel).topLeft().toPoint() -
           printer_->paperRect(QPrinter::DevicePixel).topLeft().toPoint();
}

void QtPrintTarget::BeginDoc() {
    // A running job is reported before a missing printer.
    if (painter_) throw EPrinterError("Printing in progress");
    if (!HasPrinter()) throw EPrinterError(kNoPrinter);
    auto painter = std::make_unique<QPainter>();
    // The painter stays local until begin succeeds, so on failure painter_ stays null and
    // Printing() stays false.
    if (!painter->begin(printer_.get()))
        throw EPrinterError(QStringLiteral("The printer \"%1\" could not start the job").arg(PrinterName()).toStdString());
    painter_ = std::move(painter);
}

void QtPrintTarget::NewPage() {
    if (painter_) printer_->newPage();
}

void QtPrintTarget::EndDoc() {
    if (!painter_) return;
    // The painter is ended before it is released so the job is finished on the printer.
    painter_->end();
    painter_.reset();
}

bool QtPrintTarget::Printing() const { return painter_ != nullptr; }

QPainter* QtPrintTarget::Painter() { return painter_.get(); }

// ---- the PDF file

PdfPrintTarget::PdfPrintTarget() = default;

PdfPrintTarget::~PdfPrintTarget() {
    if (painter_) painter_->end();
}

void PdfPrintTarget::Check() const {
    if (!hasPrinter) throw EPrinterError(kNoPrinter);
}

void PdfPrintTarget::SelectPrinter(const QString& name) {
    if (printers.contains(name)) selected_ = name;
}

bool PdfPrintTarget::ShowDialog(QWidget*) {
    calls << QStringLiteral("dialog");
    // Scripted answers are used in the order given; once they run out, the dialog counts as
    // confirmed.
    if (dialogAnswers_.empty()) return true;
    const bool confirmed = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    return confirmed;
}

QSizeF PdfPrintTarget::PaperSizeInches() const {
    Check();
    const QSizeF s = UprightInches(pageSize_);
    return landscape_ ? s.transposed() : s;
}

QPoint PdfPrintTarget::PhysicalOffset() const {
    // E.g. a 0.25 inch border at 300 pixels per inch gives (75, 75).
    return QPoint(int(std::lround(unprintableInches.width() * resolution)),
                  int(std::lround(unprintableInches.height() * resolution)));
}

void PdfPrintTarget::BeginDoc() {
    // Check comes first, so a missing printer throws before "begin" is recorded in calls.
    Check();
    if (painter_) throw EPrinterError("Printing in progress");
    calls << QStringLiteral("begin");
    writer_ = std::make_unique<QPdfWriter>(fileName);
    writer_->setResolution(resolution);
    writer_->setTitle(documentName_);
    writer_->setCreator(QStringLiteral("Vomrek"));
    // The width is used as the left and right margin, the height as the top and bottom margin.
    const QMarginsF border(unprintableInches.width(), unprintableInches.height(), unprintableInches.width(),
                           unprintableInches.height());
    writer_->setPageLayout(QPageLayout(pageSize_, landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait, border,
                                       QPageLayout::Inch));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer_.get())) {
        writer_.reset();
        throw EPrinterError(QStringLiteral("Cannot create file \"%1\".").arg(fileName).toStdString());
    }
    painter_ = std::move(painter);
    // BeginDoc opens the first page, so the count starts at one; each NewPage adds one.
    pagesPrinted = 1;
}

void PdfPrintTarget::NewPage() {
    if (!painter_) return;
    calls << QStringLiteral("page");
    writer_->newPage();
    ++pagesPrinted;
}

void PdfPrintTarget::EndDoc() {
    if (!painter_) return;
    calls << QStringLiteral("end");
    painter_->end();
    painter_.reset();
    // The writer is released only after the painter on it has ended.
    writer_.reset();
}
