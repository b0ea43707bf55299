/*
 * Inspects windows through an X connection that opens with the object and closes with it. A search
 * by title walks the root's children, drops those not viewable and compares titles exactly;
 * waiting repeats that search until enough windows match or time runs out. The other calls read
 * the geometry, a property or a pixel of a given window, or send it a close request.
 */
#include <X11/Xlib.h>

#include "support/x11_probe.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <thread>

namespace testing_support {

X11Probe::X11Probe() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        throw std::runtime_error("cannot open the X display");
}

X11Probe::~X11Probe()
{
    XCloseDisplay(display_);
}

// XQueryTree lists children from the bottom of the stacking order to the top. find_toplevels keeps
// that order, and wait_for_toplevel relies on it when it takes the last match. A failed query
// gives an empty list.
std::vector<Window> X11Probe::children(Window window)
{
    Window root_return, parent;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    if (XQueryTree(display_, window, &root_return, &parent, &list, &count)) {
        out.assign(list, list + count);
        if (list)
            XFree(list);
    }
    return out;
}

std::string X11Probe::title(Window window)
{
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string out;
    // The length counts 32-bit units, so at most 4096 bytes are read. A window without this
    // property also yields Success, but with null data, and then WM_NAME is tried below.
    if (XGetWindowProperty(display_, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success
        && data != nullptr) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(display_, window, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

std::vector<Window> X11Probe::find_toplevels(const std::string& wanted)
{
    XSync(display_, False);
    std::vector<Window> out;
    for (Window window : children(DefaultRootWindow(display_))) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        if (title(window) == wanted)
            out.push_back(window);
    }
    return out;
}

std::optional<Window> X11Probe::find_toplevel(const std::string& wanted)
{
    auto all = find_toplevels(wanted);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

std::optional<Window> X11Probe::wait_for_toplevel(const std::string& title, std::size_t count,
                                                  std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Searching before looking at the clock gives even a zero limit one full search.
        auto found = find_toplevels(title);
        if (found.size() >= count)
            return found.back();
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Window X11Probe::inner_window(Window wrapper)
{
    auto kids = children(wrapper);
    return kids.empty() ? wrapper : kids.front();
}

X11Probe::Geometry X11Probe::geometry(Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0, y = 0;
    Window child;
    // The attributes hold a position relative to the parent, which may be a wrapper, so the
    // window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::optional<unsigned long> X11Probe::cardinal_property(Window window, const char* name)
{
    Atom atom = XInternAtom(display_, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success
        || data == nullptr || count == 0) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    // Xlib hands out 32-bit property items as an array of C longs, even where a long has 64 bits,
    // so the value must be read as one.
    unsigned long value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return value;
}

unsigned long X11Probe::pixel(Window window, int x, int y)
{
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    // Keeps the low 24 bits; with the usual red, green, blue masks, pure red reads as 0xFF0000.
    unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

void X11Probe::request_close(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Sending waits for no reply, so without the flush the request could stay in Xlib's buffer.
    XFlush(display_);
}

} // namespace testing_support
