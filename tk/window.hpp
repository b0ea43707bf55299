#pragma once
// Small conveniences over Interp for the window commands the bridge uses.

#include "tk/interp.hpp"

#include <string>

namespace tk {

// `winfo <what> <window>` as an integer (x, y, width, height).
int winfo_int(Interp& interp, const std::string& window, const char* what);

// `wm attributes <toplevel> -alpha <value>`. On X11 Tk keeps the value only
// once the top-level's wrapper window exists, which happens when it is first
// mapped; before that the value would be dropped. So a top-level that has
// no wrapper yet gets one first (`update idletasks`), and the opacity then
// holds from the moment the window shows.
void set_alpha(Interp& interp, const std::string& toplevel, const std::string& alpha);

} // namespace tk
