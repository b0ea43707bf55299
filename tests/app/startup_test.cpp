// The bridge as it starts: its capture frame seen from outside, what it
// prints, how it ends.

#include "support/child_process.hpp"
#include "support/private_display.hpp"
#include "support/scratch_folder.hpp"
#include "support/toolkit.hpp"
#include "support/x11_probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::Window;
using testing_support::X11Probe;

namespace {

const std::string bridge = BRIDGE_BINARY_DIR "/alert-bridge";
const std::string frame_title = "Khung đọc cảnh báo";
const std::string setup_title = "Bắt đầu đọc";

// Windows of other tests open at the same place on the shared display, so
// each test that looks at or clicks on windows has a display of its own.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        if (const char* display = std::getenv("DISPLAY"))
            previous_display_ = display;
        display_ = std::make_unique<testing_support::PrivateDisplay>(1280, 800);
        display_->make_default();
    }
    void TearDown() override
    {
        if (!previous_display_.empty())
            ::setenv("DISPLAY", previous_display_.c_str(), 1);
    }

private:
    std::unique_ptr<testing_support::PrivateDisplay> display_;
    std::string previous_display_;
};

void click(Window window, int x, int y)
{
    std::string command = "xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " "
        + std::to_string(y) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

} // namespace

TEST_F(Startup, FrameAsStartUpLeavesIt)
{
    ChildProcess child({bridge, "--ignored", "argument"});
    X11Probe probe;
    auto frame = probe.wait_for_toplevel(frame_title);
    ASSERT_TRUE(frame) << child.err();

    auto geometry = probe.geometry(*frame);
    EXPECT_EQ(geometry.width, 300);
    EXPECT_EQ(geometry.height, 150);
    // 30 % of fully opaque, as window managers read it.
    auto opacity = probe.cardinal_property(*frame, "_NET_WM_WINDOW_OPACITY");
    ASSERT_TRUE(opacity) << "the frame carries no opacity";
    EXPECT_NEAR(static_cast<double>(*opacity) / 0xFFFFFFFFu, 0.3, 1e-6);

    Window inner = probe.inner_window(*frame);
    auto buttons = probe.children(inner);
    ASSERT_EQ(buttons.size(), 1u);
    auto button = probe.geometry(buttons[0]);
    auto inner_at = probe.geometry(inner);
    EXPECT_EQ(button.y - inner_at.y, 10) << "the button stands 10 pixels below the top";
    EXPECT_NEAR(button.x - inner_at.x + button.width / 2.0, 150, 1) << "centred across the width";
    EXPECT_EQ(probe.pixel(inner, 2, 2), 0u) << "black background";
    EXPECT_EQ(probe.pixel(inner, 297, 147), 0u) << "black background";

    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(child.out(), "") << "start-up prints nothing";
    EXPECT_EQ(child.err(), "");

    probe.request_close(*frame);
    EXPECT_EQ(child.wait_for_exit(10s), 0);
    EXPECT_EQ(child.out(), "");
}

TEST_F(Startup, ClosingTheFrameWithSetupWindowsOpenEndsTheRun)
{
    ChildProcess child({bridge});
    X11Probe probe;
    auto frame = probe.wait_for_toplevel(frame_title);
    ASSERT_TRUE(frame) << child.err();
    Window inner = probe.inner_window(*frame);
    auto buttons = probe.children(inner);
    ASSERT_EQ(buttons.size(), 1u);
    // With no window manager every new window opens at (0, 0), over the
    // frame: each setup window is put aside before the next press.
    for (std::size_t count = 1; count <= 2; ++count) {
        click(buttons[0], 5, 5);
        auto setup = probe.wait_for_toplevel(setup_title, count);
        ASSERT_TRUE(setup);
        for (Window window : probe.find_toplevels(setup_title))
            std::system(("xdotool windowmove " + std::to_string(window) + " 600 " + std::to_string(200 * count)).c_str());
        std::this_thread::sleep_for(200ms);
    }

    probe.request_close(*frame);
    EXPECT_EQ(child.wait_for_exit(10s), 0) << child.err();
    EXPECT_TRUE(probe.find_toplevels(setup_title).empty());
    EXPECT_TRUE(probe.find_toplevels(frame_title).empty());
    EXPECT_EQ(child.err(), "");
}

TEST(StartupWithoutDisplay, IsAStartUpErrorWithNoWindow)
{
    ChildProcess child({bridge}, {"DISPLAY"});
    EXPECT_EQ(child.wait_for_exit(20s), 1);
    EXPECT_EQ(child.out(), "");
    std::string err = child.err();
    EXPECT_EQ(err.rfind("Start-up failed\n", 0), 0u) << err;
    EXPECT_NE(err.find("  while starting the window toolkit\n"), std::string::npos) << err;
    EXPECT_NE(err.find("TclError: no display name and no $DISPLAY environment variable\n"), std::string::npos)
        << err;
}

TEST_F(Startup, ScansComeFiveSecondsAfterStartAndAfterEachScan)
{
    testing_support::ScratchFolder folder;
    const std::string log = folder.file("engine.log");
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    double started = now();
    ChildProcess child({BRIDGE_BINARY_DIR "/tests/alert-bridge-timing"}, {"BRIDGE_TEST_ENGINE_LOG=" + log});

    auto runs = [&] {
        std::vector<double> times;
        std::ifstream in(log);
        for (double t; in >> t;)
            times.push_back(t);
        return times;
    };
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (runs().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    auto times = runs();
    ASSERT_GE(times.size(), 2u) << child.err();
    EXPECT_GE(times[0] - started, 5.0) << "the first scan falls due 5000 ms after the timers are armed";
    EXPECT_GE(times[1] - times[0], 5.0) << "the next scan starts no earlier than 5000 ms after the last one";
    EXPECT_EQ(child.err(), "");
    EXPECT_EQ(child.out(), "") << "blank text: nothing is printed";
}
