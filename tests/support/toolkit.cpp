/*
 * Creates the interpreter for a test and drives Tcl's event loop from the test's own thread,
 * measuring limits on the steady clock.
 */
#include "support/toolkit.hpp"

#include <cstdlib>
#include <tcl.h>
#include <thread>

namespace testing_support {

bool have_display()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

std::unique_ptr<tk::Interp> make_toolkit(bool show)
{
    auto interp = std::make_unique<tk::Interp>("bridge-test");
    if (!show)
        interp->eval({"wm", "withdraw", "."});
    return interp;
}

// The interpreter goes unnamed because Tcl_DoOneEvent serves the thread's event queue, not one
// interpreter.
bool run_events_until(tk::Interp&, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        // A timer that re-arms itself at once would keep this loop busy
        // for ever; the deadline ends it too.
        while (Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS) && std::chrono::steady_clock::now() < deadline) {
        }
        // The inner loop ends as soon as no event is ready; this pause keeps the outer one from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void run_events_for(tk::Interp& interp, std::chrono::milliseconds span)
{
    run_events_until(interp, [] { return false; }, span);
}

} // namespace testing_support
