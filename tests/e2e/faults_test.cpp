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

// Waits until `condition` holds; false when `limit` ran out first.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// "Refresh" comes every 12 s whatever else happens: the tests' clock. Two
// more of them are at least 12 s, time for two scans and more had the scan
// timer been re-armed.
bool two_more_refreshes(ChildProcess& bridge)
{
    int refreshes = count_of(bridge.out(), "Refresh\n");
    return bridge.wait_for_output("Refresh\n", 90s, refreshes + 2);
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
    ASSERT_TRUE(desktop.wait_for_file(folder + "/1_commands.txt", "buy,0.01\r\nsell,2\r\n", 90s))
        << desktop.bridge().err();

    std::filesystem::remove_all(folder);
    ASSERT_TRUE(wait_until([&] { return !desktop.bridge().err().empty(); }, 60s))
        << "no report within 60 s of the folder's removal";
    std::string out_at_failure = desktop.bridge().out();

    // "Refresh" keeps coming, the windows still respond, no scan runs: the
    // report comes once.
    ASSERT_TRUE(two_more_refreshes(desktop.bridge())) << "two more \"Refresh\" within 90 s";
    desktop.open_setup_window();
    std::string out = desktop.bridge().out();
    EXPECT_EQ(count_of(out, "EA"), count_of(out_at_failure, "EA")) << "no scan printed after the failure";
    EXPECT_EQ(desktop.bridge().err(),
              "Callback failed: scan_for_alert\n"
              "  in scan_for_alert\n"
              "  while writing the command file\n"
              "SystemError: cannot open file '" + folder + "/1_commands.txt' for writing: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no folder is created";
    EXPECT_TRUE(std::filesystem::is_empty(desktop.temp_folder()));
    EXPECT_EQ(desktop.close_frame(), 0);
}

TEST(Faults, FailingEngineIsReportedAndLeavesNothing)
{
    Desktop desktop(trade_alert);
    desktop.start_bridge(BRIDGE_BINARY_DIR "/tests/alert-bridge-failing-engine");
    ASSERT_TRUE(wait_until([&] { return !desktop.bridge().err().empty(); }, 60s)) << "no report within 60 s";
    // Long enough for more scans, had the first re-armed; the bridge runs
    // on.
    ASSERT_TRUE(two_more_refreshes(desktop.bridge())) << "two more \"Refresh\" within 90 s";
    ASSERT_TRUE(desktop.bridge().running());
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
    // The first "Refresh" falls due 12 s after start and cannot be
    // written; the scans must go on after it.
    ASSERT_TRUE(wait_until([&] { return count_of(bridge.err(), "Callback failed:") > 0; }, 60s))
        << "no report within 60 s";
    std::size_t scans_at_failure = lines_in(log);
    ASSERT_TRUE(bridge.running()) << bridge.err();
    EXPECT_TRUE(wait_until([&] { return lines_in(log) > scans_at_failure; }, 60s))
        << "the scan timer goes on: no scan within 60 s of the failure";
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
