// The whole road, as a user walks it: an alert shows in another program's
// window, the frame is put over it, a folder is chosen through the
// toolkit's real chooser, the EA is connected, the alert changes, the frame
// is closed. The real tesseract reads the screen.

#include "e2e/desktop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/prctl.h>
#include <thread>

using namespace e2e;
using testing_support::count_of;
using testing_support::read_file;

namespace {

const std::string confirmation =
    "EA đã thực hiện lệnh ['buy,0.01', 'sell,2'], lệnh sẽ không bị lặp lại\n";
const std::string no_command =
    "EA không đọc được lệnh, nếu quá nhiều lần không đọc được hãy chuyển khung đọc tín hiệu đến vị trí thích hợp hơn.\n";
const std::string commands = "buy,0.01\r\nsell,2\r\n";

// With this process a subreaper, whatever the bridge left running is
// handed to it once the bridge has gone, so none can hide. The test's own
// children (Xvfb, the alert window) are not of the bridge's.
std::vector<std::string> leftover_children()
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat;
        try {
            stat = read_file(entry.path() / "stat");
        } catch (...) {
            continue;
        }
        auto close = stat.rfind(')');
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        std::string command = stat.substr(0, close + 1);
        bool ours = command.find("(Xvfb)") != std::string::npos || command.find("(alert_window)") != std::string::npos;
        if (parent == ::getpid() && !ours)
            out.push_back(command);
    }
    return out;
}

} // namespace

TEST(EndToEnd, AlertToCommandFileAndConnect)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    Desktop desktop("Trade alerts\nbuy,0.01\nsell,2\nSignal from the RSI strategy");
    testing_support::ScratchFolder mql5;
    const std::string command_file = mql5.file("1_commands.txt");

    desktop.start_bridge(BRIDGE_SHIPPED_BINARY);
    // The frame covers the alert text; the capture leaves the frame out.
    desktop.move_frame(100, 100);
    Window setup = desktop.open_setup_window();
    desktop.choose_folder(setup, mql5.str());

    // Within two scans (and their OCR runs) the file holds the two lines.
    ASSERT_TRUE(desktop.wait_for_file(command_file, commands, 90s))
        << "out:\n" << desktop.bridge().out() << "err:\n" << desktop.bridge().err();
    auto watch = desktop.bridge().wait_for_output_or_error(confirmation, 60s);
    ASSERT_TRUE(watch) << "the first confirmation: " << watch.why << "\nout:\n" << desktop.bridge().out();

    // Connect: the command file is emptied, the 42 extra files written.
    int confirmations = count_of(desktop.bridge().out(), confirmation);
    desktop.connect(setup);
    watch = desktop.bridge().wait_for_output_or_error("EA đã được kết nối\nĐã kết nối MT5\n", 60s);
    ASSERT_TRUE(watch) << "the connect step: " << watch.why << "\nout:\n" << desktop.bridge().out();
    std::size_t extra = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mql5.path()))
        if (entry.path().filename() != "1_commands.txt") {
            ++extra;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 100u) << entry.path();
        }
    EXPECT_EQ(extra, 42u);
    // The next scan writes the lines again.
    watch = desktop.bridge().wait_for_output_or_error(confirmation, 60s, confirmations + 1);
    ASSERT_TRUE(watch) << "the confirmation after connecting: " << watch.why;
    EXPECT_EQ(read_file(command_file), commands);

    // The alert changes to text without a trade line: the file keeps its
    // lines, and the bridge asks for the frame to be moved.
    desktop.set_alert_text("Market closed\nno signal today\nsee you tomorrow");
    watch = desktop.bridge().wait_for_output_or_error(no_command, 90s);
    ASSERT_TRUE(watch) << "the request to move the frame: " << watch.why << "\nout:\n" << desktop.bridge().out();
    EXPECT_EQ(read_file(command_file), commands);

    EXPECT_EQ(desktop.close_frame(), 0) << desktop.bridge().err();
    EXPECT_EQ(desktop.bridge().err(), "");
    EXPECT_TRUE(std::filesystem::is_empty(desktop.temp_folder())) << "no file of the bridge's is left";
    EXPECT_EQ(leftover_children(), std::vector<std::string>{}) << "no child process is left";
}
