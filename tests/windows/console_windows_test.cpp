// Console lines on Windows: UTF-8 with CR LF into a file or pipe, Unicode
// through WriteConsoleW onto a console, so that the Vietnamese lines show
// as they are whatever the console's code page.

#include "core/error.hpp"
#include "platform/console.hpp"
#include "platform/shell.hpp"
#include "platform/windows/wide_text.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"
#include "support/windows_test_support.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

const char* const connected = "EA đã được kết nối";

TEST(WindowsConsole, LinesIntoAFileAreUtf8WithCrLf)
{
    testing_support::CapturedOutput output;
    platform::print_line(connected);
    platform::print_line("");
    platform::print_line("Refresh");
    EXPECT_EQ(output.out(), std::string(connected) + "\r\n\r\nRefresh\r\n");
    EXPECT_EQ(output.err(), "");
}

TEST(WindowsConsole, ErrorReportsGetWindowsLineEnds)
{
    testing_support::CapturedOutput output;
    platform::print_error("Callback failed: scan_for_alert\n  in scan_for_alert\nTclError: x\r\n");
    EXPECT_EQ(output.err(), "Callback failed: scan_for_alert\r\n  in scan_for_alert\r\nTclError: x\r\n");
    EXPECT_EQ(output.out(), "");
}

TEST(WindowsConsole, AClosedPipeFailsTheLine)
{
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    CloseHandle(read_end);
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    bool threw = false;
    try {
        platform::print_line("Ok");
    } catch (const bridge::SystemError& error) {
        threw = true;
        EXPECT_EQ(std::string(error.what()).rfind("cannot write to standard output: ", 0), 0u) << error.what();
    }
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(write_end);
    EXPECT_TRUE(threw);
}

// A console window of its own for a small program that prints the lines
// through print_line and reads the console's cells back.
TEST(WindowsConsole, VietnameseShowsOnAConsoleAsStoredWhateverTheCodePage)
{
    testing_support::ScratchFolder scratch;
    const std::string report = scratch.file("cells.txt");
    std::string line = windows_testing::beside_this_program("console_reader.exe");
    line.insert(0, 1, '"');
    line.append("\" \"").append(report).append("\"");
    std::wstring command_line = platform::windows::to_wide(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               nullptr, &startup, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    DWORD status = 99;
    GetExitCodeProcess(info.hProcess, &status);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(testing_support::read_file(report), std::string(connected) + "\nOk\ncursor 0,2\n");
}

// "cls" goes to the shell, which clears the console it writes to; whatever
// it does, the call returns and the lines after it go out.
TEST(WindowsShell, ClearingReturnsAndTheLogGoesOn)
{
    testing_support::CapturedOutput output;
    platform::clear_console();
    platform::print_line("Ok");
    EXPECT_EQ(output.out().substr(output.out().size() - 4), "Ok\r\n");
}

} // namespace
