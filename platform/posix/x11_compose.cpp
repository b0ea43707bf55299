#include "platform/posix/x11_compose.hpp"

#include "core/error.hpp"
#include "platform/posix/x11_windows.hpp"

#include <X11/Xatom.h>

#include <cstring>

namespace platform::x11 {

namespace {

// The picture of `area` while it is being composed.
class Canvas {
public:
    explicit Canvas(const ScreenRect& area)
        : area_(area), row_bytes_(static_cast<std::size_t>(width_of(area)) * 3),
          rgb_(row_bytes_ * static_cast<std::size_t>(height_of(area)), 0)
    {
    }

    // Where the pixel at (x, y), in root coordinates, lands.
    RgbTarget at(long long x, long long y)
    {
        std::size_t offset = static_cast<std::size_t>(y - area_.top) * row_bytes_
                             + static_cast<std::size_t>(x - area_.left) * 3;
        return RgbTarget{rgb_.data() + offset, row_bytes_};
    }

    void make_black(const ScreenRect& part)
    {
        for (long long y = part.top; y < part.bottom; ++y)
            std::memset(at(part.left, y).first, 0, static_cast<std::size_t>(width_of(part)) * 3);
    }

    const ScreenRect& area() const { return area_; }
    std::vector<std::uint8_t> take() { return std::move(rgb_); }

private:
    ScreenRect area_;
    std::size_t row_bytes_;
    std::vector<std::uint8_t> rgb_;
};

ImagePtr read_pixels(Display* display, Drawable drawable, long long x, long long y, long long width,
                     long long height)
{
    return ImagePtr(XGetImage(display, drawable, static_cast<int>(x), static_cast<int>(y),
                              static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap));
}

// The pixmap a desktop program set as the root's background and published
// for others to read, or None.
Pixmap published_root_pixmap(const Screen& screen)
{
    for (Atom property : {screen.root_pixmap, screen.esetroot_pixmap}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(screen.display, screen.root, property, 0, 1, False, XA_PIXMAP, &type, &format,
                               &count, &after, &data)
            != Success)
            continue;
        Pixmap pixmap = None;
        if (type == XA_PIXMAP && format == 32 && count == 1)
            pixmap = static_cast<Pixmap>(reinterpret_cast<const unsigned long*>(data)[0]);
        if (data != nullptr)
            XFree(data);
        if (pixmap != None)
            return pixmap;
    }
    return None;
}

long long floor_div(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One dimension of the tile's part that `from`..`to` needs: the span
// itself, shifted into the tile, when it falls within one repetition; the
// whole tile when it crosses from one to the next.
void needed_span(long long from, long long to, long long tile, long long& start, long long& end)
{
    long long first = floor_div(from, tile), last = floor_div(to - 1, tile);
    if (first == last) {
        start = from - first * tile;
        end = to - first * tile;
    } else {
        start = 0;
        end = tile;
    }
}

// Paints the root's published background pixmap, repeated from the root's
// corner as the server repeats it. False when there is none usable (a
// stale id, another depth), leaving the canvas untouched.
bool paint_root_pixmap(const Screen& screen, Canvas& canvas)
{
    Pixmap pixmap = published_root_pixmap(screen);
    if (pixmap == None)
        return false;
    Window root;
    int px, py;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(screen.display, pixmap, &root, &px, &py, &width, &height, &border, &depth)
        || static_cast<int>(depth) != screen.root_depth || width == 0 || height == 0)
        return false;

    const ScreenRect& area = canvas.area();
    ScreenRect tile_part;
    needed_span(area.left, area.right, width, tile_part.left, tile_part.right);
    needed_span(area.top, area.bottom, height, tile_part.top, tile_part.bottom);
    ImagePtr image = read_pixels(screen.display, pixmap, tile_part.left, tile_part.top, width_of(tile_part),
                                 height_of(tile_part));
    if (!image)
        return false;

    if (tile_part.left == area.left && tile_part.top == area.top && width_of(tile_part) == width_of(area)
        && height_of(tile_part) == height_of(area))
        return copy_to_rgb(*image, screen.root_masks, canvas.at(area.left, area.top));

    // A small tile, or a pixmap smaller than the screen: convert the part
    // read once, then repeat it.
    Canvas tile(tile_part);
    if (!copy_to_rgb(*image, screen.root_masks, tile.at(tile_part.left, tile_part.top)))
        return false;
    for (long long y = area.top; y < area.bottom; ++y) {
        long long ty = y - floor_div(y, height) * height;
        for (long long x = area.left; x < area.right; ++x) {
            long long tx = x - floor_div(x, width) * width;
            std::memcpy(canvas.at(x, y).first, tile.at(tx, ty).first, 3);
        }
    }
    return true;
}

void paint_framebuffer(const Screen& screen, Canvas& canvas, const std::vector<TopLevel>& windows)
{
    const ScreenRect& area = canvas.area();
    ImagePtr image = read_pixels(screen.display, screen.root, area.left, area.top, width_of(area), height_of(area));
    if (!image || !copy_to_rgb(*image, screen.root_masks, canvas.at(area.left, area.top)))
        throw bridge::SystemError("cannot read the screen of X display '" + screen.name() + "'");
    for (const TopLevel& window : windows) {
        if (window.layered)
            canvas.make_black(window.shown);
    }
}

// Paints the part of `window` that lies in the canvas. A window that was
// unmapped or destroyed since it was listed gives no image and is passed
// over; so is one whose colours live in a colour map.
void paint_window(const Screen& screen, Canvas& canvas, const TopLevel& window)
{
    if (window.visual == nullptr || !is_convertible(window.visual))
        return;
    // XGetImage counts from the window's origin, inside its border.
    long long origin_x = window.outer.left + window.border, origin_y = window.outer.top + window.border;
    ImagePtr image = read_pixels(screen.display, window.window, window.shown.left - origin_x,
                                 window.shown.top - origin_y, width_of(window.shown), height_of(window.shown));
    if (image)
        copy_to_rgb(*image, masks_of(window.visual), canvas.at(window.shown.left, window.shown.top));
}

} // namespace

std::vector<std::uint8_t> compose_without_layered(const Screen& screen, const ScreenRect& piece)
{
    if (is_empty(piece))
        return {};
    Canvas canvas(piece);

    std::vector<TopLevel> windows = top_levels_within(screen, piece);
    if (!paint_root_pixmap(screen, canvas))
        paint_framebuffer(screen, canvas, windows);
    for (const TopLevel& window : windows) {
        if (!window.layered)
            paint_window(screen, canvas, window);
    }
    return canvas.take();
}

} // namespace platform::x11
