#include "e2e/desktop.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

namespace e2e {

std::string xdotool(const std::string& arguments)
{
    std::string command = "xdotool " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

Desktop::Desktop(const std::string& alert_text)
{
    if (const char* display = std::getenv("DISPLAY"))
        previous_display_ = display;
    display_.make_default();
    probe_ = std::make_unique<testing_support::X11Probe>();
    testing_support::write_file(alert_folder_.file("alert.txt"), alert_text);
    alert_ = std::make_unique<testing_support::ChildProcess>(
        std::vector<std::string>{BRIDGE_BINARY_DIR "/tests/alert_window", alert_folder_.file("alert.txt"), alert_title});
    if (!probe_->wait_for_toplevel(alert_title, 1))
        throw std::runtime_error("the alert window did not show: " + alert_->err());
}

Desktop::~Desktop()
{
    // The programs go before the server does; the test's own display comes
    // back for whatever runs next in this process.
    bridge_.reset();
    alert_.reset();
    probe_.reset();
    if (previous_display_.empty())
        ::unsetenv("DISPLAY");
    else
        ::setenv("DISPLAY", previous_display_.c_str(), 1);
}

void Desktop::start_bridge(const std::string& binary, std::vector<std::string> environment)
{
    environment.push_back("TMPDIR=" + temp_.str());
    bridge_ = std::make_unique<testing_support::ChildProcess>(std::vector<std::string>{binary}, environment);
    auto frame = probe_->wait_for_toplevel(frame_title, 1);
    if (!frame)
        throw std::runtime_error("the frame did not show: " + bridge_->err());
    frame_ = *frame;
}

void Desktop::set_alert_text(const std::string& text)
{
    testing_support::write_file(alert_folder_.file("alert.txt"), text);
}

void Desktop::move_frame(int x, int y)
{
    xdotool("windowmove " + std::to_string(frame_) + " " + std::to_string(x) + " " + std::to_string(y));
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto at = probe_->geometry(frame_);
        if (at.x == x && at.y == y)
            return;
        std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error("the frame did not move");
}

void Desktop::click(Window window, int x, int y)
{
    xdotool("mousemove --sync --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y));
    xdotool("click 1");
}

Window Desktop::open_setup_window()
{
    std::size_t before = probe_->find_toplevels(setup_title).size();
    auto buttons = probe_->children(probe_->inner_window(frame_));
    if (buttons.size() != 1)
        throw std::runtime_error("the frame has no single button");
    click(buttons[0], 5, 5);
    auto setup = probe_->wait_for_toplevel(setup_title, before + 1);
    if (!setup)
        throw std::runtime_error("no setup window: " + bridge_->err());
    // With no window manager every window opens at (0, 0); the setup
    // window goes to the right so that it covers neither the frame nor the
    // alert.
    xdotool("windowmove " + std::to_string(*setup) + " 820 " + std::to_string(20 + 180 * static_cast<int>(before % 4)));
    std::this_thread::sleep_for(200ms);
    return *setup;
}

void Desktop::choose_folder(Window setup, const std::string& folder)
{
    // Label, entry, "Chọn thư mục", "Kết nối EA", in the order they were made.
    auto widgets = probe_->children(probe_->inner_window(setup));
    if (widgets.size() != 4)
        throw std::runtime_error("the setup window does not hold its four widgets");
    click(widgets[2], 5, 5);
    auto chooser = probe_->wait_for_toplevel(chooser_title, 1);
    if (!chooser)
        throw std::runtime_error("no folder chooser: " + bridge_->err());
    std::this_thread::sleep_for(300ms);
    // The chooser's selection entry starts 83 pixels from its left, 196
    // from its top, and holds the current folder: select it all (a triple
    // click) and type over it. OK stands at the right end of the same row;
    // the dialog widens to show a long folder name.
    click(*chooser, 150, 206);
    xdotool("click --repeat 3 --delay 80 1");
    xdotool("type --delay 15 '" + folder + "'");
    std::this_thread::sleep_for(200ms);
    // The first OK takes the chooser into the typed folder, the next one
    // chooses it.
    for (int press = 0; press < 4 && !probe_->find_toplevels(chooser_title).empty(); ++press) {
        click(*chooser, probe_->geometry(*chooser).width - 50, 207);
        std::this_thread::sleep_for(500ms);
    }
    if (!probe_->find_toplevels(chooser_title).empty())
        throw std::runtime_error("the folder chooser did not close");
}

void Desktop::connect(Window setup)
{
    auto widgets = probe_->children(probe_->inner_window(setup));
    if (widgets.size() != 4)
        throw std::runtime_error("the setup window does not hold its four widgets");
    click(widgets[3], 5, 5);
}

std::optional<int> Desktop::close_frame()
{
    probe_->request_close(frame_);
    return bridge_->wait_for_exit(30s);
}

bool Desktop::wait_for_file(const std::string& path, const std::string& bytes, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        try {
            if (testing_support::read_file(path) == bytes)
                return true;
        } catch (const std::exception&) {
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
}

} // namespace e2e
