/*
 * Reads the protocol document lazily into a rich-text label and places the figure images beside it
 * inside a white scroll area. Each subclass constructor calls LoadViewer, which loads the window
 * definition, collects the figures, installs the event filters and only records the document path.
 * The first setVisible(true) runs EnsureDocument: LoadDocument fills the label and returns the
 * figure tops, then LayoutContent positions the label and figures and sizes the content. Every
 * later resize runs LayoutContent again. Keys and the wheel are redirected to the scroll bars,
 * both on the window and through the filters.
 */
#include "dialogs/Rs232CodeViewers.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <stdexcept>

#include "dialogs/MessageWindows.h"
#include "platform/gui/Application.h"
#include "platform/gui/WindowDefinition.h"

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Room between a figure and the text above and below it.
constexpr int kFigureGap = 6;
}  // namespace

std::vector<int> LoadDocument(TRTFLabel& label, const QString& htmlPath, const std::vector<int>& figureHeights) {
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the document " + htmlPath.toStdString() + ": " +
                                 file.errorString().toStdString());
    QTextDocument source;
    source.setHtml(QString::fromUtf8(file.readAll()));

    // Figure paragraphs: emptied and opened to the figure's height.
    static const QRegularExpression marker(QStringLiteral("^@figure (\\d+)$"));
    // Holds the block number of each figure's paragraph, or -1 when no marker names it. If the
    // same N appears twice, both paragraphs are emptied, but the later one wins here.
    std::vector<int> figureBlocks(figureHeights.size(), -1);
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
        const QRegularExpressionMatch m = marker.match(b.text().trimmed());
        if (!m.hasMatch()) continue;
        const int n = m.captured(1).toInt();
        // A number outside 1..figureHeights.size(), such as "@figure 0", leaves the paragraph as
        // ordinary text.
        if (n < 1 || n > int(figureHeights.size())) continue;
        QTextCursor c(b);
        c.movePosition(QTextCursor::StartOfBlock);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QTextBlockFormat f = b.blockFormat();
        // For example, a 100-pixel figure gives a 106-pixel top margin and a 6-pixel bottom margin
        // around the emptied line.
        f.setTopMargin(figureHeights[std::size_t(n - 1)] + kFigureGap);
        f.setBottomMargin(kFigureGap);
        c.setBlockFormat(f);
        figureBlocks[std::size_t(n - 1)] = b.blockNumber();
    }
    // The height is measured from the same RTF bytes the label receives, not from the HTML source.
    // Figure blocks are looked up in the read-back document by their source block numbers.
    const QByteArray rtf = WriteRtf(source);
    label.SetRichText(QString::fromLatin1(rtf));

    // Lay the label's own text out as the label formats it (inside its one-pixel inset) to find
    // its height and where the figure paragraphs fell.
    QTextDocument laid;
    ReadRtf(rtf, laid);
    QTextOption option = laid.defaultTextOption();
    option.setWrapMode(label.WordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    laid.setDefaultTextOption(option);
    laid.setDocumentMargin(0);
    // The one-pixel inset takes 1 pixel off the width and adds 2 to the height. For example, a
    // 630-pixel label lays text at 629; a laid height of 812.3 becomes 813 + 2 = 815.
    laid.setTextWidth(label.Width() - 1);
    label.SetHeight(int(std::ceil(laid.documentLayout()->documentSize().height())) + 2);
    std::vector<int> tops(figureHeights.size(), -1);
    for (std::size_t i = 0; i < figureBlocks.size(); ++i) {
        if (figureBlocks[i] < 0) continue;
        const QTextBlock b = laid.findBlockByNumber(figureBlocks[i]);
        // If a block is missing or unlaid after the read-back, the figure keeps -1 and
        // LayoutContent hides it.
        if (!b.isValid() || !b.layout()) continue;
        // The figure fills the paragraph's top margin, above its empty line, with half the gap
        // on either side.
        const double lineTop = b.layout()->position().y();
        // For example, lineTop 406, height 100 and gap 6 give 406 - 100 - 3 = 303, plus 1 for the
        // inset, which is 304.
        tops[i] = 1 + int(std::lround(lineTop - figureHeights[i] - kFigureGap / 2.0));
    }
    return tops;
}

TfmRs232CodeViewer::TfmRs232CodeViewer(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    RegisterDialogClasses();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("ScrollBox");
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area does not size the content; the size LayoutContent gives the content sets the
    // scroll range. The white palette on the viewport also whitens the area outside the content.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette white = scroll_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    scroll_->setPalette(white);
    scroll_->viewport()->setPalette(white);
    scroll_->viewport()->setAutoFillBackground(true);
    content_ = new QWidget;
    content_->setObjectName("Content");
    content_->setPalette(white);
    content_->setAutoFillBackground(true);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);

    BindField("RTFLabel", &RTFLabel);
    RegisterHandler("FormShow", &TfmRs232CodeViewer::FormShow);
    RegisterHandler("FormClose", &TfmRs232CodeViewer::FormClose);
}

