// Replaceable message-box and file-dialog services. The program uses the Qt implementations;
// tests install the fakes below, which answer from a script and record what was asked.
#pragma once

#include "platform/gui/Controls.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
    mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024, mbClose = 2048,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

struct TMessageRequest {
    QString text;
    QString caption;  // "" -> the application title
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = mbOK;
    bool isException = false;  // shown by the exception handler
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows a modal message and returns the button pressed (mrOk, mrYes, ...); mrCancel (or the
    // only button) when the window was closed.
    virtual int Show(const TMessageRequest& request) = 0;
};

struct TFileDialogRequest {
    bool save = false;
    QString title;
    QString initialDir;
    QString fileName;     // proposed name
    QString filter;       // "Preset files (*.prs)|*.prs|All files (*.*)|*.*" (framework syntax)
    int filterIndex = 1;  // 1-based
    QString defaultExt;   // appended when the chosen name has no extension
    bool overwritePrompt = true;
    bool fileMustExist = true;
    bool allowMultiSelect = false;  // open only: several files may be chosen
    QWidget* owner = nullptr;       // the window the dialog is modal to (nullptr: application)
};

struct TFileDialogResult {
    bool accepted = false;
    QString fileName;
    int filterIndex = 1;
    QStringList files;  // every chosen file (one entry without multi-select), full paths
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    virtual TFileDialogResult Run(const TFileDialogRequest& request) = 0;
};

// The colour chooser: starts at initial, offers 16 custom colours.
struct TColorDialogRequest {
    QWidget* owner = nullptr;
    TColor initial = clBlack;  // a plain RGB value
    std::vector<TColor> customColors = std::vector<TColor>(16, clWhite);
};
struct TColorDialogResult {
    bool accepted = false;
    TColor color = clBlack;
};
class IColorDialogService {
public:
    virtual ~IColorDialogService() = default;
    virtual TColorDialogResult Run(const TColorDialogRequest& request) = 0;
};

// The font chooser, which also picks the text colour.
struct TFontDialogRequest {
    QWidget* owner = nullptr;
    QFont font;
    TColor color = clBlack;  // as the font stores it (not resolved)
};
struct TFontDialogResult {
    bool accepted = false;
    QFont font;
    TColor color = clBlack;
};
class IFontDialogService {
public:
    virtual ~IFontDialogService() = default;
    virtual TFontDialogResult Run(const TFontDialogRequest& request) = 0;
};

// What is put on the clipboard: a picture, and optionally the same picture as file bytes of a
// MIME type (a JPEG file as "image/jpeg").
struct TClipboardContent {
    QImage image;
    QString mimeType;
    QByteArray data;
};
class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    // Replaces the clipboard's contents.
    virtual void SetContent(const TClipboardContent& content) = 0;
};

// The installed services (Qt implementations by default). Set* takes ownership and returns the
// previous service.
IMessageService& MessageService();
std::unique_ptr<IMessageService> SetMessageService(std::unique_ptr<IMessageService> service);
IFileDialogService& FileDialogService();
std::unique_ptr<IFileDialogService> SetFileDialogService(std::unique_ptr<IFileDialogService> s);
IColorDialogService& ColorDialogService();
std::unique_ptr<IColorDialogService> SetColorDialogService(std::unique_ptr<IColorDialogService> s);
IFontDialogService& FontDialogService();
std::unique_ptr<IFontDialogService> SetFontDialogService(std::unique_ptr<IFontDialogService> s);
IClipboardService& ClipboardService();
std::unique_ptr<IClipboardService> SetClipboardService(std::unique_ptr<IClipboardService> s);

// Shortcuts through the installed service.
void ShowMessage(const QString& text);
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
int MessageBox(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons);

// Qt implementations.
class QtMessageService : public IMessageService {
public:
    int Show(const TMessageRequest& request) override;
};
class QtFileDialogService : public IFileDialogService {
public:
    TFileDialogResult Run(const TFileDialogRequest& request) override;
};

class QtColorDialogService : public IColorDialogService {
public:
    TColorDialogResult Run(const TColorDialogRequest& request) override;
};
// A font dialog embedded in a window of its own with a colour swatch beside it.
class QtFontDialogService : public IFontDialogService {
public:
    TFontDialogResult Run(const TFontDialogRequest& request) override;
};

