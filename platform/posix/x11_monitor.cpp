#include "platform/posix/x11_monitor.hpp"

#include "core/error.hpp"

#include <X11/extensions/Xrandr.h>

namespace platform::x11 {

namespace {

bool find_primary(const Screen& screen, ScreenRect& area)
{
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(screen.display, screen.root, True, &count);
    if (monitors == nullptr)
        return false;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.primary && m.width > 0 && m.height > 0) {
            area = ScreenRect{m.x, m.y, static_cast<long long>(m.x) + m.width, static_cast<long long>(m.y) + m.height};
            found = true;
        }
    }
    XRRFreeMonitors(monitors);
    return found;
}

} // namespace

ScreenRect primary_monitor(const Screen& screen)
{
    // The root window's geometry, not DisplayWidth/DisplayHeight: those are
    // the sizes Xlib saw when the connection opened.
    Window root_of_root;
    int x, y;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(screen.display, screen.root, &root_of_root, &x, &y, &width, &height, &border, &depth))
        throw bridge::SystemError("cannot read the screen size of X display '" + screen.name() + "'");
    const ScreenRect whole{0, 0, width, height};

    // A monitor can be declared larger than the screen; only the screen's
    // pixels can be read.
    ScreenRect area;
    if (screen.has_monitors && find_primary(screen, area))
        return intersection(area, whole);
    return whole;
}

} // namespace platform::x11
