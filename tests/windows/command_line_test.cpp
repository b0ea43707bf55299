// The engine's command line: the arguments joined so that the program's C
// runtime splits them back exactly.

#include "platform/windows/command_line.hpp"
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

namespace {

using platform::windows::join_command_line;

struct Case {
    std::vector<std::string> arguments;
    const char* line;
};

TEST(CommandLine, QuotesWhatHoldsABlankAndEscapesQuotes)
{
    const Case cases[] = {
        {{"C:\\Program Files\\Tesseract-OCR\\tesseract.exe", "C:\\Temp\\tess_ab12cd34_input.PNG",
          "C:\\Temp\\tess_ab12cd34", "txt"},
         "\"C:\\Program Files\\Tesseract-OCR\\tesseract.exe\" C:\\Temp\\tess_ab12cd34_input.PNG "
         "C:\\Temp\\tess_ab12cd34 txt"},
        {{"a", ""}, "a \"\""},
        {{"a\tb"}, "\"a\tb\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"x\\\"y"}, "x\\\\\\\"y"},
        // Backslashes are doubled only before a quote, the closing one too.
        {{"C:\\dir\\"}, "C:\\dir\\"},
        {{"C:\\my dir\\"}, "\"C:\\my dir\\\\\""},
        {{"C:\\Người dùng\\ảnh.png"}, "\"C:\\Người dùng\\ảnh.png\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(join_command_line(c.arguments), c.line) << c.line;
}

// CommandLineToArgvW splits as the C runtime does; every argument after the
// program's name comes back as it went in.
TEST(CommandLine, SplitsBackToTheSameArguments)
{
    const std::vector<std::string> arguments = {
        "C:\\Program Files\\Tesseract-OCR\\tesseract.exe", "", "plain", "two words", "tab\there", "\"quoted\"",
        "back\\slash", "trailing\\", "trailing blank\\", "a\\\\\"b", "\\\\server\\share\\x y", "Thư mục", "\\\"",
    };
    std::wstring line = platform::windows::to_wide(join_command_line(arguments));
    int count = 0;
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(count, static_cast<int>(arguments.size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(platform::windows::to_utf8(split[i]), arguments[static_cast<std::size_t>(i)]) << i;
    LocalFree(split);
}

} // namespace
