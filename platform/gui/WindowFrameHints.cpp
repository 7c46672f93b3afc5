#include "platform/gui/WindowFrameHints.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(KOVA_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace kova::platform {

bool ApplyFixedFrameHints(QWidget* window, bool closeButton) {
#if defined(KOVA_HAVE_XCB) && QT_CONFIG(xcb)
    if (!window || !window->isWindow()) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    // Qt writes these hints itself whenever the window's flags change, always with the resize
    // function; they are written again here just before the window is mapped.
    const auto id = static_cast<xcb_window_t>(window->winId());
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return false;
    const std::uint32_t hints[5] = {
        kMwmHintsFunctions | kMwmHintsDecorations,
        FixedFrameFunctions(closeButton),
        kMwmDecorBorder | kMwmDecorTitle,
        0,  // input mode
        0,  // status
    };
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 5, hints);
    std::free(atom);
    xcb_flush(c);
    return true;
#else
    (void)window;
    (void)closeButton;
    return false;
#endif
}

}  // namespace kova::platform
