// Driving windows under Qt's real modality: input that enters through the window system (and so
// passes Qt's modal blocking, as a user's does), a modal showing that does not wait, and a script
// of steps that runs from a timer inside a modal window's own nested event loop.
// Header only; the test links Qt6::Test.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

namespace kovatest {

// Shows the form application-modal, as ShowModal does, but returns at once so that the test
// drives it from outside; the modality ends when the form hides.
inline void ShowModalNoWait(TForm& form) {
    if (form.isVisible()) return;
    struct EndOnHide : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Hide) {
                auto* w = static_cast<QWidget*>(o);
                w->removeEventFilter(this);
                w->setWindowModality(Qt::NonModal);
                deleteLater();
            }
            return false;
        }
    };
    form.SetModalResult(0);
    form.installEventFilter(new EndOnHide);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
}

// The point of a widget, in its top-level window's coordinates (its centre by default).
inline QPoint WindowPoint(const QWidget* w, QPoint local = QPoint(-1, -1)) {
    if (local.x() < 0) local = w->rect().center();
    return w->mapTo(w->window(), local);
}

// A click (or double-click) on a widget, sent to its top-level window as the window system
// sends it: Qt drops it when a modal window blocks that window.
inline void ClickThroughWindow(const QWidget* w, QPoint local = QPoint(-1, -1), bool twice = false) {
    QWindow* win = w->window()->windowHandle();
    if (!win) return;
    if (twice)
        QTest::mouseDClick(win, Qt::LeftButton, {}, WindowPoint(w, local));
    else
        QTest::mouseClick(win, Qt::LeftButton, {}, WindowPoint(w, local));
}

// A double-click on a widget as a user makes it: the first click goes to the widget's window; the
// rest of the double-click goes to whichever window is on top at that point by then (one that the
// first click opened over it), as the window system delivers it.
inline void DoubleClickAsUser(const QWidget* w, QPoint local = QPoint(-1, -1)) {
    if (local.x() < 0) local = w->rect().center();
    const QPoint global = w->mapToGlobal(local);
    ClickThroughWindow(w, local);
    QWidget* top = QApplication::topLevelAt(global);
    if (!top || !top->windowHandle()) top = w->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, top->mapFromGlobal(global));
}

// Typed text sent to a top-level window: it reaches the window's
// focus widget unless a modal window blocks it.
inline void TypeThroughWindow(const QWidget* window, const QString& text) {
    QWindow* win = window->window()->windowHandle();
    if (!win) return;
    for (QChar ch : text) {
        const char c = ch.toLatin1();
        QTest::keyClick(win, c);
    }
}

// Typing into an entry as a keyboard (or an input method's commit) delivers it: one key event per
// character, carrying the character's text; characters beyond ASCII come as key events of no key.
inline void TypeCharacters(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(w, QString(ch));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Steps that run one after the other from a timer, inside whatever event loop is running (a
// modal window's nested loop included): each step waits until its condition holds, then acts.
// A script that does not finish within its time limit closes the active modal windows, so that
// a broken window never hangs the test, and reports which step it waited for.
class ModalScript {
public:
    explicit ModalScript(int limitMs = 20000) : limitMs_(limitMs) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.setInterval(5);
    }
    ModalScript& Step(std::string name, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(name), std::move(ready), std::move(act)});
        return *this;
    }
    void Start() {
        clock_.start();
        timer_.start();
    }
    bool Done() const { return next_ == steps_.size(); }
    // The step waited for when the time ran out ("" when none).
    std::string Stuck() const { return stuck_; }

private:
    struct Entry {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Tick() {
        if (Done()) {
            timer_.stop();
            return;
        }
        if (clock_.elapsed() > limitMs_) {
            stuck_ = steps_[next_].name;
            next_ = steps_.size();
            timer_.stop();
            for (int i = 0; i < 16; ++i)
                if (QWidget* modal = QApplication::activeModalWidget()) modal->hide();
            return;
        }
        Entry& e = steps_[next_];
        if (!e.ready()) return;
        ++next_;
        e.act();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    int limitMs_;
    std::vector<Entry> steps_;
    std::size_t next_ = 0;
    std::string stuck_;
};

}  // namespace kovatest
