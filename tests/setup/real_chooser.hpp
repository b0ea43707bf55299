#pragma once
// A folder chosen through the toolkit's own folder chooser, and what the
// next scan and the connect step then do with it, on real files.
//
// On X11 tk_chooseDirectory is Tk's own dialog, written in Tcl. A script in
// the test's interpreter works it while it is open, the way a user does:
// it enters the parent folder into the chooser's entry and presses OK, so
// that the chooser lists that folder, and then takes the one folder listed,
// either by selecting it in the list and pressing OK or by entering the
// path as the chooser lists it and pressing OK twice (the first OK opens
// the folder). The folder's name reaches the bridge as the toolkit read it
// from the disk; the test never spells it in the toolkit's form.

#include "folder_check.hpp"
#include "setup_harness.hpp"

#include "platform/capture.hpp"
#include "scan/command_file.hpp"
#include "scan/scan_cycle.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace setup_tests {

// A folder name with a character beyond U+FFFF (which Tcl 8.6 keeps as a
// surrogate pair) and Vietnamese letters; UTF-8 in this source file, and
// so on disk.
inline constexpr const char* unusual_folder_name = "Files 📈 Người";

// Sets the locale of the whole process through its environment, before
// anything reads it: Tcl takes its system encoding from it when the first
// interpreter starts. A test file calls this from a static initializer, so
// that every test case of the file runs under that locale.
inline bool use_locale(const char* name)
{
    ::unsetenv("LANGUAGE");
    ::setenv("LANG", name, 1);
    ::setenv("LC_ALL", name, 1);
    return true;
}

enum class ChooserUse {
    PickFromList,
    EnterPath,
};

inline const char* name_of(ChooserUse use)
{
    return use == ChooserUse::PickFromList ? "the folder picked from the chooser's list"
                                           : "the folder's path entered into the chooser";
}

// ::chooser_test::work PARENT USE arms the script for the chooser that
// opens next; ::chooser_test::failure says afterwards where it stopped, if
// it did. With no progress for 30 s it ends the chooser as a cancel does.
inline constexpr const char* chooser_script = R"tcl(
namespace eval ::chooser_test {
    variable failure ""
    variable deadline 0
}
proc ::chooser_test::work {parent use} {
    variable failure ""
    variable deadline [expr {[clock milliseconds] + 30000}]
    after 20 [list ::chooser_test::step open $parent $use]
}
proc ::chooser_test::step {stage parent use} {
    variable deadline
    set w .__tk_choosedir
    upvar #0 ::tk::dialog::file::__tk_choosedir data
    if {[clock milliseconds] > $deadline} {
        set ::chooser_test::failure "the chooser never got past the stage '$stage'"
        set ::tk::Priv(selectFilePath) ""
        return
    }
    set ready 0
    switch -- $stage {
        open {
            if {[winfo exists $w] && [winfo viewable $w]} {
                $data(ent) delete 0 end
                $data(ent) insert 0 $parent
                $data(okBtn) invoke
                set stage listed
            }
        }
        listed {
            # The chooser shows the parent, its listing is done, and the one
            # folder in it is listed.
            if {$data(selectPath) eq $parent && ![info exists data(updateId)]
                    && [$data(icons) index end] == 1} {
                if {$use eq "pick"} {
                    $data(icons) selection set 0
                    $data(okBtn) invoke
                    return
                }
                $data(ent) delete 0 end
                $data(ent) insert 0 [file join $parent [$data(icons) get 0]]
                $data(okBtn) invoke
                set stage opened
            }
        }
        opened {
            if {$data(selectPath) ne $parent && ![info exists data(updateId)]} {
                $data(okBtn) invoke
                return
            }
        }
    }
    after 20 [list ::chooser_test::step $stage $parent $use]
}
)tcl";

// Tcl's own conversion of its text to the system encoding: what the text
// names on disk, worked out apart from the bridge's code.
inline std::string on_disk(const std::string& toolkit_text)
{
    Tcl_DString out;
    Tcl_UtfToExternalDString(nullptr, toolkit_text.data(), static_cast<int>(toolkit_text.size()), &out);
    std::string bytes(Tcl_DStringValue(&out), static_cast<std::size_t>(Tcl_DStringLength(&out)));
    Tcl_DStringFree(&out);
    return bytes;
}

