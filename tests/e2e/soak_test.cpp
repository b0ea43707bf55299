// A long run of a test build that scans with a 10 ms pause: the real
// engine over a real alert, the command file rewritten at each scan. The
// first 500 scans let the allocator and the toolkit settle; over the next
// thousand the process must not grow: no more memory than a few pages, no
// descriptor more, no child process or temporary file left between scans.
// Every figure is printed as it is taken.

#include "e2e/desktop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

using namespace e2e;
using testing_support::read_file;

namespace {

constexpr int settled_scans = 500;
constexpr int soak_scans = 1500;
// Figures are taken every this many scans, to show the way there.
constexpr int checkpoint_every = 250;
// A scan takes a few hundred milliseconds on a busy machine; each
// checkpoint waits for its scans as if each took more than a second. (The test's
// TIMEOUT in tests/CMakeLists.txt leaves room for all these waits.)
constexpr std::chrono::seconds limit_per_checkpoint{300};
// Over a thousand scans a leak of 32 bytes per scan (48 with the
// allocator's own header) holds 47 KiB more; pages the allocator keeps or
// gives back between two scans are whole pages, a few at most.
constexpr long resident_growth_bound_kib = 24;

struct Figures {
    long resident_kib = 0;
    long open_descriptors = 0;
    long child_processes = 0;
    long temporary_files = 0;
};

long resident_kib(pid_t pid)
{
    std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long children_of(pid_t pid)
{
    long n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        try {
            std::string stat = read_file(entry.path() / "stat");
            std::istringstream rest(stat.substr(stat.rfind(')') + 2));
            char state;
            pid_t parent;
            rest >> state >> parent;
            n += parent == pid;
        } catch (...) {
        }
    }
    return n;
}

long entries_in(const std::string& folder)
{
    long n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Taken between two scans: with a 10 ms pause there is little time between
// them, so the figures are sampled many times and a sample counts only when
// no engine ran and no temporary file stood before and after it; the
// smallest of those is the process at rest.
Figures sample(Desktop& desktop)
{
    pid_t pid = desktop.bridge().pid();
    const std::string fd_folder = "/proc/" + std::to_string(pid) + "/fd";
    Figures best{-1, -1, 0, 0};
    Figures any;
    for (int sample = 0; sample < 500; ++sample) {
        long children_before = children_of(pid);
        long files_before = entries_in(desktop.temp_folder());
        Figures f;
        f.open_descriptors = entries_in(fd_folder);
        f.resident_kib = resident_kib(pid);
        f.child_processes = std::max(children_before, children_of(pid));
        f.temporary_files = std::max(files_before, entries_in(desktop.temp_folder()));
        any = f;
        if (f.child_processes != 0 || f.temporary_files != 0)
            continue;
        if (best.open_descriptors < 0 || f.open_descriptors < best.open_descriptors)
            best.open_descriptors = f.open_descriptors;
        if (best.resident_kib < 0 || f.resident_kib < best.resident_kib)
            best.resident_kib = f.resident_kib;
    }
    return best.open_descriptors < 0 ? any : best;
}

// Waits for the `scans`th scan's line and takes the figures; prints them at
// once. Gives up, saying which wait it was, when the limit runs out or the
// bridge reports an error.
std::optional<Figures> figures_after(Desktop& desktop, const std::string& line, int scans,
                                     std::chrono::steady_clock::time_point start)
{
    auto watch = desktop.bridge().wait_for_output_or_error(line, limit_per_checkpoint, scans);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    if (!watch) {
        ADD_FAILURE() << "waiting for scan " << scans << " (limit " << limit_per_checkpoint.count() << " s, at "
                      << seconds.count() << " s): " << watch.why;
        return std::nullopt;
    }
    Figures f = sample(desktop);
    std::cout << "after " << scans << " scans (" << seconds.count() << " s): resident " << f.resident_kib
              << " KiB, open descriptors " << f.open_descriptors << ", child processes " << f.child_processes
              << ", temporary files " << f.temporary_files << std::endl;
    return f;
}

} // namespace

TEST(Soak, AThousandScansAfterSettlingHoldNothingMore)
{
    Desktop desktop("Trade alerts\nbuy,0.01\nsell,2\nSignal from the RSI strategy");
    testing_support::ScratchFolder mql5;
    // The soak build is built like the shipped program, without the
    // sanitizers, so that its memory figures are the program's own.
    desktop.start_bridge(BRIDGE_SOAK_BINARY);
    desktop.move_frame(100, 100);
    desktop.choose_folder(desktop.open_setup_window(), mql5.str());
    auto start = std::chrono::steady_clock::now();

    const std::string line = "EA đã thực hiện lệnh ['buy,0.01', 'sell,2'], lệnh sẽ không bị lặp lại\n";
    std::optional<Figures> settled;
    for (int scans = checkpoint_every; scans < soak_scans; scans += checkpoint_every) {
        auto f = figures_after(desktop, line, scans, start);
        ASSERT_TRUE(f);
        if (scans == settled_scans)
            settled = f;
    }
    ASSERT_TRUE(settled);
    auto late = figures_after(desktop, line, soak_scans, start);
    ASSERT_TRUE(late);

    EXPECT_LE(late->resident_kib - settled->resident_kib, resident_growth_bound_kib)
        << "resident memory grew from " << settled->resident_kib << " KiB after " << settled_scans << " scans to "
        << late->resident_kib << " KiB after " << soak_scans;
    EXPECT_EQ(late->open_descriptors, settled->open_descriptors)
        << "open descriptors after " << settled_scans << " and " << soak_scans << " scans";
    EXPECT_EQ(late->child_processes, 0) << "child processes between two scans";
    EXPECT_EQ(late->temporary_files, 0) << "temporary files between two scans";
    EXPECT_EQ(desktop.bridge().err(), "");
    EXPECT_EQ(desktop.close_frame(), 0);
}
