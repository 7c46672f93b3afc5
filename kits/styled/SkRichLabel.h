// TRTFLabel: a label that shows a rich-text (RTF) document. It keeps the document as the string
// RichText (one character per byte of the RTF stream) and never lays it out itself: a hidden
// rich-text editor (TSkRichEditor, a QTextDocument with our own reader and writer for the RTF
// subset the label needs) loads the text and formats it onto the label's canvas on every paint.
#pragma once

#include "platform/gui/Controls.h"

#include <QByteArray>
#include <QTextDocument>
#include <functional>
#include <memory>

// Reads the RTF subset into doc: groups, font and colour tables, \f \fs \b \i \ul \strike \cf
// \highlight \cb, \par \line \tab, \pard \ql \qc \qr \qj \li \ri \fi \sb \sa, \'hh (Windows-1252),
// \u with \uc, escaped \\ \{ \}; other destinations (\*, \info, \stylesheet, \pict, ...) are
// skipped. Text that does not start with "{\rtf" is loaded as plain text. Never fails: malformed
// input loads what can be read.
void ReadRtf(const QByteArray& rtf, QTextDocument& doc);
// Writes doc as RTF (fonts, sizes, bold, italic, underline, strike-out, colours, alignment,
// indents). Characters above 127 are written as \u escapes.
QByteArray WriteRtf(const QTextDocument& doc);

// The hidden editor of a TRTFLabel (and the editor that programs fill and copy from).
class TSkRichEditor : public QObject {
    Q_OBJECT
public:
    explicit TSkRichEditor(QObject* parent = nullptr);
    QTextDocument* Document() { return &doc_; }
    const QTextDocument* Document() const { return &doc_; }
    // Lines as a byte stream: rich text unless PlainText.
    void LoadFromBytes(const QByteArray& bytes);
    QByteArray SaveToBytes() const;
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool on) { plainText_ = on; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    TColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(TColor c) { background_ = c; }
    void Clear() { doc_.clear(); }
    // Sets the default character attributes for the text typed next.
    void SetDefaultAttributes(const QFont& font, TColor color);
    // Formats the whole document into the rectangle of pixel coordinates on painter, clipped to
    // it; text beyond the rectangle is cut off.
    void FormatRange(QPainter* painter, const QRect& pixels);
    // Attached window (the label's parent while an operation runs).
    QWidget* Attached() const { return attached_; }
    void Attach(QWidget* w) { attached_ = w; }
    void Detach() { attached_ = nullptr; }

private:
    QTextDocument doc_;
    bool plainText_ = false;
    bool wordWrap_ = false;
    TColor background_ = clWindow;
    QWidget* attached_ = nullptr;
};

// The printing service of rich-text labels: prints the document with a job title. The default
// service has no printer and prints nothing; a program with printing installs its own.
using TRichTextPrinter = std::function<void(const QTextDocument& document, const QString& title)>;
void SetRichTextPrinter(TRichTextPrinter printer);

class TRTFLabel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(QString RichText READ RichText WRITE SetRichText)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_CLASSINFO("default:RichText", "")
    Q_CLASSINFO("default:WordWrap", "False")
    Q_CLASSINFO("default:Transparent", "False")
public:
    explicit TRTFLabel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TRTFLabel() override;

    QString RichText() const { return richText_; }
    // Stored as is; the label repaints only when it is next invalidated.
    void SetRichText(const QString& t) { richText_ = t; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    QString Version() const { return QStringLiteral("1.3.1.0"); }
    void SetVersion(const QString&) {}
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    void Loaded() override;
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // The editor attached to the parent and cleared for filling (between BeginUpdate and
    // EndUpdate), or nullptr without a parent.
    TSkRichEditor* PrepareRichEdit();
    void ShowRTF();
    void CopyFromRichEdit(TSkRichEditor* editor);
    void CopyToRichEdit(TSkRichEditor* editor) const;
    void Print(const QString& caption);
    void PaintTo(TCanvas* canvas);
    // Formats the document onto canvas inside r (pixels), as Paint does.
    void RenderRichText(TCanvas* canvas, const TRect& r);
    TSkRichEditor* Editor() const { return editor_.get(); }

    // The formatting rectangle in twips for r at dx by dy pixels per inch (0 counts as 96),
    // with a one-pixel inset at the left and top.
    static TRect FormatRectTwips(const TRect& r, int dx, int dy);
    // Pixels per inch the label formats at (tests set 0 to check the fallback).
    void SetCanvasPixelsPerInch(int dx, int dy) {
        dpiX_ = dx;
        dpiY_ = dy;
    }
    // The twip rectangle of the last formatting.
    TRect LastFormatRect() const { return lastFormatRect_; }
    // How many times the document was formatted (painting renders once per paint).
    int RenderCount() const { return renderCount_; }

protected:
    void Paint() override;

private:
    QByteArray RichBytes() const;
    std::unique_ptr<TSkRichEditor> editor_;
    QString richText_;
    int updateCount_ = 0;
    bool wordWrap_ = false;
    bool painting_ = false;
    bool transparent_ = false;
    int dpiX_ = 96, dpiY_ = 96;
    TRect lastFormatRect_;
    int renderCount_ = 0;
};
