/*
 * Puts real windows, root backgrounds and monitors on an X server, and paints the same things into
 * a picture in memory, so that a capture can be checked pixel by pixel. Both sides draw from one
 * pattern function, which makes a shifted or missing window visible as a difference. The scene
 * works on its own X connection; its requests are sure to have taken effect only after a sync.
 * When the scene ends it undoes what would otherwise stay on the server.
 */
#include "capture/test_scene.hpp"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace capture_testing {

namespace {

// Packs a colour as 0xRRGGBB: {30, 120, 60} becomes 0x1E783C at depth 24 and 0x801E783C at depth
// 32.
unsigned long pixel_of(Rgb c, int depth)
{
    // Half-transparent in the alpha byte of a 32-bit window: the capture
    // must take the colour as it is, neither blended nor premultiplied.
    unsigned long alpha = depth == 32 ? 0x80000000ul : 0;
    return alpha | (static_cast<unsigned long>(c.r) << 16) | (static_cast<unsigned long>(c.g) << 8) | c.b;
}

} // namespace

// Each channel lies between 40 and 255, so a pattern never holds black, the colour of uncovered
// areas. Neighbouring pixels differ, which shows up a shift by one: with seed 1, (0, 0) is
// 93,131,69 and (1, 0) is 96,138,70. Coordinates must not be negative, or the remainder could be
// too.
Rgb pattern(int seed, int x, int y)
{
    return Rgb{static_cast<std::uint8_t>(40 + (x * 3 + y * 5 + seed * 53) % 216),
               static_cast<std::uint8_t>(40 + (x * 7 + y * 2 + seed * 91) % 216),
               static_cast<std::uint8_t>(40 + ((x ^ (y * 3)) + seed * 29) % 216)};
}

ScreenModel::ScreenModel(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background)
{
}

void ScreenModel::fill(Box box, Rgb colour)
{
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, height_); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, width_); ++x)
            pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void ScreenModel::paint_pattern(Box box, int seed)
{
    // Clips to the screen but counts the pattern from the box's own corner: a box at x = -10 shows
    // its pattern column 10 in screen column 0, as a real window would.
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, height_); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, width_); ++x)
            pixels_[static_cast<std::size_t>(y) * width_ + x] = pattern(seed, x - box.x, y - box.y);
}

void ScreenModel::paint_window(const WindowSpec& spec)
{
    if (!spec.mapped)
        return;
    const Box& b = spec.box;
    // X places a window by the outer corner of its border and leaves the border out of its width.
    // A window 200 wide at x = 350 with a border of 4 covers 208 columns, and its inside starts at
    // 354.
    fill(Box{b.x, b.y, b.width + 2 * spec.border, b.height + 2 * spec.border}, spec.border_colour);
    paint_pattern(Box{b.x + spec.border, b.y + spec.border, b.width, b.height}, spec.seed);
}

// Points off the screen are black, so cut may take any rectangle, even one wholly outside.
Rgb ScreenModel::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Rgb{};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

scan::RgbImage ScreenModel::cut(int x, int y, int width, int height) const
{
    scan::RgbImage image(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            Rgb c = at(x + column, y + row);
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(row) * width + column) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return image;
}

Scene::Scene(const std::string& display_name, Rgb root_colour) : display_(XOpenDisplay(display_name.c_str()))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    const Visual* plain = DefaultVisual(display_, DefaultScreen(display_));
    // pixel_of and read_root shift the channels by 16, 8 and 0 bits, which holds only for these
    // masks.
    if (plain->red_mask != 0xff0000 || plain->green_mask != 0xff00 || plain->blue_mask != 0xff)
        throw std::runtime_error("the test scenes expect a screen of 8 bits a channel");
    XVisualInfo info;
    // 32-bit windows need a colormap of their own visual, since the root's does not match it. On a
    // server without such a visual, add_window throws when asked for one.
    if (XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &info)) {
        argb_visual_ = info.visual;
        argb_colormap_ = XCreateColormap(display_, root(), info.visual, AllocNone);
    }
    set_root_colour(root_colour);
    sync();
}

Scene::~Scene()
{
    // Newest first. The monitor and the root's background belong to the server and would outlast
    // this connection, so they are reset as well.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        XDestroyWindow(display_, *it);
    if (monitor_name_ != None)
        XRRDeleteMonitor(display_, root(), monitor_name_);
    set_root_colour(Rgb{});
    XSync(display_, False);
    XCloseDisplay(display_);
}

XWindow Scene::root() const
{
    return DefaultRootWindow(display_);
}

