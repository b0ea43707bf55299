// The capture frame left out under a real window manager and compositing
// managers, which redirect windows themselves, decorate them and paint the
// frame translucent. Each desktop is skipped when its programs are not
// installed (openbox, picom, xcompmgr).

#include "app/frame.hpp"
#include "support/private_display.hpp"
#include "capture/test_scene.hpp"
#include "platform/capture.hpp"
#include "scan/capture.hpp"
#include "support/toolkit.hpp"
#include "tk/window.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace capture_testing;
using testing_support::ChildProgram;
using testing_support::PrivateDisplay;

namespace {

struct Desktop {
    const char* name;
    std::vector<std::string> window_manager;     // empty: none
    std::vector<std::string> compositing_manager; // empty: none
};

void PrintTo(const Desktop& desktop, std::ostream* out)
{
    *out << desktop.name;
}

std::string name_of(const ::testing::TestParamInfo<Desktop>& info)
{
    return info.param.name;
}

// How long a test waits for the servers and managers: generous, so that a
// busy machine does not run out of it; a test that passes never waits this
// long.
constexpr std::chrono::seconds wait_limit{30};

// Waits until `done` is true or `wait_limit` has passed; returns `done`'s
// last answer.
bool wait_for(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + wait_limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

bool lies_within(Box inner, Box outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

// What a failing case says of the managers it started.
std::string state_of(const std::string& what, ChildProgram* program)
{
    if (program == nullptr)
        return "";
    return "the " + what + (program->running() ? " runs" : " has ended") + ", its error output: '"
        + program->error_output() + "'; ";
}

class ManagedDesktop : public ::testing::TestWithParam<Desktop> {};

TEST_P(ManagedDesktop, FrameIsLeftOut)
{
    const Desktop& desktop = GetParam();
    for (const auto* program : {&desktop.window_manager, &desktop.compositing_manager})
        if (!program->empty() && !ChildProgram::installed(program->front()))
            GTEST_SKIP() << program->front() << " is not installed";
    if (!PrivateDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed";

    // Tk keeps its display open after the interpreter is gone, so servers
    // last until the process ends and toolkits are never deleted.
    static std::vector<std::unique_ptr<PrivateDisplay>> servers;
    static auto* toolkits = new std::vector<tk::Interp*>;
    servers.push_back(std::make_unique<PrivateDisplay>(1280, 800));
    const PrivateDisplay& server = *servers.back();
    Scene scene(server.name(), Rgb{30, 120, 60});

    std::unique_ptr<ChildProgram> window_manager, compositing_manager;
    if (!desktop.window_manager.empty()) {
        window_manager = std::make_unique<ChildProgram>(server.name(), desktop.window_manager);
        ASSERT_TRUE(wait_for([&] { return scene.has_window_manager(); })) << "the window manager did not start";
    }
    if (!desktop.compositing_manager.empty()) {
        compositing_manager = std::make_unique<ChildProgram>(server.name(), desktop.compositing_manager);
        ASSERT_TRUE(wait_for([&] { return scene.has_compositing_manager(); }))
            << "the compositing manager did not start";
    }

    server.make_default();
    tk::Interp& tk = *toolkits->emplace_back(testing_support::make_toolkit(false).release());
    platform::prepare_screen_capture(tk.display());

    XWindow beneath = scene.add_window(WindowSpec{Box{100, 100, 700, 500}, 1});
    scene.sync();
    // On first runs on new machines openbox, running and silent, at times
    // never showed the window: a map request that reaches it while it is
    // still starting may be lost. Asking again is harmless.
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_for([&] {
        if (scene.viewable(beneath))
            return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(3)) {
            scene.map_again(beneath);
            asked = std::chrono::steady_clock::now();
        }
        return false;
    })) << "the window beneath did not show; " << state_of("window manager", window_manager.get())
        << state_of("compositing manager", compositing_manager.get());

    app::build_capture_frame(tk, [] {});
    tk.eval({"wm", "geometry", ".", "+300+250"});
    tk.eval({"wm", "deiconify", "."});
    ASSERT_TRUE(testing_support::run_events_until(
        tk, [&] { return tk.eval({"winfo", "viewable", "."}) == "1"; }, wait_limit))
        << "the frame did not show";
    tk.eval({"raise", "."});

    // The managers place, decorate and paint in their own time: wait until
    // the frame stands over the window beneath it and the screen shows it.
    Box frame, inside;
    scan::RgbImage want;
    std::string waiting_for;
    bool settled = testing_support::run_events_until(tk, [&] {
        frame = Box{tk::winfo_int(tk, ".", "rootx"), tk::winfo_int(tk, ".", "rooty"), tk::winfo_int(tk, ".", "width"),
                    tk::winfo_int(tk, ".", "height")};
        inside = scene.placed(beneath);
        if (!lies_within(frame, inside)) {
            waiting_for = "the frame to stand over the window beneath it";
            return false;
        }
        ScreenModel model(1280, 800, Rgb{});
        model.paint_pattern(inside, 1);
        want = model.cut(frame.x, frame.y, frame.width, frame.height);
        waiting_for = "the screen to show the frame";
        return first_difference(scene.read_root(frame), want) != "";
    }, wait_limit);
    ASSERT_TRUE(settled) << "waiting for " << waiting_for;

    EXPECT_EQ(first_difference(scan::capture_screen_area(frame.x, frame.y, frame.width, frame.height), want), "");
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ManagedDesktop,
    ::testing::Values(
        Desktop{"OpenboxAlone", {"/usr/bin/openbox", "--sm-disable"}, {}},
        Desktop{"OpenboxAndPicom", {"/usr/bin/openbox", "--sm-disable"},
                {"/usr/bin/picom", "--backend", "xrender", "--config", "/dev/null", "--no-fading-openclose"}},
        Desktop{"XcompmgrAlone", {}, {"/usr/bin/xcompmgr"}},
        Desktop{"OpenboxAndXcompmgr", {"/usr/bin/openbox", "--sm-disable"}, {"/usr/bin/xcompmgr", "-c"}}),
    name_of);

} // namespace
