#include "app/startup.hpp"

#include "app/frame.hpp"
#include "app/housekeeping.hpp"
#include "core/context.hpp"
#include "core/error.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "setup/setup_window.hpp"
#include "platform/capture.hpp"
#include "platform/console.hpp"
#include "scan/command_file.hpp"
#include "scan/ocr.hpp"
#include "scan/scan_cycle.hpp"
#include "tk/error_report.hpp"
#include "tk/interp.hpp"

#include <memory>

namespace app {

namespace {

// Step 1: the outside components, in their order. Tk opens its display
// and creates the main window here; it shows nothing until the event loop
// runs.
std::unique_ptr<tk::Interp> make_components_ready(const char* argv0)
{
    // The console comes first: until it is ready, a closed standard
    // stream could be handed to the toolkit's display connection.
    platform::prepare_console();
    auto root = bridge::with_context("starting the window toolkit",
        [&] { return std::make_unique<tk::Interp>(argv0); });
    bridge::with_context("loading the folder chooser", [&] {
        if (root->eval({"auto_load", "tk_chooseDirectory"}) != "1"
            && root->eval({"info", "commands", "tk_chooseDirectory"}).empty())
            throw bridge::StartupError("the toolkit has no folder chooser (tk_chooseDirectory)");
    });
    bridge::with_context("preparing the screen capture",
        [&] { platform::prepare_screen_capture(root->display()); });
    bridge::with_context("seeding the random generator", [] { setup::seed_random_generator(); });
    return root;
}

int start_and_run(const char* argv0, const FixedValues& values)
{
    std::unique_ptr<tk::Interp> root = make_components_ready(argv0);

    scan::file_path.clear();
    scan::tesseract_cmd = values.tesseract_cmd;
    setup::file_names = setup::extra_file_names();

    tk::Interp& frame = *root;
    bridge::with_context("building the capture frame",
        [&] { build_capture_frame(frame, [&frame] { setup::open_file_creation_window(frame); }); });

    bridge::with_context("arming the timers", [&] {
        scan::arm_scan(frame, scan::real_scan_steps(), values.scan_delay_ms);
        arm_reset_scan_window(frame, values.reset_delay_ms);
        arm_clear_console_log(frame, values.clear_delay_ms);
    });

    frame.main_loop();
    return 0;
}

} // namespace

int run(const char* argv0, const FixedValues& values)
{
    try {
        return start_and_run(argv0, values);
    } catch (...) {
        platform::print_error("Start-up failed\n" + tk::format_trace(std::current_exception()));
        return 1;
    }
}

} // namespace app