// Draws the pattern into a new pixmap that the caller owns. The depth must be that of the window
// it will become the background of.
unsigned long Scene::pattern_pixmap(int width, int height, int seed, int depth)
{
    Visual* visual = depth == 32 ? static_cast<Visual*>(argb_visual_) : DefaultVisual(display_, DefaultScreen(display_));
    Pixmap pixmap = XCreatePixmap(display_, root(), static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  static_cast<unsigned>(depth));
    // Four bytes a pixel, for depth 24 as well as 32. It comes from malloc because XDestroyImage
    // releases it with free.
    char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    XImage* image = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            XPutPixel(image, x, y, pixel_of(pattern(seed, x, y), depth));
    // A graphics context works only on drawables of the depth it was made for, so it is made for
    // the pixmap and not for the root.
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display_, gc);
    XDestroyImage(image);
    return pixmap;
}

void Scene::set_root_colour(Rgb colour)
{
    XSetWindowBackground(display_, root(), pixel_of(colour, 24));
    // A new background appears only once the window is cleared. The property goes too, or a
    // pattern published earlier would still be taken for the root's picture.
    XClearWindow(display_, root());
    XDeleteProperty(display_, root(), XInternAtom(display_, "_XROOTPMAP_ID", False));
}

void Scene::set_root_pattern(int tile_width, int tile_height, int seed)
{
    // Not freed here: the property publishes its id, and other clients read the pixmap through it.
    Pixmap pixmap = pattern_pixmap(tile_width, tile_height, seed, DefaultDepth(display_, DefaultScreen(display_)));
    XSetWindowBackgroundPixmap(display_, root(), pixmap);
    XClearWindow(display_, root());
    Atom property = XInternAtom(display_, "_XROOTPMAP_ID", False);
    // Xlib takes 32-bit property data as an array of long, even where a long has 64 bits, so a
    // 32-bit type would not do.
    unsigned long id = pixmap;
    XChangeProperty(display_, root(), property, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
}

XWindow Scene::add_window(const WindowSpec& spec)
{
    Visual* visual = spec.depth == 32 ? static_cast<Visual*>(argb_visual_)
                                      : DefaultVisual(display_, DefaultScreen(display_));
    if (visual == nullptr)
        throw std::runtime_error("the display has no 32-bit visual");
    XSetWindowAttributes a{};
    // The border pixel is set even without a border: a window whose depth differs from its
    // parent's cannot inherit the parent's border, and the server would refuse to create it.
    unsigned long mask = CWBackPixmap | CWBorderPixel;
    a.background_pixmap = pattern_pixmap(spec.box.width, spec.box.height, spec.seed, spec.depth);
    a.border_pixel = pixel_of(spec.border_colour, spec.depth);
    if (spec.depth == 32) {
        a.colormap = argb_colormap_;
        mask |= CWColormap;
    }
    Window window = XCreateWindow(display_, root(), spec.box.x, spec.box.y, static_cast<unsigned>(spec.box.width),
                                  static_cast<unsigned>(spec.box.height), static_cast<unsigned>(spec.border),
                                  spec.depth, InputOutput, visual, mask, &a);
    // The server keeps the pixmap as long as the window uses it, so the id can go at once.
    XFreePixmap(display_, a.background_pixmap);
    // A window manager keeps the place asked for only when the user chose
    // it, as far as it knows.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = spec.box.x;
    hints.y = spec.box.y;
    hints.width = spec.box.width;
    hints.height = spec.box.height;
    XSetWMNormalHints(display_, window, &hints);
    windows_.push_back(window);
    if (spec.mapped)
        XMapWindow(display_, window);
    return window;
}

// Imitates what a window manager builds: a plain outer window with the client inside. It returns
// the outer window and hands back the client in child. Of child_spec only the box, relative to the
// frame, and the seed are used.
XWindow Scene::add_frame(Box box, XWindow& child, const WindowSpec& child_spec)
{
    Window frame = XCreateSimpleWindow(display_, root(), box.x, box.y, static_cast<unsigned>(box.width),
                                       static_cast<unsigned>(box.height), 0, 0, pixel_of(Rgb{90, 90, 200}, 24));
    XSetWindowAttributes a{};
    a.background_pixmap = pattern_pixmap(child_spec.box.width, child_spec.box.height, child_spec.seed, 24);
    child = XCreateWindow(display_, frame, child_spec.box.x, child_spec.box.y,
                          static_cast<unsigned>(child_spec.box.width), static_cast<unsigned>(child_spec.box.height),
                          0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap, &a);
    XFreePixmap(display_, a.background_pixmap);
    // Mapped before its parent, so the two appear together.
    XMapWindow(display_, child);
    XMapWindow(display_, frame);
    // Only the frame is kept, as destroying it destroys the child with it.
    windows_.push_back(frame);
    return frame;
}

void Scene::move(Window window, int x, int y)
{
    XMoveWindow(display_, window, x, y);
}

void Scene::set_opacity(Window window, unsigned long opacity)
{
    Atom property = XInternAtom(display_, "_NET_WM_WINDOW_OPACITY", False);
    XChangeProperty(display_, window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&opacity), 1);
}

