#pragma once
// The scan cycle: every 5 s after the end of the previous scan, the screen
// under the capture frame is captured and read, and its trade lines are
// handed to the command-file writer.

#include "scan/image.hpp"
#include "tk/interp.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scan {

// The four operations a scan calls, in this order. The program uses the
// real ones; tests may put others in their place.
struct ScanSteps {
    std::function<RgbImage(int x, int y, int width, int height)> capture_screen_area;
    std::function<std::string(const RgbImage&)> recognize_text;
    std::function<std::vector<std::string>(std::string_view)> extract_valid_trades;
    std::function<void(const std::vector<std::string>&)> save_to_file;
};

ScanSteps real_scan_steps();

// Registers scan_for_alert with the toolkit and arms its timer on the
// main window "." for `delay_ms`. Each scan re-arms it with the same delay
// as its last step; a scan that fails is not re-armed.
void arm_scan(tk::Interp& root, ScanSteps steps, int delay_ms);

} // namespace scan
