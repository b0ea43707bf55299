// The connect step on real files: the command file emptied, the 42 extra
// files written in order beside it, and where a failure stops the step.

#include "folder_check.hpp"

#include "core/error.hpp"
#include "setup/connect_step.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "platform/paths.hpp"
#include "scan/command_file.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"
#include "tk/error_report.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cerrno>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;
using setup_tests::connected_folder_names;
using setup_tests::extra_contents;
using setup_tests::is_random_content;
using setup_tests::names_in;
using testing_support::CapturedOutput;
using testing_support::ScratchFolder;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// Printed once the command file is emptied, while the line below comes only after the last extra
// file. A step that stops halfway therefore shows the first without the second, which the failure
// cases rely on.
const std::string ea_connected = "EA đã được kết nối\n";
const std::string mt5_connected = "Đã kết nối MT5\n";

// Counts the entries of /proc/self/fd. The iterator has a descriptor of its own open while it
// counts, so the number is only good for comparing with another call, where that extra one cancels
// out.
std::size_t open_descriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The error a step ended with: its trace as the callback error report
// would print it below its header.
std::string failure_of_step()
{
    try {
        setup::create_file();
    } catch (...) {
        // Formatted inside the handler, because std::current_exception() is null once no exception
        // is being handled.
        return tk::format_trace(std::current_exception());
    }
    return "no error";
}

// The path, the names and the generator belong to the whole process, so they are set anew before
// each case. The path is cleared afterwards too, so that no chosen folder outlives its case.
class ConnectStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup::seed_random_generator();
        setup::file_names = setup::extra_file_names();
        scan::file_path.clear();
    }
    void TearDown() override { scan::file_path.clear(); }

    void choose(const fs::path& folder)
    {
        // The chosen folder is held as the path of the command file inside it, not as the folder
        // itself. Only the string is built here, so the folder need not exist.
        scan::file_path = platform::join_path(folder.string(), scan::command_file_name);
    }

    ScratchFolder scratch;
};

// The names and their order are what the Expert Advisor expects, so they
// are written out here rather than taken from the product's own list.
const std::vector<std::string> expected_extra_names = {
        "System_Configuration.txt",
        "Network_Setup.txt",
        "Firewall_Settings.txt",
        "User_Access_Control.txt",
        "Software_Installation.txt",
        "Hardware_Drivers.txt",
        "Security_Patch_Update.txt",
        "BIOS_Update.txt",
        "Boot_Configuration.txt",
        "Virus_Scan_Settings.txt",
        "Proxy_Settings.txt",
        "VPN_Configuration.txt",
        "Backup_Schedule.txt",
        "Cloud_Sync_Settings.txt",
        "DNS_Configuration.txt",
        "Printer_Installation.txt",
        "Display_Resolution.txt",
        "Audio_Settings.txt",
        "Power_Management.txt",
        "Bluetooth_Configuration.txt",
        "USB_Driver_Installation.txt",
        "Hard_Disk_Partition.txt",
        "File_Sharing_Settings.txt",
        "Internet_Connection_Settings.txt",
        "IP_Address_Configuration.txt",
        "Virtual_Machine_Setup.txt",
        "Operating_System_Installation.txt",
        "Data_Encryption_Settings.txt",
        "Account_Privileges.txt",
        "Remote_Access_Configuration.txt",
        "Wireless_Network_Settings.txt",
        "Monitor_Calibration.txt",
        "Task_Scheduler.txt",
        "System_Restore_Settings.txt",
        "Graphics_Card_Installation.txt",
        "SSD_Configuration.txt",
        "Keyboard_Settings.txt",
        "Mouse_Sensitivity.txt",
        "LAN_Settings.txt",
        "Safe_Mode_Boot.txt",
        "Network_Diagnostics.txt",
        "Device_Manager_Settings.txt",
};

