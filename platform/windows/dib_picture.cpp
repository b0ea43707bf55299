/*
 * Cuts a wanted rectangle out of a bottom-up, padded BGR bitmap and returns it as tightly packed
 * top-down RGB.
 */
#include "platform/windows/dib_picture.hpp"

#include <algorithm>

namespace platform::windows {

std::size_t dib_row_bytes(int width) noexcept
{
    // Width 5 gives 15 + 3 = 18, rounded down to 16; width 4 gives 15, rounded down to 12, so no
    // padding.
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

ScreenPart piece_of_picture(const DibPicture& picture, const ScreenRect& wanted)
{
    ScreenPart part;
    part.picture = ScreenRect{0, 0, picture.width, picture.height};

    long long left = std::clamp<long long>(wanted.left, 0, picture.width);
    long long top = std::clamp<long long>(wanted.top, 0, picture.height);
    // The lower bound is the clamped left, not 0, so a rectangle with its sides reversed gets zero
    // width instead of a negative one that the size computation would wrap.
    long long right = std::clamp<long long>(wanted.right, left, picture.width);
    long long bottom = std::clamp<long long>(wanted.bottom, top, picture.height);
    part.piece = ScreenRect{left, top, right, bottom};
    // Leaves rgb empty and does not touch bits.
    if (right == left || bottom == top)
        return part;

    const std::size_t row_bytes = dib_row_bytes(picture.width);
    const auto width = static_cast<std::size_t>(right - left);
    part.rgb.resize(width * static_cast<std::size_t>(bottom - top) * 3);
    std::uint8_t* out = part.rgb.data();
    for (long long y = top; y < bottom; ++y) {
        // Row y from the top is row height - 1 - y from the bottom.
        const std::uint8_t* in = picture.bits + static_cast<std::size_t>(picture.height - 1 - y) * row_bytes
            + static_cast<std::size_t>(left) * 3;
        for (std::size_t x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2]; // red
            out[1] = in[1]; // green
            out[2] = in[0]; // blue
        }
    }
    return part;
}

} // namespace platform::windows
