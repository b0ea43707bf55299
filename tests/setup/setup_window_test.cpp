// Setup windows on a real Tk: what a press of "Start" builds, what a folder
// choice changes, and that the connect button acts on the latest choice.

#include "folder_check.hpp"
#include "setup_harness.hpp"

#include "setup/connect_step.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "scan/command_file.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using setup_tests::SetupHarness;
using setup_tests::SetupWindow;
using setup_tests::connected_folder_names;
using setup_tests::names_in;
using testing_support::CapturedOutput;
using testing_support::ScratchFolder;
using testing_support::read_file;

namespace {

// Joins with the filesystem operator, which adds a slash only when the folder has none at its end,
// and takes the file name from the program's own constant.
std::string command_file_in(const fs::path& folder)
{
    return (folder / scan::command_file_name).string();
}

// Gives each test a fresh interpreter and frame. The chosen path and the extra file names are
// globals that outlive a test, so SetUp puts them back to a known state before the harness is
// built.
class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so harness stays null. GoogleTest then passes over
        // the test body but still runs TearDown, which for that reason must not touch harness.
        if (!testing_support::have_display())
            GTEST_SKIP() << "no X display (the test command starts Xvfb)";
        setup::seed_random_generator();
        setup::file_names = setup::extra_file_names();
        // A path left by an earlier test would count as a choice here, and ConnectWithoutAChoice
        // needs there to be none.
        scan::file_path.clear();
        harness = std::make_unique<SetupHarness>();
    }
    void TearDown() override { scan::file_path.clear(); }

    std::string eval(std::initializer_list<std::string_view> words) { return harness->root().eval(words); }
    std::string pady_of(const std::string& widget)
    {
        // "pack info" answers with option and value pairs, which Tcl can read as a dictionary, so
        // one value can be picked out without relying on the order of the pairs.
        return eval({"dict", "get", eval({"pack", "info", widget}), "-pady"});
    }

    std::unique_ptr<SetupHarness> harness;
};

// Presses Start three times before looking at any window, so the checks also show that a later
// window leaves the earlier ones intact.
TEST_F(SetupWindowTest, EveryPressOfStartBuildsOneMoreWindow)
{
    // A plain top-level shows what "nothing else set" looks like.
    eval({"toplevel", ".plain"});
    // The default background differs between Tk setups, so it is read from an untouched top-level
    // instead of being written down here.
    const std::string plain_background = eval({".plain", "cget", "-bg"});
    eval({"destroy", ".plain"});

    CapturedOutput output;
    std::vector<SetupWindow> windows;
    for (int press = 0; press < 3; ++press)
        windows.push_back(harness->press_start());
    // Tk works out sizes when idle. Until the event loop has run, a new window reports a width and
    // height of 1, and the size checks below would fail.
    eval({"update"});

    // Sets drop duplicates, so their final sizes tell whether the paths and the button commands
    // were all different.
    std::set<std::string> paths, commands;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.path);
        paths.insert(w.path);
        EXPECT_EQ(eval({"winfo", "class", w.path}), "Toplevel");
        EXPECT_EQ(eval({"winfo", "parent", w.path}), ".");
        EXPECT_EQ(eval({"wm", "title", w.path}), "Bắt đầu đọc");
        EXPECT_EQ(eval({"winfo", "width", w.path}), "400");
        EXPECT_EQ(eval({"winfo", "height", w.path}), "150");

        EXPECT_EQ(eval({"winfo", "class", w.prompt}), "Label");
        EXPECT_EQ(eval({w.prompt, "cget", "-text"}), "CHọn đường dẫn đến MQL5|Files");
        EXPECT_EQ(pady_of(w.prompt), "10");

        EXPECT_EQ(eval({"winfo", "class", w.entry}), "Entry");
        EXPECT_EQ(eval({w.entry, "cget", "-width"}), "50");
        EXPECT_EQ(eval({w.entry, "cget", "-state"}), "normal");
        EXPECT_EQ(harness->entry_text(w), "");
        EXPECT_EQ(pady_of(w.entry), "0");

        EXPECT_EQ(eval({"winfo", "class", w.choose_button}), "Button");
        EXPECT_EQ(eval({w.choose_button, "cget", "-text"}), "Chọn thư mục");
        EXPECT_EQ(pady_of(w.choose_button), "5");

        EXPECT_EQ(eval({"winfo", "class", w.connect_button}), "Button");
        EXPECT_EQ(eval({w.connect_button, "cget", "-text"}), "Kết nối EA");
        EXPECT_EQ(pady_of(w.connect_button), "10");

        // Two commands go in for each window, so three windows with commands of their own give 3 x
        // 2 = 6 entries. A command shared between windows would make one window's button act for
        // another.
        commands.insert(eval({w.choose_button, "cget", "-command"}));
        commands.insert(eval({w.connect_button, "cget", "-command"}));

        // Nothing of the frame's look, and no grab, owner or close handler.
        EXPECT_EQ(eval({"wm", "attributes", w.path, "-alpha"}), "1.0");
        EXPECT_EQ(eval({w.path, "cget", "-bg"}), plain_background);
        EXPECT_EQ(eval({"wm", "transient", w.path}), "");
        EXPECT_EQ(eval({"wm", "protocol", w.path, "WM_DELETE_WINDOW"}), "");
        EXPECT_EQ(eval({"wm", "resizable", w.path}), "1 1");
    }
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(commands.size(), 6u) << "windows share a button command";
    // Without a window argument Tk lists every grab the application holds, so an empty answer
    // covers all three windows at once.
    EXPECT_EQ(eval({"grab", "current"}), "");
    EXPECT_EQ(scan::file_path, "");
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
}

