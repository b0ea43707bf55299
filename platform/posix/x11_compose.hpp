#pragma once
// The screen's picture with layered windows left out, composed from the
// top-level windows' own contents.
//
// Every child of the root window is redirected (see capture_x11.cpp), so
// each one's contents can be read whole with XGetImage, including the parts
// that other windows cover. The picture is the background layer with the
// top-level windows that are not layered painted over it, bottom to top:
// what the screen would show if the layered windows were not there.
//
// A top-level window is layered when it, or its client window (the window
// a window manager has reparented into it, the one carrying WM_STATE), has
// _NET_WM_WINDOW_OPACITY below 0xFFFFFFFF. Tk puts that property on the
// wrapper window of a toplevel with -alpha below 1, as the capture frame is.
//
// The background layer is the root window's background pixmap when a
// desktop program has published it in _XROOTPMAP_ID or ESETROOT_PMAP_ID.
// Otherwise the root's background cannot be read back from the server:
// reading the root window gives the framebuffer, into which the server has
// already painted every redirected window, the layered ones included, as
// if opaque. So the framebuffer is used, except under layered windows,
// which are made black there; wherever a window that is not layered lies
// beneath or above them, its own pixels replace the black.
//
// Windows with a shape of their own (the SHAPE extension) are painted as
// their bounding rectangles.

#include "platform/posix/x11_screen.hpp"

#include <cstdint>
#include <vector>

namespace platform::x11 {

// The picture's pixels within `piece`, which must lie on the screen: rows
// top-down, 3 bytes a pixel (red, green, blue). Only `piece` is read from
// the server. Throws bridge::SystemError when the window list or the
// background cannot be read; windows that vanish meanwhile are passed over.
std::vector<std::uint8_t> compose_without_layered(const Screen& screen, const ScreenRect& piece);

} // namespace platform::x11
