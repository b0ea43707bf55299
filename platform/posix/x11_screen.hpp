#pragma once
// What the capture learnt about the toolkit's display at start-up.

#include "platform/capture.hpp"
#include "platform/posix/x11_pixels.hpp"

#include <X11/Xlib.h>

#include <algorithm>
#include <string>

namespace platform::x11 {

struct Screen {
    Display* display = nullptr; // the toolkit's connection; the toolkit owns it
    Window root = None;
    int root_depth = 0;
    ChannelMasks root_masks;
    // RandR 1.5 or later: the server can name a primary monitor.
    bool has_monitors = false;
    Atom opacity = None;         // _NET_WM_WINDOW_OPACITY
    Atom wm_state = None;        // WM_STATE, set on client windows by a window manager
    Atom root_pixmap = None;     // _XROOTPMAP_ID
    Atom esetroot_pixmap = None; // ESETROOT_PMAP_ID

    std::string name() const { return DisplayString(display); }
};

inline bool is_empty(const ScreenRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

inline ScreenRect intersection(const ScreenRect& a, const ScreenRect& b)
{
    ScreenRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (is_empty(r))
        return ScreenRect{};
    return r;
}

inline long long width_of(const ScreenRect& r) { return r.right - r.left; }
inline long long height_of(const ScreenRect& r) { return r.bottom - r.top; }

} // namespace platform::x11