// One window serves all the cases, so each choice must also replace the entry text of the one
// before.
TEST_F(SetupWindowTest, ChoiceJoinsTheAnswerWithTheCommandFileName)
{
    struct Case {
        std::string answer;
        std::string file_path;
    };
    // A separator is added only when the answer does not end in one: "/home/u/MQL5/Files/" and "/"
    // gain no second slash. The fourth answer holds brackets, braces, a dollar sign and quotes,
    // which Tcl would interpret if the path were ever evaluated as a script instead of passed as
    // one word.
    const Case cases[] = {
        {"/home/u/.wine/drive_c/MQL5/Files", "/home/u/.wine/drive_c/MQL5/Files/1_commands.txt"},
        {"/home/u/MQL5/Files/", "/home/u/MQL5/Files/1_commands.txt"},
        {"/", "/1_commands.txt"},
        {"/srv/Thư mục MQL5/Tệp [x] {y} $z \"q\"", "/srv/Thư mục MQL5/Tệp [x] {y} $z \"q\"/1_commands.txt"},
        // A backslash is an ordinary character in a POSIX name.
        {"/srv/a\\b\\", "/srv/a\\b\\/1_commands.txt"},
    };
    CapturedOutput output;
    SetupWindow window = harness->press_start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        harness->choose(window, c.answer);
        EXPECT_EQ(scan::file_path, c.file_path);
        EXPECT_EQ(harness->entry_text(window), c.file_path);
    }
    // Each time with no option: no parent, title or start folder.
    EXPECT_EQ(harness->list(eval({"set", "::chooser_calls"})),
              std::vector<std::string>(std::size(cases), ""));
    EXPECT_EQ(output.out(), "");
    EXPECT_EQ(output.err(), "");
}

// Tk's folder chooser returns an empty string when the user cancels, so an empty answer plays the
// part of Cancel. It must not be joined into a bare file name or clear the entry.
TEST_F(SetupWindowTest, CancelAfterAChoiceKeepsIt)
{
    SetupWindow window = harness->press_start();
    harness->choose(window, "/srv/Files");
    harness->choose(window, "");
    EXPECT_EQ(scan::file_path, "/srv/Files/1_commands.txt");
    EXPECT_EQ(harness->entry_text(window), "/srv/Files/1_commands.txt");
}

// The path is one global while each entry belongs to its window, so the two can differ: after
// these choices the entry of a shows x although the program writes to y.
TEST_F(SetupWindowTest, LatestChoiceInAnyWindowWinsEachEntryShowsItsOwn)
{
    ScratchFolder x, y;
    SetupWindow a = harness->press_start();
    SetupWindow b = harness->press_start();
    harness->choose(a, x.str());
    harness->choose(b, y.str());
    EXPECT_EQ(scan::file_path, command_file_in(y.path()));
    EXPECT_EQ(harness->entry_text(a), command_file_in(x.path()));
    EXPECT_EQ(harness->entry_text(b), command_file_in(y.path()));
    // Choosing opens no file.
    EXPECT_TRUE(names_in(x.path()).empty());
    EXPECT_TRUE(names_in(y.path()).empty());

    CapturedOutput output;
    // The next scan with a trade line writes into the folder chosen last,
    // without any press of the connect button.
    scan::save_to_file({"buy,1"});
    // The saved line gets a CR LF ending, so the file is 7 bytes long here. That makes the later
    // size check of 0 a real change.
    EXPECT_EQ(read_file(command_file_in(y.path())), "buy,1\r\n");
    EXPECT_TRUE(names_in(x.path()).empty());

    // The connect button of the first window acts on the latest choice.
    harness->connect(a);
    // The button pressed belongs to a, whose entry still shows x, yet the files appear in y:
    // connecting goes by the global path and not by the entry.
    EXPECT_EQ(names_in(y.path()), connected_folder_names());
    // Connecting leaves the command file empty, so the "buy,1" line saved before is gone.
    EXPECT_EQ(fs::file_size(command_file_in(y.path())), 0u);
    EXPECT_TRUE(names_in(x.path()).empty());

    // Back to the first folder: the second one keeps what it last got.
    harness->choose(a, x.str());
    scan::save_to_file({"sell,2"});
    EXPECT_EQ(read_file(command_file_in(x.path())), "sell,2\r\n");
    EXPECT_EQ(fs::file_size(command_file_in(y.path())), 0u);
    EXPECT_EQ(harness->entry_text(b), command_file_in(y.path()));
    EXPECT_EQ(output.err(), "");
}

