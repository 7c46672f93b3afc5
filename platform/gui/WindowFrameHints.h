// What a window of a fixed dialog frame tells the window manager on X11: the Motif hints
// (_MOTIF_WM_HINTS) with its functions (move, and close when the frame has a close button;
// never minimise, maximise or resize) and decorations (border and title, no buttons but close).
// The equal minimum and maximum sizes that make the frame fixed are the window's own
// constraints (WM_NORMAL_HINTS); see TForm.
#pragma once

#include <QMargins>

#include <cstdint>

class QWidget;

namespace kova::platform {

// The Motif hint values this layer writes (the fields of _MOTIF_WM_HINTS).
inline constexpr std::uint32_t kMwmHintsFunctions = 1u, kMwmHintsDecorations = 2u;
inline constexpr std::uint32_t kMwmFuncAll = 1u, kMwmFuncResize = 2u, kMwmFuncMove = 4u, kMwmFuncMinimize = 8u,
                               kMwmFuncMaximize = 16u, kMwmFuncClose = 32u;
inline constexpr std::uint32_t kMwmDecorAll = 1u, kMwmDecorBorder = 2u, kMwmDecorResizeH = 4u, kMwmDecorTitle = 8u,
                               kMwmDecorMenu = 16u, kMwmDecorMinimize = 32u, kMwmDecorMaximize = 64u;

// The functions a fixed dialog frame offers: move, and close when it has a close button.
constexpr std::uint32_t FixedFrameFunctions(bool closeButton) {
    return kMwmFuncMove | (closeButton ? kMwmFuncClose : 0u);
}

// Writes the Motif hints of a fixed dialog frame on the window's native window (created here when
// it does not exist yet). Does nothing on other window systems than X11. Returns true when written.
bool ApplyFixedFrameHints(QWidget* window, bool closeButton);

// The frame the window manager puts around a window (title bar and borders), in the window's
// coordinates. The frame Qt reports for a shown window, or for one not shown yet where the
// platform knows it then. On X11 Qt does not know the frame of a window before it is mapped: the
// window manager is asked for it (_NET_REQUEST_FRAME_EXTENTS, when it supports the request) and
// its answer awaited for at most half a second. Null margins when no frame is known: no window
// manager, or no answer.
QMargins WindowFrameExtents(QWidget* window);

}  // namespace kova::platform
