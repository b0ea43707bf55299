/*
 * Tk calls absorb with the trap's own address, and the counts it updates there are read back after
 * a sync.
 */
#include "platform/posix/x11_error_trap.hpp"

namespace platform::x11 {

// The three -1s match any error, request and minor code.
ErrorTrap::ErrorTrap(Display* display)
    : display_(display), handler_(Tk_CreateErrorHandler(display, -1, -1, -1, &ErrorTrap::absorb, this))
{
}

ErrorTrap::~ErrorTrap()
{
    XSync(display_, False);
    Tk_DeleteErrorHandler(handler_);
}

int ErrorTrap::sync()
{
    // False leaves queued events for Tk's event loop.
    XSync(display_, False);
    return errors_;
}

int ErrorTrap::absorb(ClientData self, XErrorEvent* event)
{
    auto* trap = static_cast<ErrorTrap*>(self);
    ++trap->errors_;
    trap->last_error_code_ = event->error_code;
    return 0; // handled: Tk passes it no further
}

} // namespace platform::x11
