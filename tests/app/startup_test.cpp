// The bridge as it starts: its capture frame seen from outside, what it
// prints, how it ends.

#include "support/child_process.hpp"
#include "support/private_display.hpp"
#include "support/scratch_folder.hpp"
#include "support/toolkit.hpp"
#include "support/x11_probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::Window;
using testing_support::X11Probe;

namespace {

const std::string bridge = BRIDGE_BINARY_DIR "/alert-bridge";
const std::string timing_bridge = BRIDGE_BINARY_DIR "/tests/alert-bridge-timing";
const std::string frame_title = "Khung đọc cảnh báo";
const std::string setup_title = "Bắt đầu đọc";

// How long a test waits for what it expects: generous, so that a busy
// machine does not run out of it; a test that passes never waits this long.
constexpr auto wait_limit = 30s;

// Waits until `done` is true or `limit` has passed; returns `done`'s last
// answer.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = wait_limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

double seconds_now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The start times, in seconds, that the timing build's stand-in engine
// noted in its log.
std::vector<double> engine_runs(const std::string& log)
{
    std::vector<double> times;
    std::ifstream in(log);
    for (double t; in >> t;)
        times.push_back(t);
    return times;
}

struct ProcessInfo {
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

// What /proc says of a process now; nothing when it is gone.
std::optional<ProcessInfo> process_info(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // "pid (name) state parent ...", where the name may hold blanks and
    // parentheses of its own.
    std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    ProcessInfo info;
    info.name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    rest >> info.state >> info.parent;
    return info;
}

// Every process that descends from `ancestor`, its children and theirs.
std::map<pid_t, std::string> descendants_of(pid_t ancestor)
{
    std::multimap<pid_t, pid_t> children;
    std::map<pid_t, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(name));
        if (auto info = process_info(pid)) {
            children.emplace(info->parent, pid);
            names[pid] = info->name;
        }
    }
    std::map<pid_t, std::string> found;
    std::vector<pid_t> pending{ancestor};
    while (!pending.empty()) {
        pid_t parent = pending.back();
        pending.pop_back();
        auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found[it->second] = names[it->second];
            pending.push_back(it->second);
        }
    }
    return found;
}

bool still_runs(pid_t pid)
{
    auto info = process_info(pid);
    return info && info->state != 'Z';
}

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
    auto frame = probe.wait_for_toplevel(frame_title, 1, wait_limit);
    ASSERT_TRUE(frame) << "waiting for the frame: " << child.err();

    auto geometry = probe.geometry(*frame);
    EXPECT_EQ(geometry.width, 300);
    EXPECT_EQ(geometry.height, 150);
    // 30 % of fully opaque, as window managers read it.
    auto opacity = probe.cardinal_property(*frame, "_NET_WM_WINDOW_OPACITY");
    ASSERT_TRUE(opacity) << "the frame carries no opacity";
    EXPECT_NEAR(static_cast<double>(*opacity) / 0xFFFFFFFFu, 0.3, 1e-6);

    Window inner = probe.inner_window(*frame);
    // The toolkit makes the button's window when it first shows it, which
    // may come after the frame's.
    std::vector<Window> buttons;
    wait_until([&] { return (buttons = probe.children(inner)).size() == 1; });
    ASSERT_EQ(buttons.size(), 1u);
    auto button = probe.geometry(buttons[0]);
    auto inner_at = probe.geometry(inner);
    EXPECT_EQ(button.y - inner_at.y, 10) << "the button stands 10 pixels below the top";
    EXPECT_NEAR(button.x - inner_at.x + button.width / 2.0, 150, 1) << "centred across the width";
    // The frame may show before the toolkit has painted it.
    EXPECT_TRUE(wait_until([&] { return probe.pixel(inner, 2, 2) == 0u && probe.pixel(inner, 297, 147) == 0u; }))
        << "black background: the corners show " << std::hex << probe.pixel(inner, 2, 2) << " and "
        << probe.pixel(inner, 297, 147);

    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(child.out(), "") << "start-up prints nothing";
    EXPECT_EQ(child.err(), "");

    probe.request_close(*frame);
    EXPECT_EQ(child.wait_for_exit(wait_limit), 0) << "waiting for the end after the close";
    EXPECT_EQ(child.out(), "");
}