// The console lines and error reports of the code under test, kept apart
// from the test's own output. gtest's failure messages land there too
// meanwhile, so all of it is shown once the test has failed.
class ConsoleOfTest {
public:
    ~ConsoleOfTest()
    {
        const std::string out = capture_->out();
        const std::string err = capture_->err();
        capture_.reset();
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "--- what went to standard output meanwhile:\n%s--- and to standard error:\n%s---\n",
                         out.c_str(), err.c_str());
    }
    std::string out() const { return capture_->out(); }
    std::string err() const { return capture_->err(); }

private:
    std::unique_ptr<testing_support::CapturedOutput> capture_ = std::make_unique<testing_support::CapturedOutput>();
};

// One folder chosen through the real chooser in a new setup window, then a
// scan that keeps a trade line, then the connect step.
class RealChooser : public SetupFrame {
public:
    RealChooser()
    {
        setup::seed_random_generator();
        setup::file_names = setup::extra_file_names();
        scan::file_path.clear();
        root().eval({"eval", chooser_script});
    }
    ~RealChooser() { scan::file_path.clear(); }

    // Presses the window's folder button with the script armed to choose
    // the one folder in `parent`; returns the chooser's answer, in the
    // toolkit's text.
    std::string choose_only_folder_in(const SetupWindow& window, const std::string& parent, ChooserUse use)
    {
        root().eval({"::chooser_test::work", parent, use == ChooserUse::PickFromList ? "pick" : "enter"});
        root().eval({window.choose_button, "invoke"});
        failure = root().eval({"set", "::chooser_test::failure"});
        return root().eval({"set", "::tk::Priv(selectFilePath)"});
    }

    // Arms the scan with the real capture, filter and writer. The text
    // recognition is a stand-in: the subject here is where the line goes,
    // not how it is read. The first recognition reads one trade line, every
    // later one reads nothing, so no later scan rewrites the file.
    void arm_scan_reading_one_line()
    {
        platform::prepare_screen_capture(root().display());
        scan::ScanSteps steps = scan::real_scan_steps();
        steps.recognize_text = [this](const scan::RgbImage&) {
            return recognitions_++ == 0 ? std::string("buy,3\n") : std::string();
        };
        scan::arm_scan(root(), steps, 10);
    }
    int recognitions() const { return recognitions_; }

    std::string failure;

private:
    int recognitions_ = 0;
};

// The whole road for one way of working the chooser: the chosen folder
// takes the command file of the next scan and the 43 files of the connect
// step, and the entry shows the command file's path in the characters the
// chooser showed.
inline void expect_folder_used_through_real_chooser(ChooserUse use, const std::string& system_encoding)
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    SCOPED_TRACE(name_of(use));

    testing_support::ScratchFolder scratch;
    const fs::path folder = scratch.path() / unusual_folder_name;
    fs::create_directory(folder);
    const std::string command_file = (folder / scan::command_file_name).string();

    ConsoleOfTest output;
    RealChooser chooser;
    // The toolkit's view of names: the locale this test case asked for.
    ASSERT_EQ(chooser.root().eval({"encoding", "system"}), system_encoding);

    const SetupWindow window = chooser.press_start();
    const std::string answer = chooser.choose_only_folder_in(window, scratch.str(), use);
    ASSERT_EQ(chooser.failure, "");
    // The chooser did answer with the folder (in its own text).
    ASSERT_EQ(on_disk(answer), folder.string());

    // The bridge's path is the name's bytes on disk.
    EXPECT_EQ(scan::file_path, command_file);
    // The entry shows the command file's path with the same characters as
    // the chooser's answer.
    const std::string shown = chooser.entry_text(window);
    EXPECT_EQ(shown, answer + "/" + scan::command_file_name);

    // The next scan that keeps a line writes the command file there.
    chooser.arm_scan_reading_one_line();
    ASSERT_TRUE(testing_support::run_events_until(
        chooser.root(), [&] { return chooser.recognitions() >= 1 || !output.err().empty(); }, 60s));
    ASSERT_EQ(output.err(), "");
    EXPECT_EQ(testing_support::read_file(command_file), "buy,3\r\n");

    // The connect step empties it and writes the 42 extra files beside it.
    chooser.connect(window);
    EXPECT_EQ(names_in(folder), connected_folder_names());
    EXPECT_EQ(fs::file_size(command_file), 0u);
    extra_contents(folder);
    EXPECT_NE(output.out().find("EA đã được kết nối\nĐã kết nối MT5\n"), std::string::npos) << output.out();

    // Nothing failed, and nothing was made beside the folder.
    EXPECT_EQ(output.err(), "");
    EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{unusual_folder_name});
}

} // namespace setup_tests
