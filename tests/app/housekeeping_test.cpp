// The housekeeping timers on a real Tk main window.

#include "app/frame.hpp"
#include "app/housekeeping.hpp"
#include "ocr/scoped_env.hpp"
#include "support/captured_output.hpp"
#include "support/child_process.hpp"
#include "support/toolkit.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::CapturedOutput;
using testing_support::count_of;
using testing_support::run_events_until;

namespace {

// How long a test waits for what it expects: generous, so that a busy
// machine does not run out of it; a test that passes never waits this long.
constexpr auto wait_limit = 30s;

// What `clear` writes for an xterm before anything else: cursor home,
// then erase the screen.
const std::string xterm_clear = "\x1b[H\x1b[2J";

std::string size_of(tk::Interp& window)
{
    return window.eval({"winfo", "width", "."}) + "x" + window.eval({"winfo", "height", "."});
}

class Housekeeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        root = testing_support::make_toolkit();
        root->eval({"wm", "geometry", ".", app::frame_size});
        root->eval({"update"});
    }

    std::string size() { return size_of(*root); }

    std::unique_ptr<tk::Interp> root;
};

// Points standard output at another file for as long as it lives.
class RedirectedStdout {
public:
    explicit RedirectedStdout(const char* path) : saved_(::dup(1))
    {
        int fd = ::open(path, O_WRONLY);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~RedirectedStdout()
    {
        ::dup2(saved_, 1);
        ::close(saved_);
    }

private:
    int saved_;
};

} // namespace

TEST_F(Housekeeping, DraggedSizeComesBackAtItsPosition)
{
    root->eval({"wm", "geometry", ".", "500x400+70+90"});
    root->eval({"update"});
    ASSERT_EQ(size(), "500x400");
    int x = std::stoi(root->eval({"winfo", "x", "."}));
    int y = std::stoi(root->eval({"winfo", "y", "."}));

    CapturedOutput output;
    app::arm_reset_scan_window(*root, 10);
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Refresh\n") >= 1; }, wait_limit))
        << "waiting for the first \"Refresh\"";
    root->eval({"update"});
    EXPECT_EQ(size(), "300x150");
    EXPECT_EQ(std::stoi(root->eval({"winfo", "x", "."})), x);
    EXPECT_EQ(std::stoi(root->eval({"winfo", "y", "."})), y);
    // The request holds a size only: title, opacity and colour stay.
    EXPECT_EQ(root->eval({"wm", "geometry", "."}).substr(0, 8), "300x150+");
}

TEST_F(Housekeeping, RefreshOnEveryRunAlsoAtTheStartSize)
{
    CapturedOutput output;
    app::arm_reset_scan_window(*root, 5);
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Refresh\n") >= 3; }, wait_limit))
        << "waiting for three \"Refresh\" lines";
    EXPECT_EQ(output.out().substr(0, 16), "Refresh\nRefresh\n");
    EXPECT_EQ(output.err(), "");
}

TEST_F(Housekeeping, ClearThenOk)
{
    // With a terminal type the real `clear` writes its sequence to the
    // standard output it inherits, here the captured one.
    ocr_tests::ScopedEnv env;
    env.set("TERM", "xterm");
    std::string out, err;
    bool two_runs = false;
    {
        CapturedOutput output;
        app::arm_clear_console_log(*root, 5);
        two_runs = run_events_until(*root, [&] { return count_of(output.out(), "Ok\n") >= 2; }, wait_limit);
        out = output.out();
        err = output.err();
    }
    ASSERT_TRUE(two_runs) << "waiting for two \"Ok\" lines: " << testing::PrintToString(out);
    // Each "Ok" follows a whole clear sequence and nothing else: the clear
    // ran and ended before the line.
    std::size_t start = 0;
    for (int run = 1; run <= 2; ++run) {
        std::size_t ok = out.find("Ok\n", start);
        ASSERT_NE(ok, std::string::npos) << testing::PrintToString(out);
        std::string before = out.substr(start, ok - start);
        EXPECT_TRUE(before.starts_with(xterm_clear))
            << "run " << run << ": the clear sequence comes before \"Ok\": " << testing::PrintToString(out);
        EXPECT_EQ(before.find_first_not_of("\x1b[0123456789;HJ"), std::string::npos)
            << "run " << run << ": only the clear sequence comes before \"Ok\": " << testing::PrintToString(out);
        start = ok + 3;
    }
    EXPECT_EQ(err, "");
}

TEST_F(Housekeeping, FailingConsoleLineStopsOnlyItsOwnTimer)
{
    using Arm = void (*)(tk::Interp&, int);
    struct Case {
        std::string failing;         // the timer whose line cannot be written
        Arm arm_failing;
        std::string line;            // its console line, never seen
        Arm arm_other;
        std::string other_line;      // the other timer's line, which keeps coming
        std::string size_at_failure; // the reset's size request comes before its line
    };
    const Case cases[] = {
        {"reset_scan_window", app::arm_reset_scan_window, "Refresh\n", app::arm_clear_console_log, "Ok\n", "300x150"},
        {"clear_console_log", app::arm_clear_console_log, "Ok\n", app::arm_reset_scan_window, "Refresh\n", "500x400"},
    };
    ocr_tests::ScopedEnv env;
    env.set("TERM", "xterm"); // without one, `clear` complains on the error stream
    for (const Case& c : cases) {
        auto frame = testing_support::make_toolkit();
        frame->eval({"wm", "geometry", ".", "500x400"});
        frame->eval({"update"});
        bool reported = false, others_came = false;
        std::string out, err, size_at_failure;
        {
            CapturedOutput output;
            {
                // /dev/full refuses every write: the failing timer's first
                // line fails.
                RedirectedStdout full("/dev/full");
                c.arm_failing(*frame, 1);
                reported = run_events_until(*frame, [&] { return !output.err().empty(); }, wait_limit);
                frame->eval({"update"});
                size_at_failure = size_of(*frame);
            }
            // Its line could be written now, had it re-armed.
            c.arm_other(*frame, 5);
            others_came = reported
                && run_events_until(*frame, [&] { return count_of(output.out(), c.other_line) >= 3; }, wait_limit);
            frame.reset(); // no timer of this frame runs once the output is back
            out = output.out();
            err = output.err();
        }
        ASSERT_TRUE(reported) << "waiting for the report of " << c.failing;
        ASSERT_TRUE(others_came) << "waiting for three lines " << testing::PrintToString(c.other_line) << " after "
                                 << c.failing << " failed: " << testing::PrintToString(out);
        EXPECT_EQ(count_of(out, c.line), 0) << c.failing << ": " << testing::PrintToString(out);
        EXPECT_EQ(err, "Callback failed: " + c.failing + "\n  in " + c.failing
                           + "\nSystemError: cannot write to standard output: No space left on device\n");
        EXPECT_EQ(size_at_failure, c.size_at_failure) << c.failing;
    }
}
