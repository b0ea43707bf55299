// Where the OCR files may go on Windows, in the order they are tried.

#include "platform/temp_folder.hpp"
#include "support/windows_test_support.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using windows_testing::ScopedEnvironment;

// Changes ASCII letters only. The bytes of UTF-8 sequences stay as they are and so does the
// length, which lets the test below take a position from the original string and use it on the
// lowered one.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

TEST(WindowsTempFolder, TheEnvironmentFirstThenTheUsualFoldersThenHere)
{
    // The three objects put the earlier values back when the test ends, even when an ASSERT leaves
    // it early.
    ScopedEnvironment tmpdir("TMPDIR", "C:\\from tmpdir");
    ScopedEnvironment temp("TEMP", "C:\\Thư mục\\temp");
    ScopedEnvironment tmp("TMP", "D:\\tmp");
    std::vector<std::string> candidates = platform::temp_folder_candidates();
    // Three variables, the user's folder, the system's, four fixed paths and "." make ten.
    ASSERT_EQ(candidates.size(), 10u);
    EXPECT_EQ(candidates[0], "C:\\from tmpdir");
    EXPECT_EQ(candidates[1], "C:\\Thư mục\\temp");
    EXPECT_EQ(candidates[2], "D:\\tmp");
    // The user's own: <local application data>\Temp.
    EXPECT_EQ(lower(candidates[3]).substr(candidates[3].size() - 5), "\\temp");
    EXPECT_NE(lower(candidates[3]).find("\\appdata\\local\\temp"), std::string::npos) << candidates[3];
    // The system's: <Windows folder>\Temp.
    wchar_t windows_folder[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(windows_folder, MAX_PATH);
    // One UTF-16 unit needs at most three bytes of UTF-8; a surrogate pair needs four for its two
    // units.
    char narrow[MAX_PATH * 3];
    // With an explicit length no terminating null is written, so `n` counts just the path's bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, windows_folder, static_cast<int>(length), narrow, sizeof narrow, nullptr, nullptr);
    EXPECT_EQ(candidates[4], std::string(narrow, static_cast<std::size_t>(n)) + "\\Temp");
    EXPECT_EQ(candidates[5], "c:\\temp");
    EXPECT_EQ(candidates[6], "c:\\tmp");
    EXPECT_EQ(candidates[7], "\\temp");
    EXPECT_EQ(candidates[8], "\\tmp");
    EXPECT_EQ(candidates[9], ".");
}

TEST(WindowsTempFolder, UnsetOrEmptyVariablesAreLeftOut)
{
    ScopedEnvironment tmpdir("TMPDIR", "");
    // Removes the variable outright; the object above still holds the earlier value for its
    // destructor.
    SetEnvironmentVariableW(L"TMPDIR", nullptr);
    ScopedEnvironment temp("TEMP", "C:\\t");
    ScopedEnvironment tmp("TMP", "");
    SetEnvironmentVariableW(L"TMP", nullptr);
    std::vector<std::string> candidates = platform::temp_folder_candidates();
    // Two of the ten candidates drop out, so "c:\temp" moves from index 5 to index 3.
    ASSERT_EQ(candidates.size(), 8u);
    EXPECT_EQ(candidates[0], "C:\\t");
    EXPECT_EQ(candidates[3], "c:\\temp");
}

} // namespace