TEST_F(Startup, ClosingTheFrameWithSetupWindowsOpenEndsTheRun)
{
    ChildProcess child({bridge});
    X11Probe probe;
    auto frame = probe.wait_for_toplevel(frame_title, 1, wait_limit);
    ASSERT_TRUE(frame) << "waiting for the frame: " << child.err();
    Window inner = probe.inner_window(*frame);
    // The toolkit makes the button's window when it first shows it, which
    // may come after the frame's.
    std::vector<Window> buttons;
    wait_until([&] { return (buttons = probe.children(inner)).size() == 1; });
    ASSERT_EQ(buttons.size(), 1u);
    // With no window manager every new window opens at (0, 0), over the
    // frame: each setup window is put aside before the next press.
    for (std::size_t count = 1; count <= 2; ++count) {
        click(buttons[0], 5, 5);
        auto setup = probe.wait_for_toplevel(setup_title, count, wait_limit);
        ASSERT_TRUE(setup) << "waiting for setup window " << count;
        const int y = static_cast<int>(200 * count);
        for (Window window : probe.find_toplevels(setup_title))
            std::system(("xdotool windowmove " + std::to_string(window) + " 600 " + std::to_string(y)).c_str());
        ASSERT_TRUE(wait_until([&] {
            for (Window window : probe.find_toplevels(setup_title))
                if (probe.geometry(window).x < 600)
                    return false;
            return true;
        })) << "waiting for the setup windows to move aside";
    }

    probe.request_close(*frame);
    EXPECT_EQ(child.wait_for_exit(wait_limit), 0) << "waiting for the end after the close: " << child.err();
    EXPECT_TRUE(probe.find_toplevels(setup_title).empty());
    EXPECT_TRUE(probe.find_toplevels(frame_title).empty());
    EXPECT_EQ(child.err(), "");
}

TEST(StartupWithoutDisplay, IsAStartUpErrorWithNoWindow)
{
    ChildProcess child({bridge}, {"DISPLAY"});
    EXPECT_EQ(child.wait_for_exit(wait_limit), 1) << "waiting for the start-up error";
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
    // Each engine run takes a second, so the pause after a scan shows
    // apart from the scan itself.
    constexpr int engine_seconds = 1;
    double started = seconds_now();
    ChildProcess child({timing_bridge}, {"BRIDGE_TEST_ENGINE_LOG=" + log,
                                         "BRIDGE_TEST_ENGINE_SECONDS=" + std::to_string(engine_seconds)});

    // The second scan is due about 11 s after the start.
    ASSERT_TRUE(wait_until([&] { return engine_runs(log).size() >= 2; }, 11s + wait_limit))
        << "waiting for two scans: " << child.err();
    auto times = engine_runs(log);
    EXPECT_GE(times[0] - started, 5.0) << "the first scan falls due 5000 ms after the timers are armed";
    EXPECT_GE(times[1] - times[0], 5.0 + engine_seconds)
        << "the next scan starts no earlier than 5000 ms after the end of the last one";
    EXPECT_EQ(child.err(), "");
    EXPECT_EQ(child.out(), "") << "blank text: nothing is printed";
}

TEST_F(Startup, ClosingTheFrameDuringAScanEndsTheRunOnceTheScanHasEnded)
{
    testing_support::ScratchFolder folder;
    const std::string log = folder.file("engine.log");
    const std::string temp = folder.file("temp");
    std::filesystem::create_directory(temp);
    constexpr int engine_seconds = 5;
    ChildProcess child({timing_bridge}, {"BRIDGE_TEST_ENGINE_LOG=" + log,
                                         "BRIDGE_TEST_ENGINE_SECONDS=" + std::to_string(engine_seconds),
                                         "TMPDIR=" + temp});
    X11Probe probe;
    auto frame = probe.wait_for_toplevel(frame_title, 1, wait_limit);
    ASSERT_TRUE(frame) << "waiting for the frame: " << child.err();

    // The first scan's engine is under way once it has started its sleep.
    std::map<pid_t, std::string> engine;
    pid_t sleeping = 0;
    ASSERT_TRUE(wait_until([&] {
        engine = descendants_of(child.pid());
        for (const auto& [pid, name] : engine)
            if (name == "sleep")
                sleeping = pid;
        return sleeping != 0;
    }, 5s + wait_limit)) << "waiting for the first scan's engine: " << child.err();
    ASSERT_EQ(engine_runs(log).size(), 1u);

    probe.request_close(*frame);
    ASSERT_TRUE(still_runs(sleeping)) << "the engine ended before the frame was closed";
    std::optional<int> status = child.wait_for_exit(engine_seconds * 1s + wait_limit);
    double ended = seconds_now();
    ASSERT_TRUE(status) << "waiting for the end after the close";
    EXPECT_EQ(*status, 0) << child.err();
    EXPECT_GE(ended - engine_runs(log).at(0), engine_seconds) << "the run ended before the scan";

    for (const auto& [pid, name] : engine)
        EXPECT_FALSE(still_runs(pid)) << "the engine's process " << pid << " (" << name << ") still runs";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << "temporary files left: " << testing::PrintToString(left);
    EXPECT_EQ(engine_runs(log).size(), 1u) << "no scan after the close";
    EXPECT_EQ(child.err(), "");
    EXPECT_EQ(child.out(), "") << "blank text: nothing is printed";
}
