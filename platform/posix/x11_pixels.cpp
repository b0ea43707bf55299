#include "platform/posix/x11_pixels.hpp"

#include <X11/Xutil.h>

#include <bit>

namespace platform::x11 {

namespace {

// One channel of a pixel value, scaled to 8 bits. A channel of fewer bits
// (the 5 or 6 of a 16-bit screen) is spread over the full range, so its
// largest value becomes 255.
class Channel {
public:
    explicit Channel(unsigned long mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)),
          bits_(std::popcount(mask)), largest_(mask == 0 ? 0 : mask >> shift_)
    {
    }

    std::uint8_t of(unsigned long pixel) const
    {
        unsigned long value = (pixel & mask_) >> shift_;
        if (bits_ == 8)
            return static_cast<std::uint8_t>(value);
        if (bits_ > 8)
            return static_cast<std::uint8_t>(value >> (bits_ - 8));
        if (largest_ == 0)
            return 0;
        return static_cast<std::uint8_t>((value * 255 + largest_ / 2) / largest_);
    }

private:
    unsigned long mask_;
    int shift_;
    int bits_;
    unsigned long largest_;
};

unsigned long pixel_at(const std::uint8_t* p, int bytes, bool lsb_first)
{
    unsigned long value = 0;
    if (lsb_first) {
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | p[i];
    } else {
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | p[i];
    }
    return value;
}

// The usual case, a 32-bit pixel with 8 bits a channel in the low three
// bytes (x8r8g8b8 or a8r8g8b8): the bytes are picked out directly.
bool is_plain_xrgb(const XImage& image, const ChannelMasks& masks)
{
    return image.bits_per_pixel == 32 && masks.red == 0xff0000 && masks.green == 0xff00 && masks.blue == 0xff;
}

} // namespace

ChannelMasks masks_of(const Visual* visual)
{
    return ChannelMasks{visual->red_mask, visual->green_mask, visual->blue_mask};
}

bool is_convertible(const Visual* visual)
{
    return visual->c_class == TrueColor;
}

void ImageDeleter::operator()(XImage* image) const noexcept
{
    XDestroyImage(image);
}

bool copy_to_rgb(const XImage& image, const ChannelMasks& masks, RgbTarget target)
{
    const int bits = image.bits_per_pixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const auto* source = reinterpret_cast<const std::uint8_t*>(image.data);
    const bool lsb_first = image.byte_order == LSBFirst;

    if (is_plain_xrgb(image, masks)) {
        // Byte offsets of red, green and blue within the 4 bytes.
        const int r = lsb_first ? 2 : 1, g = lsb_first ? 1 : 2, b = lsb_first ? 0 : 3;
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* in = source + static_cast<std::size_t>(y) * image.bytes_per_line;
            std::uint8_t* out = target.first + static_cast<std::size_t>(y) * target.row_bytes;
            for (int x = 0; x < image.width; ++x, in += 4, out += 3) {
                out[0] = in[r];
                out[1] = in[g];
                out[2] = in[b];
            }
        }
        return true;
    }

    const Channel red(masks.red), green(masks.green), blue(masks.blue);
    const int bytes = bits / 8;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = source + static_cast<std::size_t>(y) * image.bytes_per_line;
        std::uint8_t* out = target.first + static_cast<std::size_t>(y) * target.row_bytes;
        for (int x = 0; x < image.width; ++x, in += bytes, out += 3) {
            unsigned long pixel = pixel_at(in, bytes, lsb_first);
            out[0] = red.of(pixel);
            out[1] = green.of(pixel);
            out[2] = blue.of(pixel);
        }
    }
    return true;
}

} // namespace platform::x11
