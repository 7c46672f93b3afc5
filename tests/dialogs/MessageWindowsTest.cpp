// The message windows and the protocol-document viewers on the real main window: the EQ reset
// confirmation, the about box, the message list, the information and quit windows answering
// clicks in their real modal loops, the captions after a language switch, and the viewers'
// column, scrolling, size on closing and language. Windows are rendered to PNG in English and
// Chinese.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "dialogs/PresetWindows.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"
#include "texts/TextCatalog.h"

namespace kova::dialogs {
namespace {

using mainwindow::TfmMain;

// The main window with the EQ reset recorded: the channel and whether the confirmation was
// still on the screen when the reset ran.
class ResetRecordingMain : public TfmMain {
public:
    ResetRecordingMain()
        : TfmMain(platform::RealClock::instance(),
                  mainwindow::InstanceOptions{QStringLiteral("kova-test-dialogs-%1").arg(QCoreApplication::applicationPid())}) {}
    std::vector<int> resets;
    bool confirmationVisibleDuringReset = false;
    void ResetChannelEq(int channel) override {
        resets.push_back(channel);
        confirmationVisibleDuringReset = fmPeqRst && fmPeqRst->isVisible();
    }
};

class MessageWindowsTest : public ::testing::Test {
protected:
    ScopedMessageService messages;
    std::unique_ptr<ResetRecordingMain> main;

    void SetUp() override {
        RegisterStyledKit();
        RegisterPanelKit();
        main = std::make_unique<ResetRecordingMain>();
        main->tmStartConnect.stop();  // no processor here
        main->CreateSecondaryWindows();
        main->show();
    }
    void TearDown() override { main.reset(); }

