// The scan cycle with stand-in steps on a real Tk main window: the order of
// its calls, the blank test, the hand-offs, the re-arm and what a failure
// does to it.

#include "app/housekeeping.hpp"
#include "core/error.hpp"
#include "scan/scan_cycle.hpp"
#include "support/captured_output.hpp"
#include "support/child_process.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using testing_support::CapturedOutput;
using testing_support::run_events_until;

namespace {

constexpr int delay_ms = 30;
// How long a test waits for what it expects: generous, so that a busy
// machine does not run out of it; a test that passes never waits this long.
constexpr auto wait_limit = 30s;

// Records what a scan did, step by step; the text and the failures are set
// by each test.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::chrono::steady_clock::time_point> capture_starts;
    std::vector<std::array<int, 4>> rectangles;
    std::string text = "buy,1";
    std::vector<std::string> filtered;
    std::vector<std::string> filter_output{"buy,1"};
    std::vector<std::vector<std::string>> written;
    std::string failing_step; // "capture", "recognize", "filter" or "save"
    std::chrono::milliseconds recognition_time{0}; // how long each recognition takes

    scan::ScanSteps steps()
    {
        return {
            [this](int x, int y, int w, int h) {
                calls.push_back("capture");
                capture_starts.push_back(std::chrono::steady_clock::now());
                rectangles.push_back({x, y, w, h});
                if (failing_step == "capture")
                    throw bridge::SystemError(EIO, "cannot read the screen");
                scan::RgbImage image(w, h);
                return image;
            },
            [this](const scan::RgbImage& image) {
                calls.push_back("recognize " + std::to_string(image.width) + "x" + std::to_string(image.height));
                std::this_thread::sleep_for(recognition_time);
                if (failing_step == "recognize")
                    throw bridge::TesseractError(1, "Error opening data file");
                return text;
            },
            [this](std::string_view trimmed) {
                calls.push_back("filter");
                filtered.emplace_back(trimmed);
                if (failing_step == "filter")
                    throw std::bad_alloc();
                return filter_output;
            },
            [this](const std::vector<std::string>& lines) {
                calls.push_back("save");
                written.push_back(lines);
                if (failing_step == "save")
                    throw bridge::SystemError(ENOENT, "cannot open file '/gone/1_commands.txt' for writing");
            },
        };
    }

    int scans() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "capture")); }
};

class ScanCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        root = testing_support::make_toolkit();
        root->eval({"wm", "geometry", ".", "300x150+40+60"});
        root->eval({"update"});
    }

    bool wait_for_scans(int n, std::chrono::milliseconds limit = wait_limit)
    {
        return run_events_until(*root, [&] { return recorder.scans() >= n; }, limit);
    }

    std::unique_ptr<tk::Interp> root;
    Recorder recorder;
};

} // namespace

TEST_F(ScanCycle, CallsInOrderWithTheFrameRectangle)
{
    // Every command the scan sends to Tcl is traced, so the order of the
    // four frame queries shows.
    root->eval({"set", "::queries", ""});
    root->eval({"proc", "::note_winfo", "command op", "lappend ::queries [lindex $command 1]"});
    root->eval({"trace", "add", "execution", "winfo", "enter", "::note_winfo"});

    scan::arm_scan(*root, recorder.steps(), delay_ms);
    ASSERT_TRUE(wait_for_scans(1)) << "waiting for the first scan";
    root->eval({"trace", "remove", "execution", "winfo", "enter", "::note_winfo"});

    std::string queries = root->eval({"lrange", root->eval({"set", "::queries"}), "0", "3"});
    EXPECT_EQ(queries, "x y width height");
    ASSERT_GE(recorder.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(recorder.calls.begin(), recorder.calls.begin() + 4),
              (std::vector<std::string>{"capture", "recognize 300x150", "filter", "save"}));
    int x = std::stoi(root->eval({"winfo", "x", "."}));
    int y = std::stoi(root->eval({"winfo", "y", "."}));
    EXPECT_EQ(recorder.rectangles[0], (std::array<int, 4>{x, y, 300, 150}));
    ASSERT_FALSE(recorder.written.empty());
    EXPECT_EQ(recorder.written[0], recorder.filter_output);
}

TEST_F(ScanCycle, BlankTextSkipsFilterAndWriterButReArms)
{
    const std::string blanks[] = {
        "",
        "\n\n\n",
        " \f\n \t\r\v",
        "\xC2\xA0\xC2\xA0",                 // no-break spaces
        "\xE3\x80\x80\xE2\x80\xA8\x1C\x1F", // ideographic space, line separator, U+001C, U+001F
        "\xC2\x85\xE2\x80\x8A\xE2\x80\xAF", // next line, hair space, narrow no-break space
    };
    for (const auto& blank : blanks) {
        Recorder local;
        local.text = blank;
        auto fresh = testing_support::make_toolkit(false);
        scan::arm_scan(*fresh, local.steps(), 1);
        ASSERT_TRUE(run_events_until(*fresh, [&] { return local.scans() >= 3; }, wait_limit))
            << "waiting for three scans of " << testing::PrintToString(blank);
        EXPECT_TRUE(local.filtered.empty()) << testing::PrintToString(blank);
        EXPECT_TRUE(local.written.empty()) << testing::PrintToString(blank);
    }
}

