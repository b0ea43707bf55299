#pragma once
// The platform's screen capture of the primary screen, without layered
// windows (windows with an opacity of their own, such as the capture frame).

#include <cstdint>
#include <vector>

namespace platform {

struct ScreenRect {
    // Left and top are inclusive, right and bottom exclusive, in screen
    // pixels; any value may lie outside the screen.
    long long left = 0, top = 0, right = 0, bottom = 0;
};

// A piece of the primary screen's picture.
struct ScreenPart {
    // The picture of the whole primary screen, in screen coordinates.
    ScreenRect picture;
    // The piece of it that was asked for and lies on it (possibly empty),
    // in screen coordinates, and its pixels: rows top-down, 3 bytes a pixel
    // (red, green, blue), no padding.
    ScreenRect piece;
    std::vector<std::uint8_t> rgb;
};

// Start-up: connects the capture to the display. `display` is the
// toolkit's display connection (a Display* on X11; unused on Windows).
// Throws bridge::StartupError when the capture cannot work on this display.
void prepare_screen_capture(void* display);

// The part of the primary screen's picture that lies within `wanted`.
// Only that part is read, so the cost follows `wanted`, not the screen.
// Throws bridge::SystemError when the screen cannot be read.
ScreenPart grab_primary_screen(const ScreenRect& wanted);

} // namespace platform
