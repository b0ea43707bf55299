// Starting the engine on Windows: CreateProcessW with a hidden window, three
// pipes, this process's environment and folder, input closed at once, both
// output streams read to their ends, and the exit status.

#include "core/error.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/process.hpp"
#include "support/scratch_folder.hpp"
#include "support/windows_test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <windows.h>

namespace {

using testing_support::ScratchFolder;
using windows_testing::ScopedEnvironment;

const std::string engine = windows_testing::beside_this_program("stand_in_engine.exe");

// A copy of the stand-in in a folder whose name holds blanks and Vietnamese,
// like "C:\Program Files\Tesseract-OCR".
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = scratch_.str() + "\\Program Files\\Tesseract-OCR – Thử";
        windows_testing::make_folder(scratch_.str() + "\\Program Files");
        windows_testing::make_folder(folder_);
        program_ = folder_ + "\\tesseract.exe";
        windows_testing::copy_file(engine, program_);
        testing_support::write_file(image_, "\x89PNG\r\n\x1a\n");
    }

    std::vector<std::string> arguments() const { return {program_, image_, base_, "txt"}; }
    // Gives the rest of the first log line that holds the label: for "argument 3: txt" and the
    // label "argument 3: ", of 12 characters, it returns "txt". A missing label gives a text
    // naming it, so the failed comparison tells which line was absent. If the last line has no
    // line end, the computed length is huge and substr stops at the end of the log.
    std::string log_line(const std::string& start) const
    {
        std::string log = testing_support::read_file(log_);
        std::size_t at = log.find(start);
        if (at == std::string::npos)
            return "(no line " + start + ")";
        return log.substr(at + start.size(), log.find('\n', at) - at - start.size());
    }

    // scratch_ must stay first, since the paths below are built from it, and log_ must come before
    // the variable that carries it. These initialisers run before SetUp, so the child's log is
    // already named when a test begins.
    ScratchFolder scratch_;
    std::string folder_;
    std::string program_;
    std::string image_ = scratch_.file("tess_abc_input.PNG");
    std::string base_ = scratch_.file("tess_abc");
    std::string log_ = scratch_.file("engine.log");
    ScopedEnvironment log_variable_{"STAND_IN_ENGINE_LOG", log_};
};

TEST_F(EngineRun, StartsHiddenWithPipesAndClosedInput)
{
    // Set in this process only and passed to run_to_end in no other way, so the child can know it
    // only by inheriting the environment. The Vietnamese text shows that its letters survive.
    ScopedEnvironment probe("STAND_IN_ENGINE_PROBE", "đã kế thừa");
    platform::FinishedProcess finished = platform::run_to_end(arguments());
    EXPECT_EQ(finished.exit_status, 0);
    EXPECT_EQ(finished.error_output, "Estimating resolution as 70\r\n");
    EXPECT_EQ(testing_support::read_file(base_ + ".txt"), "buy,0.01\nsell,2\n");

    // The expected quoting: quotes only around an argument with a blank. That is enough for these
    // paths, which hold no quotes and do not end in a backslash. The scratch paths may or may not
    // hold blanks, depending on where the temporary folder lies.
    const auto word = [](const std::string& s) { return s.find(' ') == std::string::npos ? s : "\"" + s + "\""; };
    EXPECT_EQ(log_line("command line: "), word(program_) + " " + word(image_) + " " + word(base_) + " txt");
    EXPECT_EQ(log_line("argument 0: "), program_);
    EXPECT_EQ(log_line("argument 3: "), "txt");
    // Windows heeds the show state only when its flag is set, so both are checked; SW_HIDE alone
    // would have no effect.
    EXPECT_EQ(log_line("show window flag: "), "yes");
    EXPECT_EQ(log_line("show state: "), std::to_string(SW_HIDE));
    EXPECT_EQ(log_line("standard handles flag: "), "yes");
    EXPECT_EQ(log_line("output type: "), std::to_string(FILE_TYPE_PIPE));
    EXPECT_EQ(log_line("error type: "), std::to_string(FILE_TYPE_PIPE));
    // The child meets the end of its input at once, so an engine that read from it would not wait
    // for ever.
    EXPECT_EQ(log_line("standard input: "), "closed");
    EXPECT_EQ(log_line("probe: "), "đã kế thừa");
    EXPECT_EQ(log_line("input is png: "), "yes");
}

TEST_F(EngineRun, InheritsTheCurrentFolder)
{
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch_.path().c_str()));
    platform::FinishedProcess finished = platform::run_to_end(arguments());
    // Put back before the checks and before the scratch folder is removed, since the current
    // folder is shared by the whole process and cannot be deleted while in use.
    SetCurrentDirectoryW(saved);
    EXPECT_EQ(finished.exit_status, 0);
    EXPECT_EQ(log_line("current folder: "), scratch_.str());
}

