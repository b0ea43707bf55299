#pragma once
// Absorbs the X errors of a run of requests on the toolkit's display.
//
// The capture shares Tk's display connection, so it must not replace the
// process-wide X error handler; Tk's own handler list lets it claim the
// errors of just the requests it sends while a trap is alive. Windows can
// vanish between two requests (BadWindow, BadMatch, BadDrawable): those
// errors are expected, so the caller checks each request's own result and
// the trap only keeps them from reaching Tk's default handler.

#include <X11/Xlib.h>
#include <tk.h>

namespace platform::x11 {

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    // Waits for the server to answer everything sent under the trap, so
    // that no late error escapes it, then removes it. Never throws.
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to process everything sent so far and returns
    // how many errors have been absorbed since the trap was set.
    int sync();
    int errors() const noexcept { return errors_; }
    // The error code of the latest absorbed error (BadAccess, ...).
    int last_error_code() const noexcept { return last_error_code_; }

private:
    static int absorb(ClientData self, XErrorEvent* event);

    Display* display_;
    Tk_ErrorHandler handler_;
    int errors_ = 0;
    int last_error_code_ = 0;
};

} // namespace platform::x11
