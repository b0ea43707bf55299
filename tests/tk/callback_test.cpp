// The trampoline: every callback's error ends in one report on standard
// error, Tcl sees success, and the event loop goes on.

#include "core/context.hpp"
#include "core/error.hpp"
#include "support/captured_output.hpp"
#include "support/toolkit.hpp"
#include "tk/callback.hpp"
#include "tk/error_report.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

using testing_support::CapturedOutput;

// Pins the whole layout: the callback's name, an "in" line, the step given to with_context as a
// "while" line, and last the error's kind with its message.
TEST(ErrorReport, NamesCallbackStepsAndKind)
{
    std::exception_ptr error;
    try {
        bridge::with_context("recognizing the text under the frame",
                             [] { throw bridge::TesseractNotFoundError("/usr/bin/tesseract"); });
    } catch (...) {
        // The exception_ptr keeps the error alive past the catch block, so it can be formatted
        // outside it.
        error = std::current_exception();
    }
    EXPECT_EQ(tk::format_error_report("scan_for_alert", error),
              "Callback failed: scan_for_alert\n"
              "  in scan_for_alert\n"
              "  while recognizing the text under the frame\n"
              "TesseractNotFoundError: /usr/bin/tesseract is not installed or it's not in your PATH. "
              "See README file for more information.\n");
}

// The label comes from the thrown type: ToolkitError shows as TclError and bad_alloc as
// MemoryError, while out_of_range appears under its qualified C++ name. A SystemError built with
// an errno value gets the system's text appended, one without does not. A thrown int, which is no
// std::exception, falls to the fixed last text.
TEST(ErrorReport, KindsOfError)
{
    struct Case {
        std::function<void()> raise;
        std::string last_line;
    };
    const Case cases[] = {
        {[] { throw bridge::TesseractError(1, "Error opening data file"); },
         "TesseractError: (1, 'Error opening data file')"},
        {[] { throw bridge::SystemError(ENOENT, "cannot open file '/x' for writing"); },
         "SystemError: cannot open file '/x' for writing: No such file or directory"},
        {[] { throw bridge::SystemError("cannot read the screen of X display ':9'"); },
         "SystemError: cannot read the screen of X display ':9'"},
        {[] { throw bridge::ToolkitError("bad window path name \".x\""); },
         "TclError: bad window path name \".x\""},
        {[] { throw std::bad_alloc(); }, "MemoryError: out of memory"},
        {[] { throw std::out_of_range("index 3"); }, "std::out_of_range: index 3"},
        {[] { throw 42; }, "Error: an unknown error"},
    };
    for (const auto& c : cases) {
        // Rethrowing inside a try gives describe_error a real current exception, as a callback's
        // handler would have.
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(tk::describe_error(std::current_exception()), c.last_line);
        }
    }
}

TEST(Trampoline, ReportsOnceAndTheLoopGoesOn)
{
    REQUIRE_DISPLAY();
    auto interp = testing_support::make_toolkit(false);
    int runs = 0;
    // command() hands back the text under which Tcl can call the C++ function; that string is what
    // after() schedules below.
    std::string failing = interp->command("failing_step", [&] {
        ++runs;
        bridge::with_context("writing the command file",
                             [] { throw bridge::SystemError(EACCES, "cannot open file '/x/1_commands.txt' for writing"); });
    });
    bool later_ran = false;
    std::string later = interp->command("later_step", [&] { later_ran = true; });

    CapturedOutput output;
    // The failing callback is due first, so once the later one has run, the loop has outlived the
    // error.
    interp->after(1, failing);
    interp->after(20, later);
    EXPECT_TRUE(testing_support::run_events_until(*interp, [&] { return later_ran; }));
    EXPECT_EQ(runs, 1);
    // Comparing the complete stream, rather than searching it, also rules out a second report or
    // extra text.
    EXPECT_EQ(output.err(),
              "Callback failed: failing_step\n"
              "  in failing_step\n"
              "  while writing the command file\n"
              "SystemError: cannot open file '/x/1_commands.txt' for writing: Permission denied\n");
    EXPECT_EQ(output.out(), "");
}