// The names of the files closed after writing in `folder`, in the order the
// system saw them, from an inotify watch set up before the step ran.
class WriteOrder {
public:
    // Non-blocking, so that names() can read until the queue is empty and get EAGAIN there instead
    // of waiting for ever.
    explicit WriteOrder(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0) << "inotify_init1 failed";
        // IN_CLOSE_WRITE is reported for a file opened for writing even if no byte was written, so
        // the emptied command file shows up as well. The watch covers the folder itself, not its
        // subfolders.
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE), 0) << "inotify_add_watch failed";
    }
    ~WriteOrder() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    WriteOrder(const WriteOrder&) = delete;
    WriteOrder& operator=(const WriteOrder&) = delete;

    // Every event queued so far; the step has returned, so all of its
    // closes are in the queue.
    std::vector<std::string> names()
    {
        std::vector<std::string> found;
        // Aligned because the records are read in place through inotify_event pointers. A read
        // hands over whole records only, and the buffer has room for far more than the 43 that one
        // step causes.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                EXPECT_TRUE(n < 0 && errno == EAGAIN) << "inotify read ended with " << n;
                return found;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An overflow means that events were dropped, so the list of names could no longer
                // prove the order.
                EXPECT_FALSE(event->mask & IN_Q_OVERFLOW) << "the event queue overflowed";
                // The name is padded with null bytes; building the string from a C string stops at
                // the first of them.
                if (event->len > 0)
                    found.emplace_back(event->name);
                // len counts the padding as well as the name. For "1_commands.txt", 14 characters
                // and a null are padded to 16, which with the 16-byte header puts the next record
                // 32 bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

TEST_F(ConnectStep, WritesTheFixedNamesInTheirFixedOrder)
{
    ASSERT_EQ(expected_extra_names.size(), 42u);
    EXPECT_EQ(setup::extra_file_names(), expected_extra_names);

    choose(scratch.path());
    // Set up before the step runs, since closes that happen before the watch exists are not
    // reported.
    WriteOrder order(scratch.path());
    std::string printed;
    {
        // Ended before the checks, so that their messages are not captured.
        CapturedOutput output;
        setup::create_file();
        printed = output.out();
    }
    EXPECT_EQ(printed, ea_connected + mt5_connected);

    // The command file comes first, then the 42 extra files: 43 closes in all. A file closed out
    // of turn makes the lists differ.
    std::vector<std::string> written = {scan::command_file_name};
    written.insert(written.end(), expected_extra_names.begin(), expected_extra_names.end());
    EXPECT_EQ(order.names(), written);
}

TEST_F(ConnectStep, WithoutFolderOnlyPrintsNotConnected)
{
    // Run from an empty folder, so that a file made relative to the
    // current folder would show.
    const fs::path previous = fs::current_path();
    // The current folder is the whole process's, so it is put back before the checks, ahead of
    // later cases.
    fs::current_path(scratch.path());
    CapturedOutput output;
    setup::create_file();
    fs::current_path(previous);
    EXPECT_EQ(output.out(), "Chưa kết nối MT5!!\n");
    EXPECT_EQ(output.err(), "");
    EXPECT_TRUE(names_in(scratch.path()).empty());
    // An empty folder joined to a name with a slash would give a path in the root folder, which
    // the check of the scratch folder would not notice.
    EXPECT_FALSE(fs::exists("/" + setup::extra_file_names()[0]));
}

TEST_F(ConnectStep, FirstStepIntoEmptyFolderThenAgain)
{
    choose(scratch.path());
    CapturedOutput output;
    setup::create_file();
    EXPECT_EQ(output.out(), ea_connected + mt5_connected);
    EXPECT_EQ(output.err(), "");
    EXPECT_EQ(names_in(scratch.path()), connected_folder_names());
    EXPECT_EQ(fs::file_size(scratch.file(scan::command_file_name)), 0u);

    auto first = extra_contents(scratch.path());
    std::set<std::string> distinct;
    // The set keeps equal contents once, so 42 entries mean that no two files match. With 100
    // characters drawn from 95, a match by chance is out of the question.
    for (const auto& [name, content] : first)
        distinct.insert(content);
    EXPECT_EQ(distinct.size(), 42u) << "two extra files got the same content";

    setup::create_file();
    // The capture goes on across both steps, so the text of the first is still in front.
    EXPECT_EQ(output.out(), ea_connected + mt5_connected + ea_connected + mt5_connected);
    EXPECT_EQ(names_in(scratch.path()), connected_folder_names());
    auto second = extra_contents(scratch.path());
    for (const auto& [name, content] : second)
        EXPECT_NE(content, first[name]) << name << " kept its content from the first step";
}

TEST_F(ConnectStep, OverwritesItsOwnFilesAndLeavesOthersAlone)
{
    write_file(scratch.file(scan::command_file_name), "buy,1\r\nsell,2\r\n");
    // At 1002 bytes this is longer than the 100 that replace it. Writing without truncating would
    // leave the old tail, and the size check in is_random_content would fail.
    write_file(scratch.file("Network_Setup.txt"), std::string(1000, 'x') + "\r\n");
    write_file(scratch.file("notes.txt"), "kept\r\n");
    fs::create_directory(scratch.path() / "archive");
    // The command file's name again, one level down, to show that the step stays out of
    // subfolders.
    write_file((scratch.path() / "archive" / "1_commands.txt").string(), "buy,9\r\n");

    choose(scratch.path());
    CapturedOutput output;
    setup::create_file();
    EXPECT_EQ(output.out(), ea_connected + mt5_connected);

    EXPECT_EQ(read_file(scratch.file(scan::command_file_name)), "");
    EXPECT_TRUE(is_random_content(read_file(scratch.file("Network_Setup.txt"))));
    EXPECT_EQ(read_file(scratch.file("notes.txt")), "kept\r\n");
    EXPECT_EQ(read_file((scratch.path() / "archive" / "1_commands.txt").string()), "buy,9\r\n");
    EXPECT_EQ(names_in(scratch.path() / "archive"), std::vector<std::string>{"1_commands.txt"});
}

TEST_F(ConnectStep, FolderWithNonAsciiName)
{
    const fs::path folder = scratch.path() / "Thư mục MQL5 – Tệp";
    fs::create_directory(folder);
    choose(folder);
    CapturedOutput output;
    setup::create_file();
    EXPECT_EQ(output.out(), ea_connected + mt5_connected);
    EXPECT_EQ(names_in(folder), connected_folder_names());
    // Called for the checks it makes on each file; the returned map is not needed.
    extra_contents(folder);
}

TEST_F(ConnectStep, FolderInPlaceOfSixthFileStopsTheStepThereEveryTime)
{
    const auto names = setup::extra_file_names();
    ASSERT_EQ(names[5], "Hardware_Drivers.txt");
    // A folder cannot be opened for writing whatever the user's rights, so this fails for root
    // too, where a read-only file would not.
    fs::create_directory(scratch.path() / names[5]);
    write_file(scratch.file(scan::command_file_name), "buy,1\r\n");
    write_file(scratch.file(names[6]), "old content");

    choose(scratch.path());
    CapturedOutput output;
    // Counted after the capture has started, so that whatever it holds open is in both counts.
    const std::size_t descriptors = open_descriptors();
    std::map<std::string, std::string> before;
    // The second press shows that a failed step leaves nothing behind that lets the next one skip
    // ahead: it starts over at the command file and stops at the same place.
    for (int press = 0; press < 2; ++press) {
        EXPECT_EQ(failure_of_step(),
                  "  while writing the extra file 'Hardware_Drivers.txt'\n"
                  "SystemError: cannot open file '" + scratch.file(names[5]) +
                  "' for writing: Is a directory\n");
        EXPECT_EQ(open_descriptors(), descriptors);

        EXPECT_EQ(read_file(scratch.file(scan::command_file_name)), "");
        for (int k = 0; k < 5; ++k) {
            std::string content = read_file(scratch.file(names[k]));
            EXPECT_TRUE(is_random_content(content)) << names[k];
            // On the first press before[] yields an empty string, which differs from any content;
            // on the second it holds what the first press wrote.
            EXPECT_NE(content, before[names[k]]) << names[k] << " not rewritten";
            before[names[k]] = content;
        }
        EXPECT_TRUE(fs::is_directory(scratch.path() / names[5]));
        EXPECT_TRUE(names_in(scratch.path() / names[5]).empty());
        // The files fall into four groups: 0 to 4 rewritten, 5 the folder in the way, 6 still with
        // its old content, and 7 to 41 never made.
        EXPECT_EQ(read_file(scratch.file(names[6])), "old content");
        for (std::size_t k = 7; k < names.size(); ++k)
            EXPECT_FALSE(fs::exists(scratch.path() / names[k])) << names[k];
    }
    EXPECT_EQ(output.out(), ea_connected + ea_connected);
    EXPECT_EQ(output.err(), "");
}

TEST_F(ConnectStep, WriteFailureClosesTheFileAndStops)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to make a write fail";
    // The eighth extra file is a link to a device that refuses every write
    // (disk full).
    const auto names = setup::extra_file_names();
    // Opening the link succeeds and only the write fails, so here the error arises with a file
    // open. The descriptor count below shows that it is closed all the same.
    fs::create_symlink("/dev/full", scratch.path() / names[7]);

    choose(scratch.path());
    CapturedOutput output;
    const std::size_t descriptors = open_descriptors();
    EXPECT_EQ(failure_of_step(),
              "  while writing the extra file 'BIOS_Update.txt'\n"
              "SystemError: cannot write file '" + scratch.file(names[7]) +
              "': No space left on device\n");
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(output.out(), ea_connected);
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(is_random_content(read_file(scratch.file(names[k])))) << names[k];
    for (std::size_t k = 8; k < names.size(); ++k)
        EXPECT_FALSE(fs::exists(scratch.path() / names[k])) << names[k];
}

