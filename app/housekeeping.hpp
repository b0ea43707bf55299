#pragma once
// The two housekeeping timers: the frame's size put back every 12 s, the
// console cleared every 180 s. Each re-arms itself as its last step, so a
// failure before that stops it for the rest of the run.

#include "tk/interp.hpp"

namespace app {

void arm_reset_scan_window(tk::Interp& root, int delay_ms);
void arm_clear_console_log(tk::Interp& root, int delay_ms);

} // namespace app
