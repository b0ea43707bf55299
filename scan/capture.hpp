#pragma once
// The screen rectangle under the capture frame, as an image.

#include "scan/image.hpp"

namespace scan {

// The image of the screen rectangle with corners (x, y) and (x + width,
// y + height), taken from the primary screen with layered windows left out:
// exactly width x height pixels, black wherever the rectangle leaves the
// primary screen. Throws bridge::SystemError when the screen cannot be read.
RgbImage capture_screen_area(int x, int y, int width, int height);

} // namespace scan
