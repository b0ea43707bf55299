/*
 * Both timers share one scheme: arm registers a Tcl command around a shared Timer, and each run of
 * its body queues the next.
 */
#include "app/housekeeping.hpp"

#include "app/frame.hpp"
#include "platform/console.hpp"
#include "platform/shell.hpp"

#include <memory>

namespace app {

namespace {

struct Timer {
    tk::Interp* root;
    int delay_ms;
    // Empty until arm registers the callback, since the name comes from that registration.
    std::string command;
};

void reset_scan_window(Timer& timer)
{
    timer.root->eval({"wm", "geometry", ".", frame_size});
    platform::print_line("Refresh");
    timer.root->after(timer.delay_ms, timer.command);
}

void clear_console_log(Timer& timer)
{
    platform::clear_console();
    platform::print_line("Ok");
    timer.root->after(timer.delay_ms, timer.command);
}

template <typename Run>
void arm(tk::Interp& root, const char* name, int delay_ms, Run run)
{
    auto timer = std::make_shared<Timer>(Timer{&root, delay_ms, {}});
    // The lambda's copy of the shared pointer keeps the Timer alive after arm returns; root is
    // only borrowed and must outlive it.
    timer->command = root.command(name, [timer, run] { run(*timer); });
    root.after(delay_ms, timer->command);
}

} // namespace

void arm_reset_scan_window(tk::Interp& root, int delay_ms)
{
    arm(root, "reset_scan_window", delay_ms, reset_scan_window);
}

void arm_clear_console_log(tk::Interp& root, int delay_ms)
{
    arm(root, "clear_console_log", delay_ms, clear_console_log);
}

} // namespace app
