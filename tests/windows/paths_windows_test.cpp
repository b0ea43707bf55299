// The Windows path rules: the command file's path from the chooser's answer
// and the folder that the connect step writes the extra files into.

#include "platform/paths.hpp"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    const char* folder;
    const char* joined;
};

TEST(WindowsJoinPath, PutsABackslashUnlessTheFolderEndsInASeparatorOrIsABareDrive)
{
    const JoinCase cases[] = {
        // The chooser answers with forward slashes; the name follows a backslash.
        {"C:/Users/u/AppData/MQL5/Files", "C:/Users/u/AppData/MQL5/Files\\1_commands.txt"},
        {"C:\\Users\\u\\MQL5\\Files", "C:\\Users\\u\\MQL5\\Files\\1_commands.txt"},
        // A drive root, a trailing backslash, a trailing slash: no second separator.
        {"D:/", "D:/1_commands.txt"},
        {"D:\\", "D:\\1_commands.txt"},
        {"C:\\Users\\u\\Files\\", "C:\\Users\\u\\Files\\1_commands.txt"},
        {"C:/Users/u/Files/", "C:/Users/u/Files/1_commands.txt"},
        // A bare drive: the name is relative to that drive's current folder.
        {"E:", "E:1_commands.txt"},
        {"e:", "e:1_commands.txt"},
        // A share is no bare drive.
        {"\\\\server\\share", "\\\\server\\share\\1_commands.txt"},
        {"//server/share/MQL5", "//server/share/MQL5\\1_commands.txt"},
        {"C:/Thư mục/Files", "C:/Thư mục/Files\\1_commands.txt"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(platform::join_path(c.folder, "1_commands.txt"), c.joined) << c.folder;
}

struct FolderCase {
    const char* path;
    const char* folder;
};

TEST(WindowsFolderPart, CutsAtTheLastSeparatorAndKeepsRootsWhole)
{
    const FolderCase cases[] = {
        {"C:/Users/u/AppData/MQL5/Files\\1_commands.txt", "C:/Users/u/AppData/MQL5/Files"},
        {"C:\\Users\\u\\Files\\1_commands.txt", "C:\\Users\\u\\Files"},
        {"C:/Users/u/Files/1_commands.txt", "C:/Users/u/Files"},
        // Separators just before the last one go too.
        {"C:\\x\\\\/a.txt", "C:\\x"},
        // A drive root keeps its one separator.
        {"D:/1_commands.txt", "D:/"},
        {"D:\\1_commands.txt", "D:\\"},
        {"D:\\\\1_commands.txt", "D:\\"},
        {"E:1_commands.txt", "E:"},
        // A share's root stays whole.
        {"\\\\server\\share\\1_commands.txt", "\\\\server\\share\\"},
        {"\\\\server\\share\\MQL5\\1_commands.txt", "\\\\server\\share\\MQL5"},
        {"//server/share/1_commands.txt", "//server/share/"},
        // A root on the current drive.
        {"\\1_commands.txt", "\\"},
        {"1_commands.txt", ""},
        {"C:/Thư mục/Files\\1_commands.txt", "C:/Thư mục/Files"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(platform::folder_part(c.path), c.folder) << c.path;
}

TEST(WindowsPaths, TheFolderOfAJoinedPathIsTheChosenFolder)
{
    for (const char* folder : {"C:/Users/u/AppData/MQL5/Files", "D:/", "D:\\", "C:\\Users\\u\\Files", "E:",
                               "\\\\server\\share\\", "C:/Thư mục/Files"}) {
        std::string joined = platform::join_path(folder, "1_commands.txt");
        std::string expected = folder;
        if (expected.size() > 3 && (expected.back() == '\\' || expected.back() == '/') && expected[1] == ':')
            expected.pop_back();
        EXPECT_EQ(platform::folder_part(joined), expected) << folder;
    }
}

} // namespace
