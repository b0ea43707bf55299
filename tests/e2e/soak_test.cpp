// A long run of a test build that scans with a 10 ms pause: 2,000 scans
// with the real engine over a real alert, the command file rewritten at
// each. What the process holds after the run must equal what it held after
// its first 20 scans. The figures are printed; only growth fails the test.

#include "e2e/desktop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

using namespace e2e;
using testing_support::count_of;
using testing_support::read_file;

namespace {

constexpr int warm_up_scans = 20;
constexpr int soak_scans = 2000;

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
Figures figures_after(Desktop& desktop, const std::string& line, int scans)
{
    EXPECT_TRUE(desktop.bridge().wait_for_output(line, std::chrono::minutes(30), scans));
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

void print(const char* when, const Figures& f)
{
    std::cout << when << ": resident " << f.resident_kib << " KiB, open descriptors " << f.open_descriptors
              << ", child processes " << f.child_processes << ", temporary files " << f.temporary_files << "\n";
}

} // namespace

TEST(Soak, TwoThousandScansHoldNothingMore)
{
    Desktop desktop("Trade alerts\nbuy,0.01\nsell,2\nSignal from the RSI strategy");
    testing_support::ScratchFolder mql5;
    // The soak build is built like the shipped program, without the
    // sanitizers, so that its memory figures are the program's own.
    desktop.start_bridge(BRIDGE_SOAK_BINARY);
    desktop.move_frame(100, 100);
    desktop.choose_folder(desktop.open_setup_window(), mql5.str());

    const std::string line = "EA đã thực hiện lệnh ['buy,0.01', 'sell,2'], lệnh sẽ không bị lặp lại\n";
    Figures early = figures_after(desktop, line, warm_up_scans);
    print("after 20 scans", early);
    for (int scans : {500, 1000, 1500})
        print(("after " + std::to_string(scans) + " scans").c_str(), figures_after(desktop, line, scans));
    Figures late = figures_after(desktop, line, soak_scans);
    print("after 2000 scans", late);

    EXPECT_EQ(late.open_descriptors, early.open_descriptors);
    EXPECT_EQ(late.child_processes, 0);
    EXPECT_EQ(late.temporary_files, 0);
    // A few pages of slack for the allocator; growth per scan would show
    // as hundreds of kilobytes over 2,000 scans.
    EXPECT_LE(late.resident_kib, early.resident_kib + 64) << "resident memory grew";
    EXPECT_EQ(desktop.bridge().err(), "");
    EXPECT_EQ(desktop.close_frame(), 0);
}
