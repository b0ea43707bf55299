#pragma once
// The trampoline through which every timer callback and button command
// enters the bridge's code.
//
// An exception that leaves a callback stops there: the trampoline writes the
// callback error report (tk/error_report.hpp) to standard error and returns
// normally to Tcl, so Tk's background-error handler is never reached, no
// dialog is shown and the event loop goes on.

#include <functional>
#include <string>

struct Tcl_Interp;

namespace tk {

// Sets up the bridge's namespace and routes any background error that Tcl
// itself raises to the same report, never to a dialog. Throws
// bridge::ToolkitError with Tcl's message when Tcl refuses a step of it.
void install_trampoline(Tcl_Interp* interp);

// Creates a Tcl command that calls `fn` through the trampoline and returns
// its name. `name` is what the report calls the callback; the command name
// gets a serial number so that many windows can each have their own.
std::string register_callback(Tcl_Interp* interp, const std::string& name, std::function<void()> fn);

} // namespace tk
