// What a person meets on screen, for the tests that look at the built windows: the main window
// and every secondary window created offscreen as the program creates them (no processor), shown
// at a chosen size and language; and a walker over the window definitions in resources/forms/,
// which names every control each definition declares so that a check covers every window,
// including the ones added later. Header only; the test links kova_mainwindow, kova_dialogs and
// Qt6::Test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/StretchLayout.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kovatest {

// ---------------------------------------------------------------- the definitions

// One object of a window definition: where it is declared and what the definition says of it.
struct DefinedObject {
    QString file;    // e.g. "fmRvb.kdf"
    QString form;    // the definition's root object, the window's name
    QString name;    // the object's own name
    QString cls;     // its class as the definition names it
    QString parent;  // the name of the object it is declared in ("" for the root)
    std::map<QString, QString> props;  // the properties the definition sets, as written
    bool Has(const QString& p) const { return props.count(p) != 0; }
    QString Prop(const QString& p) const {
        auto it = props.find(p);
        return it == props.end() ? QString() : it->second;
    }
    bool Binds(const QString& event) const { return Has(event) && !Prop(event).isEmpty(); }
};

// Every object of every definition in resources/forms/, in file and declaration order.
inline std::vector<DefinedObject> WalkDefinitions() {
    std::vector<DefinedObject> out;
    const QDir dir(ResourceRoot() + "/forms");
    const QStringList files = dir.entryList({"*.kdf"}, QDir::Files, QDir::Name);
    EXPECT_FALSE(files.isEmpty()) << dir.path().toStdString();
    static const QRegularExpression objectLine(R"(^\s*(object|inherited)\s+(\w+)\s*:\s*(\w+)\s*$)");
    static const QRegularExpression propLine(R"(^\s*([\w.]+)\s*=\s*(.*)$)");
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << file.toStdString();
            continue;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        std::vector<std::size_t> open;  // indexes into out of the objects being read
        int items = 0;                   // collection items being read (item ... end)
        QString form;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (const auto m = objectLine.match(raw); m.hasMatch()) {
                DefinedObject o;
                o.file = file;
                o.name = m.captured(2);
                o.cls = m.captured(3);
                if (open.empty()) form = o.name;
                o.form = form;
                o.parent = open.empty() ? QString() : out[open.back()].name;
                out.push_back(o);
                open.push_back(out.size() - 1);
            } else if (line == "item") {
                ++items;
            } else if ((line == "end" || line == "end>") && items > 0) {
                --items;
            } else if (line == "end") {
                if (!open.empty()) open.pop_back();
            } else if (const auto p = propLine.match(raw); p.hasMatch() && !open.empty() && items == 0) {
                out[open.back()].props[p.captured(1)] = p.captured(2).trimmed();
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------- the windows

// The main window with no processor: commands are recorded, modal windows open without a
// nested loop.
class QuietMainWindow : public kova::mainwindow::TfmMain {
public:
    explicit QuietMainWindow(kova::platform::IClock& clock)
        : TfmMain(clock, kova::mainwindow::InstanceOptions{
                             QStringLiteral("kova-test-windows-%1").arg(QCoreApplication::applicationPid())}) {}
    std::vector<int> codes;  // every command handed to the link
    void SendCommand(const kova::protocol::LCmd& command, bool, bool = true) override {
        codes.push_back(command.GetCode());
    }
    int RunModal(TForm& form) override {
        ShowModalNoWait(form);
        return 0;
    }
};

// The main window and all its secondary windows.
class WindowSet {
public:
    kova::platform::VirtualClock clock;
    ScopedMessageService messages;
    std::unique_ptr<QuietMainWindow> main;

    WindowSet() {
        RegisterStyledKit();
        RegisterPanelKit();
        main = std::make_unique<QuietMainWindow>(clock);
        main->CreateSecondaryWindows();
    }
    ~WindowSet() {
        for (TForm* f : Windows())
            if (f != main.get()) f->hide();
        main.reset();
    }
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Every window of the program, the main window first.
    std::vector<TForm*> Windows() const {
        std::vector<TForm*> out{main.get()};
        for (const QString& name : main->CreatedWindows)
            if (TForm* f = Window(name)) out.push_back(f);
        return out;
    }
    TForm* Window(const QString& name) const {
        if (name == main->Name()) return main.get();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TForm*>(w); f && f->objectName() == name) return f;
        return nullptr;
    }
    // The control a definition declares, on its created window.
    TControl* Control(const DefinedObject& o) const {
        TForm* f = Window(o.form);
        if (!f) return nullptr;
        if (o.name == o.form) return f;
        return f->FindComponentAs<TControl>(o.name);
    }

    // The language of the menu and of every window's captions.
    void SetLanguage(bool chinese) {
        (chinese ? main->ChineseSimplified : main->English)->trigger();
        QApplication::processEvents();
    }
    // Shows the main window with its page area extraW x extraH larger than the design size.
    void ShowMain(int extraW = 0, int extraH = 0) {
        main->show();
        const int bar = main->menuBar()->sizeHint().height();
        main->resize(kova::mainwindow::kDesignRootWidth + extraW, bar + kova::mainwindow::kDesignRootHeight + extraH);
        QApplication::processEvents();
    }
    // Shows the main window at an outer size (a maximised window on a screen of that size).
    void ShowMainSized(QSize size) {
        main->show();
        main->resize(size);
        QApplication::processEvents();
    }
    // Presses a page button as a click does.
    void ShowPage(const QString& pageButton) {
        auto* b = main->FindComponentAs<TPkBmpButton>(pageButton);
        ASSERT_NE(b, nullptr) << pageButton.toStdString();
        b->Click();
        b->SetDown(true);
        QApplication::processEvents();
    }
    // Shows a secondary window (its captions follow the language when it is shown).
    TForm* ShowWindow(const QString& name) {
        TForm* f = Window(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        if (!f) return nullptr;
        f->show();
        QApplication::processEvents();
        return f;
    }
};

}  // namespace kovatest
