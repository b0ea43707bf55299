#pragma once
// Windows of known contents on a private display, opened by a connection of
// the test's own as another program would open them, and the picture the
// capture must give of them.

#include "scan/image.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Xlib's types without its header, whose macros (None, Bool) clash with
// gtest's names.
struct _XDisplay;

namespace capture_testing {

using XWindow = unsigned long;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour at (x, y) of pattern `seed`, counted from the window's
// corner. Never black, so that black in a capture always means "outside".
Rgb pattern(int seed, int x, int y);

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct WindowSpec {
    Box box;           // the corner of its border, and its size inside the border
    int seed = 0;      // the pattern it shows
    int border = 0;    // border width
    Rgb border_colour{200, 40, 90};
    int depth = 24;    // 24, or 32 for a window with an alpha channel
    bool mapped = true;
};

// The screen as the capture should see it: what the windows that are not
// layered show, over the background.
class ScreenModel {
public:
    ScreenModel(int width, int height, Rgb background);
    void fill(Box box, Rgb colour);
    void paint_pattern(Box box, int seed);
    void paint_window(const WindowSpec& spec);
    // The piece at (x, y) of exactly width x height, black off the screen.
    scan::RgbImage cut(int x, int y, int width, int height) const;
    Rgb at(int x, int y) const;

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

class Scene {
public:
    // Opens a connection of its own; the root is set to `root_colour`.
    Scene(const std::string& display_name, Rgb root_colour);
    // Removes the scene's windows, monitor and root pixmap and waits until
    // the server has done so, so that the next scene starts on a bare
    // screen.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    XWindow root() const;

    void set_root_colour(Rgb colour);
    // A background pixmap of pattern `seed`, tile_width x tile_height, set on
    // the root and published in _XROOTPMAP_ID the way desktop programs do.
    void set_root_pattern(int tile_width, int tile_height, int seed);

    XWindow add_window(const WindowSpec& spec);
    // A plain window with no contents of its own, as a window manager's
    // frame is, with `child` inside it.
    XWindow add_frame(Box box, XWindow& child, const WindowSpec& child_spec);
    void move(XWindow window, int x, int y);
    void set_opacity(XWindow window, unsigned long opacity);
    void set_wm_state(XWindow window);
    // A primary RandR monitor; it lasts as long as this connection.
    void add_primary_monitor(Box box);

    // Where a window's inside (within its border) lies on the screen now,
    // wherever a window manager has put it, and whether it shows.
    Box placed(XWindow window);
    bool viewable(XWindow window);
    // Asks for the window to be shown again (a window manager that is
    // still starting may drop the first request).
    void map_again(XWindow window);
    // A root property that a running window manager or compositing
    // manager publishes: "_NET_SUPPORTING_WM_CHECK", or the owner of the
    // selection "_NET_WM_CM_S0".
    bool has_window_manager();
    bool has_compositing_manager();

    // The screen's own pixels, read straight from the root: what a capture
    // that does not leave layered windows out would give.
    scan::RgbImage read_root(Box box);

    void sync();

private:
    unsigned long pattern_pixmap(int width, int height, int seed, int depth);

    _XDisplay* display_ = nullptr;
    std::vector<XWindow> windows_; // destroyed when the scene ends
    unsigned long monitor_name_ = 0;
    void* argb_visual_ = nullptr; // Visual*
    unsigned long argb_colormap_ = 0;
};

// Where two images first differ, or "" when they are equal.
std::string first_difference(const scan::RgbImage& actual, const scan::RgbImage& expected);

} // namespace capture_testing