TEST(Trampoline, ButtonCommandErrorShowsNoDialog)
{
    REQUIRE_DISPLAY();
    auto interp = testing_support::make_toolkit();
    std::string command = interp->command("press", [] { throw bridge::ToolkitError("boom"); });
    interp->eval({"button", ".b", "-command", command});
    interp->eval({"pack", ".b"});
    CapturedOutput output;
    // A Tcl error from the button's command would make eval throw here; the empty result shows
    // that Tcl saw success.
    EXPECT_EQ(interp->eval({".b", "invoke"}), "");
    EXPECT_NE(output.err().find("TclError: boom\n"), std::string::npos);
    // Tk's error dialog would be a toplevel named .bgerrorDialog.
    testing_support::run_events_for(*interp, std::chrono::milliseconds(50));
    EXPECT_EQ(interp->eval({"winfo", "exists", ".bgerrorDialog"}), "0");
}

TEST(Trampoline, TclBackgroundErrorIsReportedNotShown)
{
    REQUIRE_DISPLAY();
    auto interp = testing_support::make_toolkit(false);
    CapturedOutput output;
    // The error arises in a plain Tcl script after this eval has returned, with no C++ callback
    // involved, so it has to arrive through Tcl's background error handling.
    interp->eval({"after", "1", "error {from a script}"});
    testing_support::run_events_for(*interp, std::chrono::milliseconds(50));
    EXPECT_NE(output.err().find("TclError: from a script\n"), std::string::npos);
    EXPECT_EQ(interp->eval({"winfo", "exists", ".bgerrorDialog"}), "0");
}

// The set-up's scripts are checked like every other toolkit call: with a
// command that they rely on gone, Tcl's refusal comes back as a
// ToolkitError. A plain Tcl interpreter is enough; no display is needed.
TEST(Trampoline, RefusedSetUpIsAToolkitError)
{
    struct Case {
        const char* removed;
        const char* message;
    };
    // Each case needs an interpreter of its own, since renaming a command to the empty string
    // deletes it.
    const Case cases[] = {
        {"namespace", "invalid command name \"namespace\""},
        {"interp", "invalid command name \"interp\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        Tcl_Interp* interp = Tcl_CreateInterp();
        ASSERT_EQ(Tcl_EvalEx(interp, (std::string("rename ") + c.removed + " {}").c_str(), -1, 0), TCL_OK);
        try {
            tk::install_trampoline(interp);
            ADD_FAILURE() << "no error";
        } catch (const bridge::ToolkitError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        Tcl_DeleteInterp(interp);
    }
}

// The text holds a command substitution, a variable, an unbalanced brace, a quote, a semicolon and
// a trailing space. Getting it back unchanged shows that a word reaches the command without being
// substituted or split.
TEST(Interp, WordsAreNeverParsedAsScript)
{
    REQUIRE_DISPLAY();
    auto interp = testing_support::make_toolkit(false);
    const std::string tricky = "/tmp/[exec touch /tmp/x] $env(HOME) {\"; ";
    interp->eval({"entry", ".e"});
    interp->eval({".e", "insert", "0", tricky});
    EXPECT_EQ(interp->eval({".e", "get"}), tricky);
}

// The exception carries Tcl's own message alone, with no prefix or context added.
TEST(Interp, RefusedCommandThrowsWithTclMessage)
{
    REQUIRE_DISPLAY();
    auto interp = testing_support::make_toolkit(false);
    try {
        interp->eval({"winfo", "x", ".nowhere"});
        FAIL() << "no error";
    } catch (const bridge::ToolkitError& e) {
        EXPECT_STREQ(e.what(), "bad window path name \".nowhere\"");
    }
}
