/*
 * Copies the piece of the requested rectangle that the platform grab delivers into a black image
 * of exactly the requested size. Both rectangles are shifted to the grabbed picture's origin and
 * checked against each other before any row is copied.
 */
#include "scan/capture.hpp"

#include "platform/capture.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace scan {

RgbImage capture_screen_area(int x, int y, int width, int height)
{
    // A negative size becomes 0 here, since the image's constructor would turn it into a huge
    // unsigned count.
    if (width <= 0 || height <= 0)
        return RgbImage(std::max(width, 0), std::max(height, 0));

    // Widened before adding, so that x + width cannot overflow int.
    platform::ScreenRect rect{x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height};
    platform::ScreenPart part = platform::grab_primary_screen(rect);

    // Into the picture's own coordinates, where its corner is (0, 0).
    const long long picture_left = part.picture.left, picture_top = part.picture.top;
    rect.left -= picture_left;
    rect.right -= picture_left;
    rect.top -= picture_top;
    rect.bottom -= picture_top;
    platform::ScreenRect piece{part.piece.left - picture_left, part.piece.top - picture_top,
                               part.piece.right - picture_left, part.piece.bottom - picture_top};

    // Everything the picture does not cover stays black.
    RgbImage image(width, height);
    if (piece.left >= piece.right || piece.top >= piece.bottom)
        return image;
    const auto piece_row = static_cast<std::size_t>(piece.right - piece.left) * 3;
    // memcpy checks nothing, so these bounds keep each row inside both buffers.
    if (piece.left < rect.left || piece.top < rect.top || piece.right > rect.right || piece.bottom > rect.bottom
        || part.rgb.size() != piece_row * static_cast<std::size_t>(piece.bottom - piece.top))
        throw std::logic_error("the platform capture returned a piece outside the rectangle asked for");
    const auto image_row = static_cast<std::size_t>(width) * 3;
    for (long long row = piece.top; row < piece.bottom; ++row) {
        const std::uint8_t* from = part.rgb.data() + static_cast<std::size_t>(row - piece.top) * piece_row;
        // With x = -10 and a piece starting at screen column 0, each row begins 10 pixels in, at
        // byte 30.
        std::uint8_t* to = image.pixels.data() + static_cast<std::size_t>(row - rect.top) * image_row
                           + static_cast<std::size_t>(piece.left - rect.left) * 3;
        std::memcpy(to, from, piece_row);
    }
    return image;
}

} // namespace scan
