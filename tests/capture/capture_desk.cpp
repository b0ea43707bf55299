/*
 * Sets up one screen, toolkit and capture frame for the whole process on first use, then shows or
 * hides that same frame, the toolkit's main window ".", for each test.
 */
#include "capture/capture_desk.hpp"

#include "app/frame.hpp"
#include "platform/capture.hpp"
#include "support/toolkit.hpp"
#include "tk/window.hpp"

#include <stdexcept>

namespace capture_testing {

Desk& shared_desk()
{
    static PrivateDisplay server(desk_width, desk_height);
    static tk::Interp* toolkit = [] {
        server.make_default();
        tk::Interp* interp = testing_support::make_toolkit(false).release();
        platform::prepare_screen_capture(interp->display());
        app::build_capture_frame(*interp, [] {});
        return interp;
    }();
    static Desk desk{server, *toolkit};
    return desk;
}

Box show_capture_frame(Desk& desk, int x, int y)
{
    tk::Interp& tk = desk.toolkit;
    std::string corner = std::to_string(x);
    // For x = 100 and y = 80 this builds "+100+80"; a negative x gives "+-5+80", which Tk takes as
    // 5 pixels left of the screen's edge.
    corner.insert(0, 1, '+');
    corner += '+';
    corner += std::to_string(y);
    tk.eval({"wm", "geometry", ".", corner});
    tk.eval({"wm", "deiconify", "."});
    tk.eval({"raise", "."});
    // A generous limit: a busy machine may take a while to map it.
    bool shown = testing_support::run_events_until(
        tk, [&] { return tk.eval({"winfo", "viewable", "."}) == "1"; }, std::chrono::seconds(30));
    if (!shown)
        throw std::runtime_error("the capture frame did not show");
    // Handles the events still pending, so that the rectangle read next is the settled one.
    tk.eval({"update"});
    return Box{tk::winfo_int(tk, ".", "x"), tk::winfo_int(tk, ".", "y"), tk::winfo_int(tk, ".", "width"),
               tk::winfo_int(tk, ".", "height")};
}

void hide_capture_frame(Desk& desk)
{
    desk.toolkit.eval({"wm", "withdraw", "."});
    desk.toolkit.eval({"update"});
}

} // namespace capture_testing
