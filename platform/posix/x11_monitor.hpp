#pragma once
// The primary monitor's area, in root window coordinates.

#include "platform/posix/x11_screen.hpp"

namespace platform::x11 {

// The area of the monitor that RandR names primary, as far as it lies on
// the screen; the whole screen when it names none (Xvfb, a single output
// nobody marked) or cannot name one (RandR older than 1.5). Asked afresh at
// every call, since monitors come and go and the screen can be resized.
// Throws bridge::SystemError when not even the screen's size can be read.
ScreenRect primary_monitor(const Screen& screen);

} // namespace platform::x11
