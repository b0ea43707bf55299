#pragma once
// The capture frame: the toolkit's main window ".", small, black and 30 %
// opaque, with its "Start" button. Its screen rectangle is what every scan
// reads.

#include "tk/interp.hpp"

#include <functional>

namespace app {

inline constexpr const char* frame_title = "Khung đọc cảnh báo";
inline constexpr const char* frame_size = "300x150";
inline constexpr const char* start_button = ".open_file_window_btn";

// Titles and sizes the main window, adds the "Start" button that runs
// `on_start`, makes the window 30 % opaque and black.
void build_capture_frame(tk::Interp& root, std::function<void()> on_start);

} // namespace app
