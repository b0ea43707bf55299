#pragma once
// A desktop for end-to-end tests: a private X display, an alert window of
// "another program", and the bridge, driven from outside with the mouse and
// keyboard (xdotool) as a person would.

#include "support/child_process.hpp"
#include "support/private_display.hpp"
#include "support/scratch_folder.hpp"
#include "support/x11_probe.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace e2e {

using testing_support::Window;

using namespace std::chrono_literals;

inline const std::string frame_title = "Khung đọc cảnh báo";
inline const std::string setup_title = "Bắt đầu đọc";
inline const std::string chooser_title = "Choose Directory";
inline const std::string alert_title = "Trade alerts";

class Desktop {
public:
    // Shows `alert_text` in the alert window at (100, 100).
    explicit Desktop(const std::string& alert_text);
    ~Desktop();

    // Starts `binary` (the shipped bridge unless told otherwise), with its
    // temporary folder in a scratch folder of the test's own, and waits for
    // its frame.
    void start_bridge(const std::string& binary, std::vector<std::string> environment = {});
    testing_support::ChildProcess& bridge() { return *bridge_; }

    void set_alert_text(const std::string& text);
    // Moves the frame so that its top-left corner is at (x, y).
    void move_frame(int x, int y);
    // Presses "Start" and returns the new setup window.
    Window open_setup_window();
    // Presses "Chọn thư mục" in `setup`, types `folder` into the toolkit's
    // folder chooser over what it held, checks that the chooser's entry
    // holds just that, and confirms it. Throws when any of it fails.
    void choose_folder(Window setup, const std::string& folder);
    // Presses "Kết nối EA" in `setup`.
    void connect(Window setup);
    // A window manager's close request to the frame; returns the exit status.
    std::optional<int> close_frame();

    // Waits until `path` holds `bytes`.
    bool wait_for_file(const std::string& path, const std::string& bytes, std::chrono::milliseconds limit);

    std::string temp_folder() const { return temp_.str(); }
    testing_support::X11Probe& probe() { return *probe_; }

private:
    void click(Window window, int x, int y);
    // Moves a top-level and waits until it stands there.
    void move_window(Window window, int x, int y, const char* what);
    testing_support::PrivateDisplay display_{1280, 800};
    std::string previous_display_;
    testing_support::ScratchFolder alert_folder_;
    testing_support::ScratchFolder temp_;
    std::unique_ptr<testing_support::X11Probe> probe_;
    std::unique_ptr<testing_support::ChildProcess> alert_;
    std::unique_ptr<testing_support::ChildProcess> bridge_;
    Window frame_ = 0;
};

std::string xdotool(const std::string& arguments);

} // namespace e2e