TEST_F(EngineRun, KeepsTheErrorOutputAndStatusOfAFailure)
{
    ScopedEnvironment mode("STAND_IN_ENGINE_MODE", "fail");
    platform::FinishedProcess finished = platform::run_to_end(arguments());
    EXPECT_EQ(finished.exit_status, 1);
    // The error output is kept as raw bytes, with CR LF and the closing line end.
    EXPECT_EQ(finished.error_output, "Error in pixReadStream\r\nImage file cannot be read\r\n");
}

TEST_F(EngineRun, LargeOutputOnBothStreamsDoesNotStall)
{
    // A pipe holds only a limited amount. If one stream were read to its end before the other, the
    // child would block on the full one while this process waited on the first, and neither would
    // go on. The error output expected here is 1,048,576 bytes plus the usual line of 29.
    ScopedEnvironment mode("STAND_IN_ENGINE_MODE", "flood");
    platform::FinishedProcess finished = platform::run_to_end(arguments());
    EXPECT_EQ(finished.exit_status, 0);
    EXPECT_EQ(finished.error_output.size(), (1u << 20) + std::string("Estimating resolution as 70\r\n").size());
    EXPECT_EQ(testing_support::read_file(base_ + ".txt"), "buy,0.01\nsell,2\n");
}

TEST_F(EngineRun, ExitStatusesComeBackWhole)
{
    // The exit code is 32 bits without sign; an access violation's code
    // keeps its value and does not turn negative.
    const struct {
        const char* mode;
        long long status;
    } cases[] = {{"exit=2", 2}, {"exit=255", 255}, {"exit=1000", 1000}, {"exit=0xC0000005", 3221225477LL}};
    for (const auto& c : cases) {
        // The guard lives for one turn of the loop, so each mode is gone before the next is set.
        ScopedEnvironment mode("STAND_IN_ENGINE_MODE", c.mode);
        EXPECT_EQ(platform::run_to_end(arguments()).exit_status, c.status) << c.mode;
    }
}

TEST_F(EngineRun, AMissingProgramOrFolderIsNoSuchFile)
{
    const std::string missing_file = folder_ + "\\missing.exe";
    const std::string missing_folder = scratch_.str() + "\\No Such Folder\\tesseract.exe";
    for (const std::string& path : {missing_file, missing_folder}) {
        try {
            platform::run_to_end({path, image_, base_, "txt"});
            ADD_FAILURE() << "started " << path;
        } catch (const bridge::SystemError& error) {
            // Either number will do for a missing program or folder; what counts is that the error
            // says "not there". The message is compared only up to the path.
            EXPECT_TRUE(error.error_number() == ENOENT || error.error_number() == ENOTDIR) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("cannot start '" + path + "'", 0), 0u) << error.what();
        }
    }
}

// Windows' own text for a code, as FormatMessageW gives it.
std::string windows_text(DWORD code)
{
    wchar_t* buffer = nullptr;
    // Windows allocates the buffer and writes its address through the cast pointer. Inserts are
    // ignored because some messages contain "%1" and no arguments are given for it; the mark stays
    // in the text.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                      | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The text is converted before the buffer is freed. On failure the length is 0 and buffer is
    // still null, which LocalFree accepts, and the result is empty.
    std::string text = length == 0 ? std::string() : platform::windows::to_utf8(std::wstring_view(buffer, length));
    LocalFree(buffer);
    // System messages end in a line break, which would otherwise stand before " (Windows error
    // ...)" in the expected line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A path that names something that is no program: the error is Windows'
// own, its text and its code, not a C runtime's errno.
TEST_F(EngineRun, SomethingThatIsNoProgramIsWindowsOwnError)
{
    const std::string text_file = folder_ + "\\notes.exe";
    testing_support::write_file(text_file, "this is text, not a program\r\n");
    const std::string folder = folder_ + "\\tesseract-folder.exe";
    windows_testing::make_folder(folder);
    const struct {
        std::string path;
        DWORD code;
    } cases[] = {{text_file, ERROR_BAD_EXE_FORMAT}, {folder, ERROR_ACCESS_DENIED}};
    // The text file exists but has no program format, and the folder exists but cannot be run.
    // Each must give its own Windows code.
    for (const auto& c : cases) {
        try {
            platform::run_to_end({c.path, image_, base_, "txt"});
            ADD_FAILURE() << "started " << c.path;
        } catch (const bridge::SystemError& error) {
            // An empty text would mean that Windows has no message for the code, and the
            // comparison below would then prove little.
            ASSERT_FALSE(windows_text(c.code).empty());
            EXPECT_EQ(std::string(error.what()), "cannot start '" + c.path + "': " + windows_text(c.code)
                                                     + " (Windows error " + std::to_string(c.code) + ")");
            // Neither number may be one that stands for a missing program, or a caller would
            // report the engine as not installed although something is there.
            EXPECT_NE(error.error_number(), ENOENT) << error.what();
            EXPECT_NE(error.error_number(), ENOTDIR) << error.what();
        }
    }
}

} // namespace
