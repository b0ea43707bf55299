// The screen capture on X11: the primary monitor's picture composed from
// the top-level windows that are not layered (see x11_compose.hpp).

#include "platform/capture.hpp"

#include "core/error.hpp"
#include "platform/posix/x11_compose.hpp"
#include "platform/posix/x11_error_trap.hpp"
#include "platform/posix/x11_monitor.hpp"
#include "platform/posix/x11_screen.hpp"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>

#include <optional>
#include <stdexcept>

namespace platform {

namespace {

// Set once at start-up; the display is the toolkit's and outlives every
// capture.
std::optional<x11::Screen> prepared;

// Used for the start-up error text alone; a number outside Xlib's six visual classes still gives
// printable text.
const char* visual_class_name(int c_class)
{
    switch (c_class) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
    }
}

bool has_monitor_list(Display* display)
{
    int event_base, error_base, major = 0, minor = 0;
    // A server without RandR is not an error here: the answer is false and start-up goes on.
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor))
        return false;
    // The monitor list came with RandR 1.5, so 1.4 gives false while 1.5 and 2.0 give true.
    return major > 1 || (major == 1 && minor >= 5);
}

} // namespace

// The settings are gathered in a local Screen and stored in `prepared` only as the last step. A
// throw on the way therefore leaves `prepared` as it was, and after a failed first start-up
// grab_primary_screen refuses to run.
void prepare_screen_capture(void* display_handle)
{
    auto* display = static_cast<Display*>(display_handle);
    if (display == nullptr)
        throw bridge::StartupError("the screen capture was given no X display");
    x11::Screen screen;
    screen.display = display;
    screen.root = DefaultRootWindow(display);
    // Fetched before the checks because their error messages quote it.
    const std::string name = screen.name();

    int event_base, error_base, major = 0, minor = 0;
    if (!XCompositeQueryExtension(display, &event_base, &error_base)
        || !XCompositeQueryVersion(display, &major, &minor))
        throw bridge::StartupError("the X server of display '" + name
                                   + "' has no Composite extension; the screen capture needs it to leave the "
                                     "translucent capture frame out of the picture");

    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // A TrueColor pixel carries red, green and blue in fixed mask bits. The colour-mapped classes
    // need a table lookup, which the copying by masks does not do.
    if (!x11::is_convertible(visual))
        throw bridge::StartupError("the screen of X display '" + name + "' uses " + visual_class_name(visual->c_class)
                                   + " colours; the screen capture reads TrueColor screens only");
    // The composing step compares this with the depth of the desktop's background pixmap and does
    // not paint a pixmap of another depth.
    screen.root_depth = DefaultDepth(display, DefaultScreen(display));
    screen.root_masks = x11::masks_of(visual);
    screen.has_monitors = has_monitor_list(display);
    // With False, the server creates a name it does not know yet, so these atoms are also valid
    // for properties that no program has set so far.
    screen.opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    screen.wm_state = XInternAtom(display, "WM_STATE", False);
    screen.root_pixmap = XInternAtom(display, "_XROOTPMAP_ID", False);
    screen.esetroot_pixmap = XInternAtom(display, "ESETROOT_PMAP_ID", False);

    // From here on the server keeps every top-level window's contents, also
    // where others cover it, and still shows them on the screen itself. The
    // redirection lasts as long as the toolkit's connection.
    x11::ErrorTrap trap(display);
    XCompositeRedirectSubwindows(display, screen.root, CompositeRedirectAutomatic);
    // The redirect request has no reply, so a refusal comes back later as an X error. Syncing here
    // makes it show before the capture counts as prepared.
    if (trap.sync() != 0)
        throw bridge::StartupError("the X server of display '" + name
                                   + "' refused to keep the windows' contents off-screen (Composite redirection, "
                                     "X error code "
                                   + std::to_string(trap.last_error_code()) + ")");
    prepared = screen;
}

ScreenPart grab_primary_screen(const ScreenRect& wanted)
{
    if (!prepared)
        throw std::logic_error("the screen capture was used before prepare_screen_capture");
    const x11::Screen& screen = *prepared;

    // Windows can vanish between being listed and being read, so the trap is set up before the
    // first request and lives until the part is returned.
    x11::ErrorTrap trap(screen.display);
    ScreenPart part;
    part.picture = x11::primary_monitor(screen);
    // A picture spanning 0 to 1920 and a wish for 1900 to 2000 leave 1900 to 1920. With no overlap
    // the piece is empty, and so are the pixels, but `picture` is still filled in.
    part.piece = x11::intersection(wanted, part.picture);
    part.rgb = x11::compose_without_layered(screen, part.piece);
    return part;
}

} // namespace platform
