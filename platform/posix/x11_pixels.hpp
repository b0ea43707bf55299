#pragma once
// Pixels read from the X server, turned into 8-bit red, green and blue.

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::x11 {

// Where red, green and blue sit in a pixel value. Taken from the visual of
// the drawable the pixels were read from: XGetImage fills the masks in for
// windows but leaves them empty for pixmaps.
struct ChannelMasks {
    unsigned long red = 0, green = 0, blue = 0;
};

ChannelMasks masks_of(const Visual* visual);

// True when pixels of this depth and visual class can be converted: the
// colour lies in the pixel value itself (TrueColor), not in a colour map.
bool is_convertible(const Visual* visual);

struct ImageDeleter {
    void operator()(XImage* image) const noexcept;
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// A destination in a buffer of packed RGB rows, 3 bytes a pixel.
struct RgbTarget {
    std::uint8_t* first = nullptr; // the pixel where the copy's top-left lands
    std::size_t row_bytes = 0;     // distance from one row to the next
};

// Copies the whole of `image` to `target`, converting each pixel with
// `masks`; bits outside the masks (the alpha of a 32-bit window) are
// ignored. Returns false, copying nothing, for pixel sizes other than 8,
// 16, 24 and 32 bits.
bool copy_to_rgb(const XImage& image, const ChannelMasks& masks, RgbTarget target);

} // namespace platform::x11
