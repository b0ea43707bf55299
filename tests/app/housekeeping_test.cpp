// The housekeeping timers on a real Tk main window.

#include "app/frame.hpp"
#include "app/housekeeping.hpp"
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

class Housekeeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        root = testing_support::make_toolkit();
        root->eval({"wm", "geometry", ".", app::frame_size});
        root->eval({"update"});
    }

    std::string size() { return root->eval({"winfo", "width", "."}) + "x" + root->eval({"winfo", "height", "."}); }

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
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Refresh\n") >= 1; }));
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
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Refresh\n") >= 3; }));
    EXPECT_EQ(output.out().substr(0, 16), "Refresh\nRefresh\n");
    EXPECT_EQ(output.err(), "");
}

TEST_F(Housekeeping, ClearThenOk)
{
    CapturedOutput output;
    app::arm_clear_console_log(*root, 5);
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Ok\n") >= 2; }));
    // Whatever the clear command printed (or failed to print without a
    // terminal) comes before each "Ok".
    std::string out = output.out();
    EXPECT_EQ(out.substr(out.size() - 3), "Ok\n");
}

TEST_F(Housekeeping, FailingConsoleLineStopsOnlyItsOwnTimer)
{
    CapturedOutput output;
    {
        // /dev/full refuses every write: the first "Refresh" fails.
        RedirectedStdout full("/dev/full");
        app::arm_reset_scan_window(*root, 1);
        ASSERT_TRUE(run_events_until(*root, [&] { return !output.err().empty(); }));
    }
    app::arm_clear_console_log(*root, 5);
    ASSERT_TRUE(run_events_until(*root, [&] { return count_of(output.out(), "Ok\n") >= 3; }));
    EXPECT_EQ(count_of(output.out(), "Refresh"), 0);
    EXPECT_EQ(count_of(output.err(), "Callback failed: reset_scan_window\n"), 1);
    EXPECT_NE(output.err().find("SystemError: cannot write to standard output: No space left on device\n"),
              std::string::npos);
    // The size request came before the failed line and stays.
    EXPECT_EQ(size(), "300x150");
}
