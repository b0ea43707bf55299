#include "scan/scan_cycle.hpp"

#include "core/context.hpp"
#include "text/white_space.hpp"
#include "tk/window.hpp"

#include <memory>

namespace scan {

namespace {

struct ScanTimer {
    tk::Interp* root;
    ScanSteps steps;
    int delay_ms;
    std::string command;
};

// One scan. A failing step throws out of here before the re-arm, so the
// timer stays stopped; the trampoline reports the error.
void scan_for_alert(ScanTimer& timer)
{
    tk::Interp& root = *timer.root;
    int x = tk::winfo_int(root, ".", "x");
    int y = tk::winfo_int(root, ".", "y");
    int width = tk::winfo_int(root, ".", "width");
    int height = tk::winfo_int(root, ".", "height");

    RgbImage image = bridge::with_context("capturing the screen under the frame",
        [&] { return timer.steps.capture_screen_area(x, y, width, height); });
    std::string text = bridge::with_context("recognizing the text under the frame",
        [&] { return timer.steps.recognize_text(image); });

    std::string_view trimmed = text::trim(text);
    if (!trimmed.empty()) {
        std::vector<std::string> valid_entries = bridge::with_context("filtering the trade lines",
            [&] { return timer.steps.extract_valid_trades(trimmed); });
        bridge::with_context("writing the command file", [&] { timer.steps.save_to_file(valid_entries); });
    }

    root.after(timer.delay_ms, timer.command);
}

} // namespace

void arm_scan(tk::Interp& root, ScanSteps steps, int delay_ms)
{
    // The timer lives as long as the toolkit's command that holds it, which
    // is the whole run.
    auto timer = std::make_shared<ScanTimer>(ScanTimer{&root, std::move(steps), delay_ms, {}});
    timer->command = root.command("scan_for_alert", [timer] { scan_for_alert(*timer); });
    root.after(delay_ms, timer->command);
}

} // namespace scan
