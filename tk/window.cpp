/*
 * Wraps two window operations on top of Interp::eval: reading a number from winfo and setting a
 * toplevel's opacity.
 */
#include "tk/window.hpp"

#include "core/error.hpp"

#include <cstdlib>

namespace tk {

int winfo_int(Interp& interp, const std::string& window, const char* what)
{
    std::string value = interp.eval({"winfo", what, window});
    char* end = nullptr;
    long number = std::strtol(value.c_str(), &end, 10);
    // `end` must reach the terminator, so "12px" is refused; the empty check is separate because
    // strtol stops at the terminator there too.
    if (value.empty() || *end != '\0')
        throw bridge::ToolkitError("winfo " + std::string(what) + " gave '" + value + "', not an integer");
    return static_cast<int>(number);
}

void set_alpha(Interp& interp, const std::string& toplevel, const std::string& alpha)
{
    // Tk maps a new toplevel from an idle callback, so pending ones run before the attribute is
    // set.
    if (interp.eval({"winfo", "ismapped", toplevel}) == "0")
        interp.eval({"update", "idletasks"});
    interp.eval({"wm", "attributes", toplevel, "-alpha", alpha});
}

} // namespace tk
