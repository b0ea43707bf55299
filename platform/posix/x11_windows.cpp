#include "platform/posix/x11_windows.hpp"

#include "core/error.hpp"

#include <memory>
#include <utility>

namespace platform::x11 {

namespace {

struct XFreeDeleter {
    void operator()(void* data) const noexcept
    {
        if (data != nullptr)
            XFree(data);
    }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// A window manager puts its client one or two levels below its frame
// (frame > client, or frame > container > client). Looking deeper would
// walk the widget trees of toolkits that make a window of every widget.
constexpr int client_search_depth = 2;

bool children_of(Display* display, Window window, std::vector<Window>& children)
{
    Window root, parent;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &list, &count))
        return false;
    XPtr<Window> owner(list);
    children.assign(list, list + count);
    return true;
}

bool has_property(const Screen& screen, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(screen.display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                           &after, &data)
        != Success)
        return false;
    XPtr<unsigned char> owner(data);
    return type != None;
}

bool is_translucent(const Screen& screen, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(screen.display, window, screen.opacity, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data)
        != Success)
        return false;
    XPtr<unsigned char> owner(data);
    if (type == None || format != 32 || count < 1)
        return false;
    // Xlib hands 32-bit items out as longs.
    unsigned long opacity = reinterpret_cast<const unsigned long*>(data)[0] & 0xFFFFFFFFul;
    return opacity < 0xFFFFFFFFul;
}

// The window carrying WM_STATE at or below `top`, breadth first; None when
// no window manager has managed it.
Window client_window(const Screen& screen, Window top)
{
    if (has_property(screen, top, screen.wm_state))
        return top;
    std::vector<Window> level{top}, next, children;
    for (int depth = 1; depth <= client_search_depth; ++depth) {
        next.clear();
        for (Window parent : level) {
            if (!children_of(screen.display, parent, children))
                continue;
            for (Window child : children) {
                if (has_property(screen, child, screen.wm_state))
                    return child;
                next.push_back(child);
            }
        }
        std::swap(level, next);
    }
    return None;
}

// True when `window`, or the client window inside it, has an opacity below
// full (_NET_WM_WINDOW_OPACITY < 0xFFFFFFFF).
bool is_layered(const Screen& screen, Window window, bool override_redirect)
{
    if (is_translucent(screen, window))
        return true;
    // Nobody manages an override-redirect window, so it is its own client.
    if (override_redirect)
        return false;
    Window client = client_window(screen, window);
    return client != None && client != window && is_translucent(screen, client);
}

} // namespace

std::vector<TopLevel> top_levels_within(const Screen& screen, const ScreenRect& area)
{
    std::vector<Window> children;
    if (!children_of(screen.display, screen.root, children))
        throw bridge::SystemError("cannot list the windows of X display '" + screen.name() + "'");

    std::vector<TopLevel> found;
    for (Window child : children) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(screen.display, child, &a))
            continue; // gone already
        if (a.map_state != IsViewable || a.c_class != InputOutput)
            continue;
        TopLevel t;
        t.window = child;
        t.border = a.border_width;
        t.outer = ScreenRect{a.x, a.y, static_cast<long long>(a.x) + a.width + 2LL * a.border_width,
                             static_cast<long long>(a.y) + a.height + 2LL * a.border_width};
        t.shown = intersection(t.outer, area);
        if (is_empty(t.shown))
            continue;
        t.visual = a.visual;
        t.layered = is_layered(screen, child, a.override_redirect);
        found.push_back(t);
    }
    return found;
}

} // namespace platform::x11