// Failures at the first open: nothing is written, nothing printed, and no
// folder is made.
TEST_F(ConnectStep, CommandFileThatCannotBeOpenedEndsTheStepAtOnce)
{
    struct Case {
        const char* what;
        // Prepares the chosen folder and returns it.
        std::function<fs::path(const fs::path& scratch)> prepare;
        const char* system_message;
        // What the scratch place holds afterwards, folders included.
        std::vector<std::string> left_in_place;
        // Compared only if the folder still exists after the step, so it stays empty for the
        // removed one.
        std::vector<std::string> left_in_folder;
    };
    const Case cases[] = {
        {"the chosen folder removed",
         [](const fs::path& scratch) {
             fs::create_directory(scratch / "Files");
             // Made and removed again, so the path is well formed but leads nowhere. The empty
             // left_in_place shows that the step does not make the folder anew.
             fs::remove(scratch / "Files");
             return scratch / "Files";
         },
         "No such file or directory", {}, {}},
        {"a folder named 1_commands.txt",
         [](const fs::path& scratch) {
             fs::create_directory(scratch / "Files");
             fs::create_directory(scratch / "Files" / "1_commands.txt");
             return scratch / "Files";
         },
         "Is a directory", {"Files"}, {"1_commands.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a place of its own instead of the fixture's folder, so the first leaves
        // nothing for the second to find.
        ScratchFolder place;
        const fs::path folder = c.prepare(place.path());
        choose(folder);
        CapturedOutput output;
        const std::size_t descriptors = open_descriptors();
        EXPECT_EQ(failure_of_step(),
                  "  while emptying the command file\n"
                  "SystemError: cannot open file '" + scan::file_path + "' for writing: " +
                  c.system_message + "\n");
        EXPECT_EQ(open_descriptors(), descriptors);
        // Not even the first console line appears, as it follows the emptying that failed here.
        EXPECT_EQ(output.out(), "");
        EXPECT_EQ(names_in(place.path()), c.left_in_place);
        if (fs::exists(folder)) {
            EXPECT_EQ(names_in(folder), c.left_in_folder);
            EXPECT_TRUE(names_in(folder / scan::command_file_name).empty());
        }
    }
}

} // namespace
