#pragma once
// The two viewers of the processor's serial control protocol document: TfmRs232Code (Chinese)
// and TfmRs232CodeEnglish (English). Each is a white window holding one scroll area whose
// content carries the document's text (a rich-text label, laid out in a 630-pixel column) and
// its figures. The keys and the mouse wheel scroll the area; widening the window centres the
// column; closing sets the window back to 755 x 666, not maximised, for the next showing.
//
// The document is ours: resources/docs/rs232-en.html and rs232-zh.html (UTF-8 HTML), read into
// the label's document and so into its rich text. A paragraph "@figure N" marks where figure N
// (SkOfficeImageN of the window definition) stands: the paragraph is emptied and opened to the
// figure's height, and the figure is placed on it. The document is read and laid out when the
// viewer is first shown (or asked for it), not when the window is created at start-up.
#include <QScrollArea>
#include <vector>

#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkRichLabel.h"
#include "links/TfmMainLinks.h"
#include "platform/gui/Controls.h"

namespace kova::dialogs {

inline constexpr int kDocumentColumnWidth = 630;
inline constexpr int kDocumentColumnLeft = 50;
inline constexpr int kViewerScrollStep = 30;
inline constexpr int kViewerCloseWidth = 755;
inline constexpr int kViewerCloseHeight = 666;

// The left edge of the document column for a window width.
constexpr int DocumentColumnLeft(int windowWidth) {
    return windowWidth < 750 ? kDocumentColumnLeft : kDocumentColumnLeft + (windowWidth - 750) / 2;
}

// Reads an HTML document into the label: its rich text, its height (the laid-out height of the
// text in the column), and the top of every figure paragraph in label coordinates (index
// N - 1 for "@figure N"; -1 for a figure the text does not mention). figureHeights[i] is the
// height reserved for figure i + 1. Throws std::runtime_error when the file cannot be read.
std::vector<int> LoadDocument(TRTFLabel& label, const QString& htmlPath, const std::vector<int>& figureHeights);

class TfmRs232CodeViewer : public TForm {
    Q_OBJECT
public:
    explicit TfmRs232CodeViewer(links::TfmMainLinks& main);

    QWidget* ControlParent() override { return content_; }
    QScrollArea* ScrollBox() const { return scroll_; }
    QWidget* Content() const { return content_; }

    TRTFLabel* RTFLabel = nullptr;
    std::vector<TSkOfficeImage*> Figures;  // SkOfficeImage1, SkOfficeImage2, ...

    // The column's left edge of the moment.
    int ColumnLeft() const { return RTFLabel ? RTFLabel->Left() : kDocumentColumnLeft; }

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    // Key and wheel: false for the keys that do nothing here.
    bool FormKeyDown(int key);
    void FormMouseWheel(bool up);
    void FormResize();

    // Reads and lays out the document once: the label's text and height and the figures'
    // places. Showing the viewer does it first; nothing happens after the first time.
    void EnsureDocument();
    bool DocumentLoaded() const { return document_.isEmpty(); }
    void setVisible(bool visible) override;

protected:
    // definition: the window definition file; document: the HTML file under resources/docs.
    void LoadViewer(const QString& definition, const QString& document);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LayoutContent();
    links::TfmMainLinks& main_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<int> figureTops_;
    QString document_;  // the document still to read (empty once read)
};

class TfmRs232Code : public TfmRs232CodeViewer {
    Q_OBJECT
public:
    explicit TfmRs232Code(links::TfmMainLinks& main);
};

class TfmRs232CodeEnglish : public TfmRs232CodeViewer {
    Q_OBJECT
public:
    explicit TfmRs232CodeEnglish(links::TfmMainLinks& main);
};

}  // namespace kova::dialogs