// Runs in the constructor of the window class itself, whose name the definition carries.
void TfmRs232CodeViewer::LoadViewer(const QString& definition, const QString& document) {
    LoadDefinition(definition);
    // The document's paragraphs wrap at the column's width (the label's reading of its
    // definition leaves its editor unwrapped).
    RTFLabel->SetWordWrap(true);
    // Figures are taken from SkOfficeImage1 upward and stop at the first missing number, so a gap
    // in the numbering drops every later figure.
    for (int i = 1;; ++i) {
        auto* figure = FindComponentAs<TSkOfficeImage>(QStringLiteral("SkOfficeImage%1").arg(i));
        if (!figure) break;
        Figures.push_back(figure);
    }
    // Keys and wheel events arriving at the scroll area, its viewport or the content go through
    // eventFilter, so the scroll area's own wheel scrolling never happens.
    for (QObject* o : {static_cast<QObject*>(scroll_), static_cast<QObject*>(scroll_->viewport()),
                       static_cast<QObject*>(content_)})
        o->installEventFilter(this);
    // Reading the document takes longer than the rest of the program's windows together: it
    // waits for the first showing.
    document_ = ResourceRoot() + QStringLiteral("/docs/") + document;
}

void TfmRs232CodeViewer::EnsureDocument() {
    // Empty means the document has been read, or LoadViewer has not run yet.
    if (document_.isEmpty()) return;
    const QString path = document_;
    std::vector<int> heights;
    for (TSkOfficeImage* f : Figures) heights.push_back(f->Height());
    figureTops_ = LoadDocument(*RTFLabel, path, heights);
    // The path is cleared only after LoadDocument returns. If it throws, the path stays and the
    // next showing tries again.
    document_.clear();
    LayoutContent();
}

void TfmRs232CodeViewer::setVisible(bool visible) {
    // Loading before the base class shows the window means the first painted frame already holds
    // the text.
    if (visible) EnsureDocument();
    TForm::setVisible(visible);
}

void TfmRs232CodeViewer::LayoutContent() {
    // Does nothing before the document is read, since figureTops_ would still be empty and every
    // figure would be hidden.
    if (!RTFLabel || !document_.isEmpty()) return;
    // For example, a 900-pixel window gives 50 + (900 - 750) / 2 = 125.
    const int x = DocumentColumnLeft(width());
    RTFLabel->SetLeft(x);
    int bottom = RTFLabel->Top() + RTFLabel->Height();
    for (std::size_t i = 0; i < Figures.size(); ++i) {
        TSkOfficeImage* f = Figures[i];
        f->SetLeft(x);
        if (i < figureTops_.size() && figureTops_[i] >= 0) {
            f->SetTop(RTFLabel->Top() + figureTops_[i]);
            f->SetVisible(true);
        } else {
            f->SetVisible(false);  // the text does not mention it
        }
        if (f->Visible()) bottom = std::max(bottom, f->Top() + f->Height());
    }
    // Leaves a right margin equal to the base left margin and 24 pixels under the lowest of the
    // label and the visible figures. For example, at x 125 the width is 805.
    content_->resize(x + kDocumentColumnWidth + kDocumentColumnLeft, bottom + 24);
}

void TfmRs232CodeViewer::FormShow(QObject*) { SetCaption(Q(main_.LookupText("SID_RS232_CODE"))); }

void TfmRs232CodeViewer::FormClose(QObject*, TCloseAction&) {
    // The next showing starts at the same size, whatever the user made of this one.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    resize(kViewerCloseWidth, kViewerCloseHeight);
}

bool TfmRs232CodeViewer::FormKeyDown(int key) {
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    switch (key) {
    // A page step is the window's height, not the viewport's. The scroll bar clamps any value
    // beyond its range.
    case Qt::Key_PageUp: v->setValue(v->value() - height()); return true;
    case Qt::Key_PageDown: v->setValue(v->value() + height()); return true;
    case Qt::Key_Left: h->setValue(h->value() - kViewerScrollStep); return true;
    case Qt::Key_Up: v->setValue(v->value() - kViewerScrollStep); return true;
    case Qt::Key_Right: h->setValue(h->value() + kViewerScrollStep); return true;
    case Qt::Key_Down: v->setValue(v->value() + kViewerScrollStep); return true;
    default: return false;
    }
}

void TfmRs232CodeViewer::FormMouseWheel(bool up) {
    QScrollBar* v = scroll_->verticalScrollBar();
    v->setValue(v->value() + (up ? -kViewerScrollStep : kViewerScrollStep));
}

void TfmRs232CodeViewer::FormResize() { LayoutContent(); }

bool TfmRs232CodeViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        GuardedCall([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        if (handled) return true;
    } else if (event->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int delta = w->angleDelta().y();
        if (delta != 0) GuardedCall([&] { FormMouseWheel(delta > 0); });
        // Wheel events are always consumed, even with no vertical delta, so a horizontal-only
        // wheel does nothing.
        return true;
    }
    return TForm::eventFilter(watched, event);
}

// Keys that reach the window itself rather than a filtered child take the same path; any other key
// goes to the base class.
void TfmRs232CodeViewer::keyPressEvent(QKeyEvent* e) {
    bool handled = false;
    GuardedCall([&] { handled = FormKeyDown(e->key()); });
    if (!handled) TForm::keyPressEvent(e);
}

// The base class resizes first, so LayoutContent reads the new width.
void TfmRs232CodeViewer::resizeEvent(QResizeEvent* e) {
    TForm::resizeEvent(e);
    GuardedCall([&] { FormResize(); });
}

TfmRs232Code::TfmRs232Code(links::TfmMainLinks& main) : TfmRs232CodeViewer(main) {
    LoadViewer(QStringLiteral("fmRs232Code.kdf"), QStringLiteral("rs232-zh.html"));
}

TfmRs232CodeEnglish::TfmRs232CodeEnglish(links::TfmMainLinks& main) : TfmRs232CodeViewer(main) {
    LoadViewer(QStringLiteral("fmRs232CodeEnglish.kdf"), QStringLiteral("rs232-en.html"));
}

}  // namespace kova::dialogs
