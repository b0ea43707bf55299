// Time of one capture of the capture frame's rectangle on the display in
// DISPLAY, with the bridge's own translucent frame shown over whatever
// windows are open there. scripts/bench-capture.sh runs it on two screens
// of different sizes: the capture reads only the rectangle, so its time
// should not grow with the screen.
//
//   capture_bench [x y]     the frame's corner, 400 300 unless given

#include "app/frame.hpp"
#include "platform/capture.hpp"
#include "scan/capture.hpp"
#include "tk/interp.hpp"
#include "tk/window.hpp"

#include <tcl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void run_events_for(std::chrono::milliseconds span)
{
    auto end = Clock::now() + span;
    while (Clock::now() < end) {
        while (Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS)) {
        }
    }
}

// Milliseconds per capture: the median of several batches, so that one
// disturbed batch does not move the figure.
double ms_per_capture(int x, int y, int width, int height, int batches, int per_batch)
{
    std::vector<double> results;
    for (int b = 0; b < batches; ++b) {
        auto start = Clock::now();
        for (int i = 0; i < per_batch; ++i) {
            scan::RgbImage image = scan::capture_screen_area(x, y, width, height);
            if (image.pixels.size() != static_cast<std::size_t>(width) * height * 3)
                std::abort();
        }
        std::chrono::duration<double, std::milli> spent = Clock::now() - start;
        results.push_back(spent.count() / per_batch);
    }
    std::sort(results.begin(), results.end());
    return results[results.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int frame_x = argc > 2 ? std::atoi(argv[1]) : 400;
    int frame_y = argc > 2 ? std::atoi(argv[2]) : 300;

    tk::Interp root(argv[0]);
    platform::prepare_screen_capture(root.display());
    app::build_capture_frame(root, [] {});
    std::string corner = std::to_string(frame_x);
    corner.insert(0, 1, '+');
    corner += '+';
    corner += std::to_string(frame_y);
    root.eval({"wm", "geometry", ".", corner});
    root.eval({"raise", "."});
    run_events_for(std::chrono::milliseconds(300));

    int x = tk::winfo_int(root, ".", "x"), y = tk::winfo_int(root, ".", "y");
    int width = tk::winfo_int(root, ".", "width"), height = tk::winfo_int(root, ".", "height");
    int screen_width = tk::winfo_int(root, ".", "screenwidth");
    int screen_height = tk::winfo_int(root, ".", "screenheight");

    ms_per_capture(x, y, width, height, 1, 20); // warm-up
    double frame_ms = ms_per_capture(x, y, width, height, 7, 100);
    double screen_ms = ms_per_capture(0, 0, screen_width, screen_height, 3, 5);

    std::printf("screen %dx%d: %dx%d rectangle at (%d, %d): %.3f ms per capture\n", screen_width, screen_height,
                width, height, x, y, frame_ms);
    std::printf("screen %dx%d: whole screen, for comparison: %.3f ms per capture\n", screen_width, screen_height,
                screen_ms);
    std::printf("ms_per_capture=%.4f\n", frame_ms);
    return 0;
}