class QtClipboardService : public IClipboardService {
public:
    void SetContent(const TClipboardContent& content) override;
};

// Converts a framework filter ("Text|*.txt|All|*.*") to Qt's ("Text (*.txt);;All (*.*)").
QStringList ConvertFileFilter(const QString& filter);

// Fakes for tests: answers are taken in order (the default answer when the script is empty);
// every request is recorded.
class FakeMessageService : public IMessageService {
public:
    int Show(const TMessageRequest& request) override;
    void Answer(int result) { answers_.push_back(result); }
    int defaultAnswer = mrOk;
    std::vector<TMessageRequest> shown;

private:
    std::deque<int> answers_;
};

class FakeFileDialogService : public IFileDialogService {
public:
    TFileDialogResult Run(const TFileDialogRequest& request) override;
    void Answer(const QString& fileName, int filterIndex = 1) {
        answers_.push_back({true, fileName, filterIndex, {}});
    }
    // A confirmed multi-select: fileName is the first of files.
    void AnswerFiles(const QStringList& files, int filterIndex = 1) {
        answers_.push_back({true, files.value(0), filterIndex, files});
    }
    void Cancel() { answers_.push_back({false, {}, 1, {}}); }
    std::vector<TFileDialogRequest> asked;

private:
    std::deque<TFileDialogResult> answers_;
};

class FakeColorDialogService : public IColorDialogService {
public:
    TColorDialogResult Run(const TColorDialogRequest& request) override;
    void Answer(TColor color) { answers_.push_back({true, color}); }
    void Cancel() { answers_.push_back({false, clBlack}); }
    std::vector<TColorDialogRequest> asked;

private:
    std::deque<TColorDialogResult> answers_;
};

class FakeFontDialogService : public IFontDialogService {
public:
    TFontDialogResult Run(const TFontDialogRequest& request) override;
    void Answer(const QFont& font, TColor color) { answers_.push_back({true, font, color}); }
    void Cancel() { answers_.push_back({false, {}, clBlack}); }
    std::vector<TFontDialogRequest> asked;

private:
    std::deque<TFontDialogResult> answers_;
};

// Records what was put on the clipboard; the system clipboard is left alone.
class FakeClipboardService : public IClipboardService {
public:
    void SetContent(const TClipboardContent& content) override { contents.push_back(content); }
    std::vector<TClipboardContent> contents;
};

// Installs a fake for the lifetime of the guard (tests), then restores the previous service.
class ScopedMessageService {
public:
    ScopedMessageService();
    ~ScopedMessageService();
    FakeMessageService& operator*() { return *fake_; }
    FakeMessageService* operator->() { return fake_; }

private:
    FakeMessageService* fake_;
    std::unique_ptr<IMessageService> previous_;
};

class ScopedFileDialogService {
public:
    ScopedFileDialogService();
    ~ScopedFileDialogService();
    FakeFileDialogService& operator*() { return *fake_; }
    FakeFileDialogService* operator->() { return fake_; }

private:
    FakeFileDialogService* fake_;
    std::unique_ptr<IFileDialogService> previous_;
};

// The same guard for the colour and font choosers.
template <class Fake, class Service, std::unique_ptr<Service> (*Set)(std::unique_ptr<Service>)>
class ScopedFakeService {
public:
    ScopedFakeService() {
        auto fake = std::make_unique<Fake>();
        fake_ = fake.get();
        previous_ = Set(std::move(fake));
    }
    ~ScopedFakeService() { Set(std::move(previous_)); }
    ScopedFakeService(const ScopedFakeService&) = delete;
    ScopedFakeService& operator=(const ScopedFakeService&) = delete;
    Fake& operator*() { return *fake_; }
    Fake* operator->() { return fake_; }

private:
    Fake* fake_;
    std::unique_ptr<Service> previous_;
};
using ScopedColorDialogService = ScopedFakeService<FakeColorDialogService, IColorDialogService, &SetColorDialogService>;
using ScopedFontDialogService = ScopedFakeService<FakeFontDialogService, IFontDialogService, &SetFontDialogService>;
using ScopedClipboardService = ScopedFakeService<FakeClipboardService, IClipboardService, &SetClipboardService>;
