#pragma once
// One private screen per test process with the bridge's toolkit on it, the
// screen capture prepared on the toolkit's display as at start-up, and the
// bridge's own capture frame ready to be shown.
//
// The screen and the toolkit last until the process ends: Tk keeps its
// display connection open after its interpreter is gone, so the server
// must not go away under it while the process still runs events.

#include "support/private_display.hpp"
#include "capture/test_scene.hpp"
#include "tk/interp.hpp"

namespace capture_testing {

using testing_support::PrivateDisplay;
using testing_support::ChildProgram;

constexpr int desk_width = 1280;
constexpr int desk_height = 800;

struct Desk {
    PrivateDisplay& server;
    tk::Interp& toolkit;
};

Desk& shared_desk();

// Shows the capture frame with its corner at (x, y), above every window
// there, and returns its rectangle as the toolkit reports it.
Box show_capture_frame(Desk& desk, int x, int y);
void hide_capture_frame(Desk& desk);

} // namespace capture_testing