void Scene::set_wm_state(Window window)
{
    Atom property = XInternAtom(display_, "WM_STATE", False);
    // The property has its own name as its type and holds two values, the state and the icon
    // window, here none.
    unsigned long state[2] = {NormalState, None};
    XChangeProperty(display_, window, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
}

void Scene::add_primary_monitor(Box box)
{
    // A monitor without outputs, so it can cover any rectangle whatever the server's hardware
    // says. Its name is kept for the destructor to delete it by.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, 0);
    monitor_name_ = XInternAtom(display_, "CAPTURE_TEST", False);
    monitor->name = monitor_name_;
    monitor->primary = True;
    monitor->automatic = False;
    monitor->x = box.x;
    monitor->y = box.y;
    monitor->width = box.width;
    monitor->height = box.height;
    monitor->mwidth = box.width / 4;
    monitor->mheight = box.height / 4;
    XRRSetMonitor(display_, root(), monitor);
    XRRFreeMonitors(monitor);
}

Box Scene::placed(XWindow window)
{
    XWindowAttributes a;
    Window child;
    int x = 0, y = 0;
    // The attributes give a position relative to the parent, which is a decoration once a window
    // manager has taken the window over. Translating the corner (0, 0) gives the place on the
    // screen, inside any border.
    if (!XGetWindowAttributes(display_, window, &a) || !XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child))
        throw std::runtime_error("cannot find where a window of the scene lies");
    return Box{x, y, a.width, a.height};
}

bool Scene::viewable(XWindow window)
{
    XWindowAttributes a;
    // Viewable means that the window and all its ancestors are mapped, so a client inside a frame
    // not yet mapped does not count.
    return XGetWindowAttributes(display_, window, &a) && a.map_state == IsViewable;
}

bool Scene::has_window_manager()
{
    Atom property = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The call succeeds for a missing property too and then reports the type None, so both are
    // checked.
    bool found = XGetWindowProperty(display_, root(), property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data)
                     == Success
                 && type != None;
    if (data != nullptr)
        XFree(data);
    return found;
}

bool Scene::has_compositing_manager()
{
    // A compositing manager owns this selection while it runs; S0 stands for screen 0.
    return XGetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False)) != None;
}

// Reads the screen as displayed, with every window on it, the capture frame included. The box must
// lie wholly on the screen, or the server answers with an error.
scan::RgbImage Scene::read_root(Box box)
{
    XImage* image = XGetImage(display_, root(), box.x, box.y, static_cast<unsigned>(box.width),
                              static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("cannot read the root window");
    scan::RgbImage result(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* p = &result.pixels[(static_cast<std::size_t>(y) * box.width + x) * 3];
            // The casts keep the low eight bits: 0x1E783C gives 0x1E, then 0x78, then 0x3C.
            p[0] = static_cast<std::uint8_t>(pixel >> 16);
            p[1] = static_cast<std::uint8_t>(pixel >> 8);
            p[2] = static_cast<std::uint8_t>(pixel);
        }
    XDestroyImage(image);
    return result;
}

void Scene::map_again(XWindow window)
{
    XMapWindow(display_, window);
    XSync(display_, False);
}

void Scene::sync()
{
    XSync(display_, False);
}

// Returns an empty string when the images are equal, else a text for the failure message. Sizes
// are compared first, so the loop may use one index for both buffers.
std::string first_difference(const scan::RgbImage& actual, const scan::RgbImage& expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected "
               + std::to_string(expected.width) + "x" + std::to_string(expected.height);
    if (actual.pixels.size() != static_cast<std::size_t>(actual.width) * actual.height * 3)
        return "the pixel buffer holds " + std::to_string(actual.pixels.size()) + " bytes";
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); i += 3) {
        if (actual.pixels[i] != expected.pixels[i] || actual.pixels[i + 1] != expected.pixels[i + 1]
            || actual.pixels[i + 2] != expected.pixels[i + 2]) {
            if (differing++ == 0)
                first = i;
        }
    }
    if (differing == 0)
        return "";
    auto rgb = [](const scan::RgbImage& image, std::size_t i) {
        return std::to_string(image.pixels[i]) + "," + std::to_string(image.pixels[i + 1]) + ","
               + std::to_string(image.pixels[i + 2]);
    };
    // Turns the byte offset back into a place: in an image 100 wide, offset 309 is pixel 103, at
    // (3, 1). An image of zero width has no differing pixels and has returned before this
    // division.
    std::size_t pixel = first / 3;
    return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(pixel % actual.width)
           + ", " + std::to_string(pixel / actual.width) + "): " + rgb(actual, first) + ", expected "
           + rgb(expected, first);
}

} // namespace capture_testing
