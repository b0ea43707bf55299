#include <X11/Xlib.h>

#include "e2e/desktop.hpp"

#include <X11/Xatom.h>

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

namespace {

// What the PRIMARY selection holds, as its owner hands it over in UTF-8;
// nothing when there is no owner or no answer within `limit`.
std::optional<std::string> primary_selection(Display* display, std::chrono::milliseconds limit)
{
    Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom property = XInternAtom(display, "BRIDGE_TEST_SELECTION", False);
    XConvertSelection(display, XA_PRIMARY, utf8, property, requestor, CurrentTime);
    XFlush(display);
    std::optional<std::string> out;
    XEvent event;
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool answered = false;
    while (!(answered = XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    if (answered && event.xselection.property != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, requestor, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success
            && data != nullptr) {
            out.emplace(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
    }
    XDestroyWindow(display, requestor);
    XFlush(display);
    return out;
}

} // namespace

Desktop::Desktop(const std::string& alert_text)
{
    if (const char* display = std::getenv("DISPLAY"))
        previous_display_ = display;
    display_.make_default();
    probe_ = std::make_unique<testing_support::X11Probe>();
    testing_support::write_file(alert_folder_.file("alert.txt"), alert_text);
    alert_ = std::make_unique<testing_support::ChildProcess>(
        std::vector<std::string>{BRIDGE_BINARY_DIR "/tests/alert_window", alert_folder_.file("alert.txt"), alert_title});
    if (!probe_->wait_for_toplevel(alert_title, 1, 60s))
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
    auto frame = probe_->wait_for_toplevel(frame_title, 1, 60s);
    if (!frame)
        throw std::runtime_error("the frame did not show: " + bridge_->err());
    frame_ = *frame;
}

void Desktop::set_alert_text(const std::string& text)
{
    testing_support::write_file(alert_folder_.file("alert.txt"), text);
}

void Desktop::move_window(Window window, int x, int y, const char* what)
{
    xdotool("windowmove " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y));
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto at = probe_->geometry(window);
        if (at.x == x && at.y == y)
            return;
        std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error(std::string(what) + " did not move within 30 s");
}

void Desktop::move_frame(int x, int y)
{
    move_window(frame_, x, y, "the frame");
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
    auto setup = probe_->wait_for_toplevel(setup_title, before + 1, 60s);
    if (!setup)
        throw std::runtime_error("no setup window: " + bridge_->err());
    // With no window manager every window opens at (0, 0); the setup
    // window goes to the right so that it covers neither the frame nor the
    // alert.
    move_window(*setup, 820, 20 + 180 * static_cast<int>(before % 4), "the setup window");
    return *setup;
}

void Desktop::choose_folder(Window setup, const std::string& folder)
{
    // Label, entry, "Chọn thư mục", "Kết nối EA", in the order they were made.
    auto widgets = probe_->children(probe_->inner_window(setup));
    if (widgets.size() != 4)
        throw std::runtime_error("the setup window does not hold its four widgets");
    click(widgets[2], 5, 5);
    auto chooser = probe_->wait_for_toplevel(chooser_title, 1, 60s);
    if (!chooser)
        throw std::runtime_error("no folder chooser: " + bridge_->err());
    // The chooser's selection entry starts 83 pixels from its left, 196
    // from its top, and holds the current folder. A click there gives it
    // the keyboard; the entry's own select-all key (Control-slash) selects
    // all it holds, and what is typed then replaces the selection. The
    // entry hands its selection to whoever asks for PRIMARY, which reads
    // it back from outside.
    click(*chooser, 150, 206);
    xdotool("key ctrl+slash");
    // Once this is answered the toolkit has handled every event before it.
    primary_selection(probe_->display(), 30s);
    // The chooser selects all of its entry whenever the entry gets the
    // focus; should that come late, in the middle of the typing, the next
    // round types the folder anew.
    std::string held;
    for (int round = 0; round < 3 && held != folder; ++round) {
        xdotool("key ctrl+slash");
        xdotool("type --delay 15 '" + folder + "'");
        xdotool("key ctrl+slash");
        held = primary_selection(probe_->display(), 30s).value_or("(no answer within 30 s)");
        if (held != folder)
            std::fprintf(stderr, "the folder chooser's entry holds '%s'; typing '%s' again\n", held.c_str(),
                         folder.c_str());
    }
    if (held != folder)
        throw std::runtime_error("the folder chooser's entry holds '" + held + "' instead of '" + folder + "'");
    // Return is the entry's OK: the first takes the chooser into the typed
    // folder, the next one chooses it.
    for (int press = 0; press < 4 && !probe_->find_toplevels(chooser_title).empty(); ++press) {
        xdotool("key Return");
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!probe_->find_toplevels(chooser_title).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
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