    // Runs act (which opens a modal window and returns when it ends) while script answers it.
    static void RunModalScript(kovatest::ModalScript& script, const std::function<void()>& act) {
        script.Start();
        act();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Stuck(), "");
    }
    static bool IsModal(QWidget* w) { return QApplication::activeModalWidget() == w; }
    void Chinese() { main->SelectLanguage(texts::kMenuTagChineseSimplified); }
    QString Text(const char* key) const { return QString::fromStdString(main->LookupText(key)); }
};

TEST_F(MessageWindowsTest, EqResetOfTheEffectChannelResetsWithTheWindowHidden) {
    TfmPeqRst& w = *main->fmPeqRst;
    kovatest::ModalScript ok;
    ok.Step("reset shown", [&] { return IsModal(&w); },
            [&] {
                EXPECT_EQ(w.lbReset->Caption(), "Are you sure to RESET EQ ?");
                EXPECT_EQ(w.windowTitle(), Text("SID_PEQRST"));
                kovatest::RenderAndSave(&w, "dialogs_peqrst_en");
                kovatest::ClickThroughWindow(w.btnOK);
            });
    RunModalScript(ok, [&] { main->ShowEqReset(18); });
    EXPECT_EQ(main->resets, std::vector<int>{18});
    EXPECT_FALSE(main->confirmationVisibleDuringReset);
    EXPECT_FALSE(w.isVisible());

    // Cancel resets nothing; a click on the main window meanwhile is blocked by the modality.
    kovatest::ModalScript cancel;
    cancel.Step("reset shown", [&] { return IsModal(&w); }, [&] { kovatest::ClickThroughWindow(w.btnCancel); });
    RunModalScript(cancel, [&] { main->ShowEqReset(3); });
    EXPECT_EQ(main->resets, std::vector<int>{18});
    EXPECT_EQ(w.Channel, 3);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MessageWindowsTest, AboutFromTheMenuShowsTheVersionAndClosesOnOk) {
    TfmAbout& w = *main->fmAbout;
    ASSERT_TRUE(main->About->isEnabled());
    kovatest::ModalScript script;
    script.Step("about shown", [&] { return IsModal(&w); },
                [&] {
                    EXPECT_EQ(w.Version->Caption(), "Version : V1.3");
                    EXPECT_EQ(w.ProductName->Caption(), "Product Name : KOVA DSP Processor Editor");
                    EXPECT_EQ(w.windowTitle(), "About");
                    kovatest::RenderAndSave(&w, "dialogs_about_en");
                    kovatest::ClickThroughWindow(w.btnOK);
                });
    RunModalScript(script, [&] { main->About->trigger(); });
    EXPECT_FALSE(w.isVisible());
}

// The preset lists opened by Store and Recall show their background picture under their
// controls: its title band around the white title, the well around the list, the bottom row
// beside Cancel. Probed on the rendered windows against the picture file.
TEST_F(MessageWindowsTest, PresetListsShowTheirBackgroundUnderTheControls) {
    const QImage base(ResourceRoot() + "/pictures/windows/work_status_base.png");
    ASSERT_EQ(base.size(), QSize(260, 319));
    auto same = [&](const QImage& img, QPoint p) {
        const QColor a = img.pixelColor(p), b = base.pixelColor(p);
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    const struct {
        TfmPresetList* list;
        const char* file;
        int height;
    } cases[] = {
        {main->fmStorePreset.get(), "dialogs_store_list_en", 319},
        {main->fmRecallPreset.get(), "dialogs_recall_list_en", 316},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TfmPresetList& w = *c.list;
        kovatest::ModalScript script;
        script.Step("list shown", [&] { return IsModal(&w); },
                    [&] {
                        const QImage img = kovatest::RenderAndSave(&w, c.file);
                        ASSERT_EQ(img.size(), QSize(260, c.height));
                        // Around the title, in the title band, beside the list, between the
                        // list's well and the edge, under the list and beside Cancel.
                        for (const QPoint p : {QPoint(3, 3), QPoint(255, 14), QPoint(4, 100), QPoint(9, 150),
                                               QPoint(250, 200), QPoint(30, 290), QPoint(230, 300)})
                            EXPECT_TRUE(same(img, p)) << p.x() << "," << p.y();
                        // The title is written in white on the band.
                        int white = 0;
                        for (int y = 6; y < 28; ++y)
                            for (int x = 12; x < 248; ++x) {
                                const QColor px = img.pixelColor(x, y);
                                if (px.red() > 220 && px.green() > 220 && px.blue() > 220) ++white;
                            }
                        EXPECT_GT(white, 30);
                        kovatest::ClickThroughWindow(w.bnCancel);
                    });
        RunModalScript(script, [&] { (c.list == main->fmStorePreset.get() ? main->bStore : main->bRecall)->Click(); });
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(MessageWindowsTest, MessageListTakesTypingAndClearEmptiesIt) {
    TfmMemo& w = *main->fmMemo;
    EXPECT_FALSE(main->MemoShow->isVisible());  // the hidden menu item
    main->MemoShow->trigger();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.windowTitle(), "Message List");
    EXPECT_EQ(w.Memo->toPlainText(), "Memo");
    w.Memo->setFocus();
    w.Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.Memo, " line two");
    EXPECT_EQ(w.Memo->toPlainText(), "Memo line two");
    kovatest::RenderAndSave(&w, "dialogs_memo");
    // Resizable: the list and the button follow the window.
    w.resize(600, 400);
    EXPECT_EQ(w.Memo->width(), 600);
    EXPECT_EQ(w.bnClearMemo->Left() + w.bnClearMemo->Width(), 592);
    QTest::mouseClick(w.bnClearMemo, Qt::LeftButton, {}, w.bnClearMemo->rect().center());
    EXPECT_EQ(w.Memo->toPlainText(), "");
    w.Close();
}

// The information and quit windows in their real modal loops, answered by clicks that pass
// Qt's modal blocking as a user's do.
TEST_F(MessageWindowsTest, InformationAndQuitWindowsAnswerClicks) {
    TfmInformation& info = *main->fmInformation;
    kovatest::ModalScript infoScript;
    infoScript.Step("information shown", [&] { return IsModal(&info); },
                    [&] {
                        EXPECT_EQ(info.lbMessage->text(), "Connect first");
                        kovatest::ClickThroughWindow(info.btnOK);
                    });
    RunModalScript(infoScript, [&] { main->ShowInformationModal("Connect first"); });
    EXPECT_FALSE(info.isVisible());

    TfmExit& exitWindow = *main->fmExit;
    bool closed = false;
    main->OnClosed = [&] { closed = true; };
    kovatest::ModalScript cancel;
    cancel.Step("quit shown", [&] { return IsModal(&exitWindow); },
                [&] { kovatest::ClickThroughWindow(exitWindow.btnCancel); });
    RunModalScript(cancel, [&] { main->Exit->trigger(); });
    EXPECT_EQ(main->ExitConfirmed, 0);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(main->isVisible());

    kovatest::ModalScript ok;
    ok.Step("quit shown", [&] { return IsModal(&exitWindow); }, [&] { kovatest::ClickThroughWindow(exitWindow.btnOK); });
    RunModalScript(ok, [&] { main->Exit->trigger(); });
    EXPECT_EQ(main->ExitConfirmed, 1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(main->isVisible());
}

// Each window takes its texts when it is shown: after a language switch the next showing has
// the new captions.
TEST_F(MessageWindowsTest, NextShowingAfterALanguageSwitchHasTheNewCaptions) {
    Chinese();
    ASSERT_NE(Text("SID_ABOUT"), "About");
    struct Case {
        TForm* window;
        QString caption;
        const char* picture;
    } cases[] = {
        {main->fmPeqRst.get(), Text("SID_PEQRST"), "dialogs_peqrst_zh"},
        {main->fmAbout.get(), Text("SID_ABOUT"), "dialogs_about_zh"},
        {main->fmInformation.get(), Text("SID_INFO_TITLE"), nullptr},
        {main->fmExit.get(), Text("SID_INFO_TITLE"), nullptr},
        {main->fmRs232Code.get(), Text("SID_RS232_CODE"), nullptr},
        {main->fmRs232CodeEnglish.get(), Text("SID_RS232_CODE"), nullptr},
    };
    for (const Case& c : cases) {
        kovatest::ShowModalNoWait(*c.window);
        EXPECT_EQ(c.window->windowTitle(), c.caption) << c.window->Name().toStdString();
        if (c.picture) kovatest::RenderAndSave(c.window, c.picture);
        c.window->Close();
    }
    EXPECT_EQ(main->fmPeqRst->lbReset->Caption(), Text("SID_PEQRST_RESET"));
    EXPECT_EQ(main->fmPeqRst->btnOK->Caption(), Text("SID_PEQRST_OK"));
}

// ---------------------------------------------------------------- viewers

TEST_F(MessageWindowsTest, ViewerColumnFollowsTheWindowWidth) {
    // The figures hold field names, bytes and offsets only; each is named and explained by the
    // document's own sentences just above and below it, in its language.
    for (const auto& [doc, word] : {std::pair{"rs232-en.html", QStringLiteral("<p><b>Figure %1. ")},
                                    std::pair{"rs232-zh.html", QStringLiteral("<p><b>图 %1　")}}) {
        QFile f(ResourceRoot() + "/docs/" + doc);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << doc;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int n = 1; n <= 3; ++n) {
            const int at = int(lines.indexOf(QStringLiteral("<p>@figure %1</p>").arg(n)));
            ASSERT_GT(at, 0) << doc << n;
            EXPECT_TRUE(lines[at - 1].startsWith(word.arg(n))) << doc << " " << lines[at - 1].toStdString();
            EXPECT_TRUE(lines[at + 1].startsWith(QStringLiteral("<p>")) && !lines[at + 1].contains(QStringLiteral("@figure")));
        }
    }
    // The figures are numbered in the order a reader meets them, and each number's caption
    // names the picture the viewer shows under it: the caption's words against the picture
    // file, the viewer's rendered figure against that file's pixels.
    struct Shown {
        const char* captionEn;
        const char* captionZh;
        const char* png;
    } const shown[] = {{"Command frame", "命令帧", "frame.png"},
                       {"Example:", "示例", "example.png"},
                       {"Reply frame", "应答帧", "reply.png"}};
    for (TfmRs232CodeViewer* v : {static_cast<TfmRs232CodeViewer*>(main->fmRs232Code.get()),
                                  static_cast<TfmRs232CodeViewer*>(main->fmRs232CodeEnglish.get())}) {
        const bool english = v == main->fmRs232CodeEnglish.get();
        QFile f(ResourceRoot() + "/docs/" + (english ? "rs232-en.html" : "rs232-zh.html"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        std::vector<int> order;  // the figure numbers in the order of the document's lines
        static const QRegularExpression marker(QStringLiteral("^<p>@figure (\\d+)</p>$"));
        for (const QString& l : lines)
            if (const auto m = marker.match(l); m.hasMatch()) order.push_back(m.captured(1).toInt());
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << v->Name().toStdString();
        v->show();
        QApplication::processEvents();
        ASSERT_EQ(v->Figures.size(), std::size(shown));
        for (std::size_t i = 0; i < std::size(shown); ++i) {
            const int n = int(i) + 1;
            const int at = int(lines.indexOf(QStringLiteral("<p>@figure %1</p>").arg(n)));
            ASSERT_GT(at, 0);
            const QString caption = QString::fromUtf8(english ? shown[i].captionEn : shown[i].captionZh);
            EXPECT_TRUE(lines[at - 1].contains(caption)) << v->Name().toStdString() << " figure " << n << ": "
                                                         << lines[at - 1].toStdString();
            const QImage file = QImage(ResourceRoot() + "/docs/" + shown[i].png).convertToFormat(QImage::Format_RGB32);
            TSkOfficeImage* figure = v->Figures[i];
            ASSERT_TRUE(figure->Visible()) << n;
            const QImage seen = kovatest::RenderAndSave(
                figure, QStringLiteral("rs232_%1_figure%2").arg(english ? "en" : "zh").arg(n));
            ASSERT_EQ(seen.size(), file.size()) << n;
            EXPECT_EQ(kovatest::PixelsDiffering(seen, file, 8), 0)
                << v->Name().toStdString() << " figure " << n << " does not show " << shown[i].png;
        }
        v->Close();
    }
    for (const char* png : {"frame.png", "reply.png", "example.png"}) {
        QFile f(ResourceRoot() + "/docs/" + png);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << png;
        const QByteArray head = f.read(24);  // the signature and the header chunk's size fields
        ASSERT_EQ(head.size(), 24);
        auto be = [&](int i) { return (uchar(head[i]) << 24) | (uchar(head[i + 1]) << 16) | (uchar(head[i + 2]) << 8) | uchar(head[i + 3]); };
        EXPECT_EQ(be(16), kDocumentColumnWidth) << png;
        EXPECT_EQ(be(20), 80) << png;
    }
    for (TfmRs232CodeViewer* v : {static_cast<TfmRs232CodeViewer*>(main->fmRs232Code.get()),
                                  static_cast<TfmRs232CodeViewer*>(main->fmRs232CodeEnglish.get())}) {
        v->show();
        const struct {
            int width, left;
        } cases[] = {{950, 150}, {750, 50}, {749, 50}, {600, 50}, {751, 50}, {752, 51}, {1200, 275}};
        for (const auto& c : cases) {
            v->resize(c.width, 600);
            EXPECT_EQ(v->RTFLabel->Left(), c.left) << c.width;
            for (TSkOfficeImage* f : v->Figures) EXPECT_EQ(f->Left(), c.left) << c.width;
        }
        v->Close();
    }
}

TEST_F(MessageWindowsTest, ViewerKeysAndWheelScrollClampedAtTheEnds) {
    TfmRs232CodeViewer& v = *main->fmRs232CodeEnglish;
    v.show();
    v.resize(600, 500);  // narrower than the column: a horizontal bar too
    QApplication::processEvents();
    QScrollBar* vb = v.ScrollBox()->verticalScrollBar();
    QScrollBar* hb = v.ScrollBox()->horizontalScrollBar();
    ASSERT_GT(vb->maximum(), 1500);
    ASSERT_GT(hb->maximum(), 60);
    vb->setValue(0);
    hb->setValue(0);
    QWidget* target = v.ScrollBox();
    target->setFocus();
    auto key = [&](Qt::Key k) { QTest::keyClick(target, k); };
    key(Qt::Key_PageDown);
    EXPECT_EQ(vb->value(), 500);
    key(Qt::Key_Down);
    EXPECT_EQ(vb->value(), 530);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(vb->value(), 470);
    key(Qt::Key_PageUp);
    EXPECT_EQ(vb->value(), 0);  // clamped
    key(Qt::Key_Up);
    EXPECT_EQ(vb->value(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(hb->value(), 30);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(hb->value(), 0);
    key(Qt::Key_Home);  // other keys do nothing
    key(Qt::Key_Space);
    EXPECT_EQ(vb->value(), 0);
    for (int i = 0; i < 40; ++i) key(Qt::Key_PageDown);
    EXPECT_EQ(vb->value(), vb->maximum());

    auto wheel = [&](int delta) {
        QWidget* port = v.ScrollBox()->viewport();
        const QPoint p = port->rect().center();
        QWheelEvent e(p, port->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &e);
    };
    vb->setValue(300);
    wheel(120);
    EXPECT_EQ(vb->value(), 270);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(vb->value(), 330);
    v.Close();
}

TEST_F(MessageWindowsTest, ViewerOpensAgainAtItsSizeNotMaximised) {
    TfmRs232CodeViewer& v = *main->fmRs232Code;
    v.showMaximized();
    QApplication::processEvents();
    v.Close();
    EXPECT_FALSE(v.isVisible());
    v.show();
    QApplication::processEvents();
    EXPECT_FALSE(v.isMaximized());
    EXPECT_EQ(v.size(), QSize(755, 666));
    EXPECT_EQ(v.RTFLabel->Left(), 52);
    v.Close();
}

TEST_F(MessageWindowsTest, HelpItemOpensTheViewerOfTheMenusLanguage) {
    for (bool english : {true, false}) {
        if (!english) Chinese();
        TfmRs232CodeViewer* expected = english ? static_cast<TfmRs232CodeViewer*>(main->fmRs232CodeEnglish.get())
                                               : static_cast<TfmRs232CodeViewer*>(main->fmRs232Code.get());
        TfmRs232CodeViewer* other = english ? static_cast<TfmRs232CodeViewer*>(main->fmRs232Code.get())
                                            : static_cast<TfmRs232CodeViewer*>(main->fmRs232CodeEnglish.get());
        bool otherShown = false;
        kovatest::ModalScript script;
        script.Step("viewer shown", [&] { return IsModal(expected); },
                    [&] {
                        otherShown = other->isVisible();
                        EXPECT_EQ(expected->windowTitle(), Text("SID_RS232_CODE"));
                        const QString stem = english ? "dialogs_rs232_en" : "dialogs_rs232_zh";
                        expected->ScrollBox()->verticalScrollBar()->setValue(0);
                        QApplication::processEvents();
                        kovatest::RenderAndSave(expected, stem + "_top");
                        QTest::keyClick(expected->ScrollBox(), Qt::Key_PageDown);
                        QApplication::processEvents();
                        kovatest::RenderAndSave(expected, stem + "_page2");
                        expected->Close();
                    });
        RunModalScript(script, [&] { main->Rs232Code->trigger(); });
        for (const auto& m : messages->shown) ADD_FAILURE() << m.text.toStdString();
        EXPECT_FALSE(otherShown) << english;
        EXPECT_FALSE(expected->isVisible());
    }
}

// Both documents describe every command code of the protocol, and their figures stand in the
// text's column, in order, inside the text.
TEST_F(MessageWindowsTest, DocumentsListEveryCommandCodeAndPlaceTheirFigures) {
    QFile header(QStringLiteral(KOVA_SOURCE_DIR "/protocol/CommandCodes.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString codes = QString::fromUtf8(header.readAll());
    static const QRegularExpression codeLine(QStringLiteral("constexpr std::uint8_t (CMD_\\w+) = (\\d+);"));
    std::vector<std::pair<QString, int>> all;
    for (auto it = codeLine.globalMatch(codes); it.hasNext();) {
        const auto m = it.next();
        all.emplace_back(m.captured(1), m.captured(2).toInt());
    }
    ASSERT_GT(all.size(), 50u);
    for (const char* doc : {"rs232-en.html", "rs232-zh.html"}) {
        QFile f(ResourceRoot() + "/docs/" + doc);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << doc;
        const QString text = QString::fromUtf8(f.readAll());
        for (const auto& [name, value] : all) {
            const QString upper = QStringLiteral("<b>0x") + QStringLiteral("%1").arg(value, 2, 16, QChar('0')).toUpper() +
                                  QStringLiteral(" (%1) ").arg(value);
            EXPECT_TRUE(text.contains(upper)) << doc << ": " << name.toStdString() << " " << upper.toStdString();
        }
    }
    for (TfmRs232CodeViewer* v : {static_cast<TfmRs232CodeViewer*>(main->fmRs232Code.get()),
                                  static_cast<TfmRs232CodeViewer*>(main->fmRs232CodeEnglish.get())}) {
        // The document is read when the viewer is first shown, not at start-up.
        EXPECT_FALSE(v->DocumentLoaded());
        v->show();
        EXPECT_TRUE(v->DocumentLoaded());
        EXPECT_TRUE(v->RTFLabel->RichText().startsWith("{\\rtf"));
        EXPECT_GT(v->RTFLabel->Height(), 2000);
        ASSERT_EQ(v->Figures.size(), 3u);
        const int labelTop = v->RTFLabel->Top();
        const int labelBottom = labelTop + v->RTFLabel->Height();
        int previousBottom = labelTop;
        // The figures stand in the text in the order of their numbers.
        for (int i : {0, 1, 2}) {
            TSkOfficeImage* f = v->Figures[std::size_t(i)];
            EXPECT_TRUE(f->isVisibleTo(v)) << i;
            EXPECT_EQ(f->Width(), kDocumentColumnWidth);
            EXPECT_GE(f->Top(), previousBottom) << i;
            EXPECT_LE(f->Top() + f->Height(), labelBottom) << i;
            previousBottom = f->Top() + f->Height();
        }
        v->Close();
    }
}

}  // namespace
}  // namespace kova::dialogs
