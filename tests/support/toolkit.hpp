#pragma once
// A real Tk interpreter for tests, on the display the test run started
// (Xvfb). Tests that need it skip when there is no display.

#include "tk/interp.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace testing_support {

bool have_display();

// A new interpreter with Tk, its main window withdrawn unless `show`.
std::unique_ptr<tk::Interp> make_toolkit(bool show = true);

// Runs the event loop until `done` is true or `limit` has passed; returns
// `done`'s last answer.
bool run_events_until(tk::Interp& interp, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the event loop for `span`.
void run_events_for(tk::Interp& interp, std::chrono::milliseconds span);

} // namespace testing_support

#define REQUIRE_DISPLAY()                                                     \
    do {                                                                      \
        if (!::testing_support::have_display())                               \
            GTEST_SKIP() << "no X display (the test command starts Xvfb)";    \
    } while (0)
