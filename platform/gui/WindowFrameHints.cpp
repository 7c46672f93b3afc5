/*
 * Talks to the X server directly, through the XCB connection Qt already holds, for two jobs:
 * writing a fixed dialog frame's Motif hints, and learning the frame a window manager will draw
 * before the window is shown. Both paths get the connection from Qt's X11 native interface. Both
 * return their empty result, false or null margins, when that connection is missing or the build
 * has no XCB. Atoms are interned on every call, and each reply XCB allocates is released with
 * free. WindowFrameExtents trusts what Qt reports first and only then asks the window manager,
 * polling the window's property for the answer.
 */
#include "platform/gui/WindowFrameHints.h"

#include <QGuiApplication>
#include <QWidget>

#include <vector>

#if defined(KOVA_HAVE_XCB)
#include <QElapsedTimer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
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
    // sizeof kName - 1 leaves out the terminating NUL, so the atom name is just the visible
    // characters.
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return false;
    // The five words follow the Motif hint record: flags naming which fields count, functions,
    // decorations, input mode and status. With closeButton true the functions word is move|close,
    // 4|32 = 36, and decorations are border|title, 2|8 = 10.
    const std::uint32_t hints[5] = {
        kMwmHintsFunctions | kMwmHintsDecorations,
        FixedFrameFunctions(closeButton),
        kMwmDecorBorder | kMwmDecorTitle,
        0,  // input mode
        0,  // status
    };
    // The property's type is the hints atom itself, in 32-bit format with five items, and REPLACE
    // discards whatever Qt wrote before.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 5, hints);
    std::free(atom);
    // Flushing sends the request now instead of leaving it buffered until Qt next flushes the
    // connection.
    xcb_flush(c);
    return true;
#else
    (void)window;
    (void)closeButton;
    return false;
#endif
}

#if defined(KOVA_HAVE_XCB) && QT_CONFIG(xcb)
namespace {
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    // only_if_exists is 0, so the server creates the atom when it does not know it yet; a failed
    // request gives no reply and yields XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window property (at most max of them); empty when it is not set.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t max) {
    std::vector<std::uint32_t> out;
    // The length argument counts 32-bit units from offset 0, so max bounds items, not bytes; the
    // value length comes back in bytes, hence the division by four. An absent property replies
    // with format 0 and gives an empty vector.
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, max), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}
}  // namespace
#endif

QMargins WindowFrameExtents(QWidget* window) {
    if (!window || !window->isWindow()) return {};
    window->winId();  // the native window exists: the platform reports its frame where it knows it
    const QRect frame = window->frameGeometry(), client = window->geometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    // A shown window's geometry counts even when its margins are null, as for an undecorated
    // window; a hidden window with non-null margins means the platform already knew them.
    if (window->isVisible() || !known.isNull()) return known;
#if defined(KOVA_HAVE_XCB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = InternAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = InternAtom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return {};
    // Only a window manager that announces the request answers it.
    bool supported = false;
    // The root's supported list is read up to 4096 atoms; a request atom listed beyond that counts
    // as unsupported.
    for (std::uint32_t a : Cardinals(c, root, InternAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096))
        supported = supported || a == request;
    if (!supported) return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_delete_property(c, id, extents);  // an answer read below is the one to this request
    xcb_client_message_event_t ask;
    std::memset(&ask, 0, sizeof ask);
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = id;
    ask.type = request;
    // The request goes to the root window with both substructure masks, as EWMH asks of client
    // messages meant for the window manager; its data words stay zero.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    QElapsedTimer waited;
    waited.start();
    // Each pass is a full round trip that reads the property. The loop sleeps 2 ms between passes
    // until the answer appears or 500 ms have passed, then falls through to null margins.
    do {
        const std::vector<std::uint32_t> v = Cardinals(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4) {
            // left, right, top, bottom in device pixels.
            const double ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
            auto logical = [ratio](std::uint32_t px) { return int(std::lround(px / ratio)); };
            // The property holds left, right, top, bottom, but QMargins takes left, top, right,
            // bottom, hence indices 0, 2, 1, 3. At ratio 2, extents 4, 4, 30, 4 become margins 2,
            // 15, 2, 2.
            return {logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3])};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (waited.elapsed() < 500);
#endif
    return {};
}

}  // namespace kova::platform