// The entry only displays the choice. Text put there by hand must reach neither the global path
// nor the folder that the connect button fills.
TEST_F(SetupWindowTest, TypingIntoTheEntryChangesNothing)
{
    ScratchFolder chosen, typed, second;
    SetupWindow window = harness->press_start();
    harness->choose(window, chosen.str());

    // Clearing the entry and inserting a valid path to another folder stands in for typing. As
    // that folder exists, a program that read the entry would leave files there, and the check on
    // it would fail.
    eval({window.entry, "delete", "0", "end"});
    eval({window.entry, "insert", "0", command_file_in(typed.path())});
    EXPECT_EQ(scan::file_path, command_file_in(chosen.path()));

    CapturedOutput output;
    scan::save_to_file({"buy,1"});
    harness->connect(window);
    EXPECT_EQ(names_in(chosen.path()), connected_folder_names());
    EXPECT_TRUE(names_in(typed.path()).empty());

    // The next choice replaces whatever the user typed, whole.
    eval({window.entry, "insert", "end", " and more"});
    // At this point the entry holds the typed path followed by " and more". Inserting the new path
    // without first deleting everything would leave parts of that text behind.
    harness->choose(window, second.str());
    EXPECT_EQ(harness->entry_text(window), command_file_in(second.path()));
    EXPECT_EQ(output.err(), "");
}

TEST_F(SetupWindowTest, WindowClosedWhileTheChooserWasOpen)
{
    SetupWindow window = harness->press_start();
    harness->close_during_chooser(window.path);
    CapturedOutput output;
    harness->choose(window, "/srv/Files");

    // The choice counts although showing it failed, which requires the path to be stored before
    // the entry is updated.
    EXPECT_EQ(scan::file_path, "/srv/Files/1_commands.txt");
    EXPECT_EQ(eval({"winfo", "exists", window.path}), "0");
    // The report names the callback, then the steps that led to the failure, then the error
    // itself. Tk deletes a widget's command along with the widget, hence the "invalid command
    // name" for the entry.
    EXPECT_EQ(output.err(),
              "Callback failed: choose_directory\n"
              "  in choose_directory\n"
              "  while showing the command file's path\n"
              "TclError: invalid command name \"" + window.entry + "\"\n");
    EXPECT_EQ(output.out(), "");

    // The frame goes on: "Start" still builds windows.
    harness->close_during_chooser("");
    SetupWindow next = harness->press_start();
    EXPECT_EQ(harness->entry_text(next), "");
}

// A directory bearing the name of an extra file makes opening it for writing fail, whatever the
// user's permissions, so the test also works as root.
TEST_F(SetupWindowTest, ConnectFailureIsReportedAndTheButtonStaysUsable)
{
    ScratchFolder folder;
    fs::create_directory(folder.path() / "Hardware_Drivers.txt");
    SetupWindow window = harness->press_start();
    harness->choose(window, folder.str());

    CapturedOutput output;
    const std::string report =
        "Callback failed: create_file\n"
        "  in create_file\n"
        "  while writing the extra file 'Hardware_Drivers.txt'\n"
        "SystemError: cannot open file '" + folder.file("Hardware_Drivers.txt") +
        "' for writing: Is a directory\n";
    harness->connect(window);
    EXPECT_EQ(output.err(), report);
    EXPECT_EQ(output.out(), "EA đã được kết nối\n");
    // The failure ends the step: this other extra file is not written.
    EXPECT_FALSE(fs::exists(folder.path() / "Security_Patch_Update.txt"));

    // Fixed, the same button connects.
    fs::remove(folder.path() / "Hardware_Drivers.txt");
    harness->connect(window);
    // Captured text adds up over both presses, so an unchanged report means that the second press
    // wrote no error.
    EXPECT_EQ(output.err(), report);
    // The first line comes from the failed press and the other two from the good one. The "EA"
    // line is therefore printed before the files are written and does not prove success; the "MT5"
    // line does.
    EXPECT_EQ(output.out(), "EA đã được kết nối\nEA đã được kết nối\nĐã kết nối MT5\n");
    EXPECT_EQ(names_in(folder.path()), connected_folder_names());
}

// With the path still empty from SetUp, the button prints its notice and nothing else, and this
// does not count as a callback failure.
TEST_F(SetupWindowTest, ConnectWithoutAChoice)
{
    SetupWindow window = harness->press_start();
    CapturedOutput output;
    harness->connect(window);
    EXPECT_EQ(output.out(), "Chưa kết nối MT5!!\n");
    EXPECT_EQ(output.err(), "");
}

} // namespace
