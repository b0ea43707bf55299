// Faults on the whole road: a chosen folder that goes away, an engine that
// fails, a console that cannot be written. Each stops only what it must.

#include "e2e/desktop.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace e2e;
using testing_support::ChildProcess;
using testing_support::count_of;

namespace {

const std::string trade_alert = "Trade alerts\nbuy,0.01\nsell,2\nSignal from the RSI strategy";

std::size_t lines_in(const std::string& path)
{
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

} // namespace

TEST(Faults, ChosenFolderRemovedStopsScanningOnly)
{
    Desktop desktop(trade_alert);
    testing_support::ScratchFolder base;
    const std::string folder = base.file("MQL5 Files");
    std::filesystem::create_directory(folder);
    desktop.start_bridge(BRIDGE_SHIPPED_BINARY);
    desktop.move_frame(100, 100);
    Window setup = desktop.open_setup_window();
    desktop.choose_folder(setup, folder);
    ASSERT_TRUE(desktop.wait_for_file(folder + "/1_commands.txt", "buy,0.01\r\nsell,2\r\n", 25s))
        << desktop.bridge().err();

    std::filesystem::remove_all(folder);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (desktop.bridge().err().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    std::string err = desktop.bridge().err();
    EXPECT_EQ(err,
              "Callback failed: scan_for_alert\n"
              "  in scan_for_alert\n"
              "  while writing the command file\n"
              "SystemError: cannot open file '" + folder + "/1_commands.txt' for writing: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no folder is created";

    // "Refresh" keeps coming, the windows still respond, no scan runs.
    int refreshes = count_of(desktop.bridge().out(), "Refresh\n");
    std::string out_at_failure = desktop.bridge().out();
    ASSERT_TRUE(desktop.bridge().wait_for_output("Refresh\n", 15s, refreshes + 1));
    desktop.open_setup_window();
    std::string out = desktop.bridge().out();
    EXPECT_EQ(count_of(out, "EA"), count_of(out_at_failure, "EA")) << "no scan printed after the failure";
    EXPECT_EQ(desktop.bridge().err(), err) << "reported once";
    EXPECT_TRUE(std::filesystem::is_empty(desktop.temp_folder()));
    EXPECT_EQ(desktop.close_frame(), 0);
}

TEST(Faults, FailingEngineIsReportedAndLeavesNothing)
{
    Desktop desktop(trade_alert);
    desktop.start_bridge(BRIDGE_BINARY_DIR "/tests/alert-bridge-failing-engine");
    ASSERT_TRUE(desktop.bridge().wait_for_exit(7s) == std::nullopt);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (desktop.bridge().err().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    // Long enough for a second scan, had the first re-armed.
    std::this_thread::sleep_for(6s);
    EXPECT_EQ(desktop.bridge().err(),
              "Callback failed: scan_for_alert\n"
              "  in scan_for_alert\n"
              "  while recognizing the text under the frame\n"
              "TesseractError: (1, \"Error opening data file /usr/share/tesseract-ocr/5/tessdata/eng.traineddata "
              "Failed loading language 'eng'\")\n");
    EXPECT_EQ(count_of(desktop.bridge().out(), "EA"), 0) << "the writer never ran";
    EXPECT_TRUE(std::filesystem::is_empty(desktop.temp_folder())) << "no temporary file is left";
    EXPECT_EQ(desktop.close_frame(), 0);
}

class ConsoleFault : public ::testing::TestWithParam<ChildProcess::Output> {};

TEST_P(ConsoleFault, FailedLineStopsOnlyItsOwnTimer)
{
    REQUIRE_DISPLAY();
    testing_support::ScratchFolder folder;
    const std::string log = folder.file("engine.log");
    ChildProcess bridge({BRIDGE_BINARY_DIR "/tests/alert-bridge-timing"}, {"BRIDGE_TEST_ENGINE_LOG=" + log},
                        GetParam());
    // The first "Refresh" falls due 12 s after start; the scans must go on
    // after it.
    std::this_thread::sleep_for(13s);
    std::size_t scans_at_refresh = lines_in(log);
    ASSERT_TRUE(bridge.running()) << bridge.err();
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (lines_in(log) <= scans_at_refresh && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    EXPECT_GT(lines_in(log), scans_at_refresh) << "the scan timer goes on";
    std::string err = bridge.err();
    EXPECT_EQ(count_of(err, "Callback failed:"), 1) << err;
    EXPECT_EQ(err.rfind("Callback failed: reset_scan_window\n  in reset_scan_window\n"
                        "SystemError: cannot write to standard output: ", 0), 0u)
        << err;
}

INSTANTIATE_TEST_SUITE_P(Output, ConsoleFault,
                         ::testing::Values(ChildProcess::Output::Closed, ChildProcess::Output::BrokenPipe),
                         [](const auto& info) {
                             return info.param == ChildProcess::Output::Closed ? std::string("Closed")
                                                                                : std::string("BrokenPipe");
                         });
