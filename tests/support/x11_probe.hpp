#pragma once
// Looks at windows from outside, as a window manager or a user would: on
// the display named by DISPLAY, with a connection of the test's own.


#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with GoogleTest, so this header
// names X types by their plain values.
struct _XDisplay;

namespace testing_support {

using Window = unsigned long; // an X window id

class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    _XDisplay* display() const { return display_; }

    // The top-level (a child of the root) whose WM_NAME or _NET_WM_NAME is
    // `title`, if one is mapped.
    std::optional<Window> find_toplevel(const std::string& title);
    std::vector<Window> find_toplevels(const std::string& title);
    // Waits until at least `count` such top-levels are mapped; returns the
    // one highest in the stacking order, the newest.
    std::optional<Window> wait_for_toplevel(const std::string& title, std::size_t count = 1,
                                            std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The toolkit's own window inside a top-level's wrapper.
    Window inner_window(Window wrapper);

    struct Geometry {
        int x, y, width, height;
    };
    // Position in root coordinates and inner size.
    Geometry geometry(Window window);

    std::vector<Window> children(Window window);
    std::optional<unsigned long> cardinal_property(Window window, const char* name);
    std::string title(Window window);

    // Red, green, blue of one pixel of the window's own contents.
    unsigned long pixel(Window window, int x, int y);

    // The close request a window manager sends (WM_DELETE_WINDOW).
    void request_close(Window window);

private:
    _XDisplay* display_;
};

} // namespace testing_support