TEST_F(ScanCycle, ZeroWidthSpaceAndByteOrderMarkAreNotBlank)
{
    for (std::string text : {"\xE2\x80\x8B", "\xEF\xBB\xBF", " \xE2\x80\x8B\n"}) {
        Recorder local;
        local.text = text;
        local.filter_output = {};
        auto fresh = testing_support::make_toolkit(false);
        scan::arm_scan(*fresh, local.steps(), 1);
        ASSERT_TRUE(run_events_until(
            *fresh, [&] { return local.scans() >= 1 && !local.written.empty(); }, wait_limit))
            << "waiting for the writer with " << testing::PrintToString(text);
        ASSERT_FALSE(local.filtered.empty());
        EXPECT_EQ(local.written[0], std::vector<std::string>{}) << "the writer gets the empty list";
    }
}

TEST_F(ScanCycle, FilterGetsExactlyTheTrimmedText)
{
    recorder.text = "\n\n \xC2\xA0" "buy,1\n\n  foo \n\f";
    scan::arm_scan(*root, recorder.steps(), delay_ms);
    ASSERT_TRUE(run_events_until(*root, [&] { return !recorder.filtered.empty(); }, wait_limit))
        << "waiting for the first scan to reach the filter";
    EXPECT_EQ(recorder.filtered[0], "buy,1\n\n  foo");
}

TEST_F(ScanCycle, NextScanComesAfterTheDelayFromTheEndOfTheLast)
{
    // Each recognition takes most of the delay: a delay counted from the
    // scan's start would leave only 100 ms between one scan's end and the
    // next one's start.
    constexpr auto recognition = 300ms;
    constexpr auto pause = 400ms;
    recorder.recognition_time = recognition;
    scan::arm_scan(*root, recorder.steps(), static_cast<int>(pause.count()));
    ASSERT_TRUE(wait_for_scans(4)) << "waiting for four scans";
    // A scan never runs inside another: each one's four calls come whole.
    for (std::size_t i = 0; i + 4 <= recorder.calls.size(); i += 4)
        EXPECT_EQ(recorder.calls[i], "capture");
    // The toolkit's timers run on the system clock, these times on the
    // steady one: 1 ms covers the two drifting apart.
    const auto least = pause + recognition - 1ms;
    for (std::size_t i = 1; i < recorder.capture_starts.size(); ++i) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(recorder.capture_starts[i]
                                                                          - recorder.capture_starts[i - 1]);
        EXPECT_GE(gap.count(), least.count())
            << "scan " << i + 1 << " started " << gap.count() << " ms after the start of scan " << i;
    }
}

TEST_F(ScanCycle, MovedOrResizedFrameIsCapturedWhereItStands)
{
    scan::arm_scan(*root, recorder.steps(), delay_ms);
    ASSERT_TRUE(wait_for_scans(1)) << "waiting for the first scan";
    root->eval({"wm", "geometry", ".", "420x200+200+220"});
    root->eval({"update"});
    int x = std::stoi(root->eval({"winfo", "x", "."}));
    int y = std::stoi(root->eval({"winfo", "y", "."}));
    int before = recorder.scans();
    ASSERT_TRUE(wait_for_scans(before + 1)) << "waiting for a scan after the frame moved";
    EXPECT_EQ(recorder.rectangles.back(), (std::array<int, 4>{x, y, 420, 200}));
}

TEST_F(ScanCycle, FailingStepReportsOnceAndStopsScanningWhileOthersGoOn)
{
    struct Case {
        std::string step;
        std::string trace;
    };
    const Case cases[] = {
        {"capture", "  while capturing the screen under the frame\nSystemError: cannot read the screen: Input/output error\n"},
        {"recognize", "  while recognizing the text under the frame\nTesseractError: (1, 'Error opening data file')\n"},
        {"filter", "  while filtering the trade lines\nMemoryError: out of memory\n"},
        {"save", "  while writing the command file\nSystemError: cannot open file '/gone/1_commands.txt' for writing: "
                 "No such file or directory\n"},
    };
    for (const auto& c : cases) {
        Recorder local;
        local.failing_step = c.step;
        auto fresh = testing_support::make_toolkit(false);
        CapturedOutput output;
        scan::arm_scan(*fresh, local.steps(), 1);
        app::arm_reset_scan_window(*fresh, 20);
        // "Refresh" keeps coming while no further scan runs.
        ASSERT_TRUE(run_events_until(
            *fresh, [&] { return testing_support::count_of(output.out(), "Refresh\n") >= 3; }, wait_limit))
            << "waiting for three \"Refresh\" lines after a failing " << c.step;
        EXPECT_EQ(local.scans(), 1) << c.step;
        EXPECT_EQ(output.err(), "Callback failed: scan_for_alert\n  in scan_for_alert\n" + c.trace);
    }
}
