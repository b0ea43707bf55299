/*
 * Shapes the main window into the capture frame through a series of Tcl commands.
 */
#include "app/frame.hpp"

#include "tk/window.hpp"

namespace app {

void build_capture_frame(tk::Interp& root, std::function<void()> on_start)
{
    root.eval({"wm", "title", ".", frame_title});
    root.eval({"wm", "geometry", ".", frame_size});
    // Registered first, because the button's -command option takes the returned Tcl command name.
    std::string command = root.command("open_file_creation_window", std::move(on_start));
    root.eval({"button", start_button, "-text", "Start", "-command", command});
    root.eval({"pack", start_button, "-pady", "10"});
    tk::set_alpha(root, ".", "0.3");
    root.eval({".", "configure", "-bg", "black"});
}

} // namespace app
