#pragma once
// The root window's children as the capture sees them.

#include "platform/posix/x11_screen.hpp"

#include <vector>

namespace platform::x11 {

struct TopLevel {
    Window window = None;
    ScreenRect outer;     // the window with its border, in root coordinates
    int border = 0;       // border width; the window's origin is outer's corner plus this
    Visual* visual = nullptr;
    ScreenRect shown;     // outer within the area asked for
    bool layered = false;
};

// The viewable InputOutput children of the root that reach into `area`,
// bottom to top in stacking order, each with its layered state. Children
// that vanish while they are being looked at are left out. Throws
// bridge::SystemError when the root's children cannot be listed. Must run
// under an ErrorTrap.
std::vector<TopLevel> top_levels_within(const Screen& screen, const ScreenRect& area);

} // namespace platform::x11
