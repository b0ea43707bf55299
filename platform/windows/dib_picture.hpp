#pragma once
// The screen picture as GDI delivers it: a 24-bit device-independent
// bitmap, and the piece of it that a capture asks for.

#include "platform/capture.hpp"

#include <cstddef>
#include <cstdint>

namespace platform::windows {

// A bottom-up 24-bit DIB: the screen's bottom row first, 3 bytes a pixel in
// the order blue, green, red, each row padded at its end to a multiple of
// 4 bytes. The bytes belong to the caller.
struct DibPicture {
    int width = 0;
    int height = 0;
    const std::uint8_t* bits = nullptr; // dib_row_bytes(width) * height bytes
};

// The bytes of one DIB row: (3 * width + 3) rounded down to a multiple of 4.
std::size_t dib_row_bytes(int width) noexcept;

// The part of `picture`, which shows the screen from (0, 0), that lies
// within `wanted`, as top-down RGB rows without padding. A `wanted` that
// misses the picture gives an empty piece.
ScreenPart piece_of_picture(const DibPicture& picture, const ScreenRect& wanted);

} // namespace platform::windows
