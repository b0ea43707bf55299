// Files on Windows: UTF-8 paths reach the file system as UTF-16, bytes go
// out and come back unchanged (no text-mode translation), and a taken name
// is told apart from other failures.

#include "core/error.hpp"
#include "platform/files.hpp"
#include "support/scratch_folder.hpp"
#include "support/windows_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <windows.h>

namespace {

using platform::OutputFile;
using testing_support::ScratchFolder;

// Real files and folders are made in a scratch folder, and the platform's file calls are checked
// through what reaches the disk or through the exception thrown. An OutputFile is opened in one of
// two modes, written and closed before its bytes are read back. Failures arrive as
// bridge::SystemError, whose errno value and message, with the path in it, are both compared. The
// name below is shared by the tests that need letters outside ASCII in a path.
const std::string vietnamese = "Thư mục MT5 – Tệp";

TEST(WindowsFiles, WritesAndReadsBytesUnderAUnicodeName)
{
    ScratchFolder scratch;
    const std::string folder = scratch.str() + "\\" + vietnamese;
    windows_testing::make_folder(folder);
    const std::string path = folder + "\\lệnh.txt";
    const std::string bytes = std::string("buy,0.01\r\nsell,2\r\n\n\r\x1a", 24) + std::string("\0end", 4);

    OutputFile file(path, OutputFile::Mode::CreateOrTruncate);
    file.write(bytes);
    file.close();
    EXPECT_FALSE(file.is_open());

    // Two readers must agree on the bytes: the platform's own and the test helper's. A Windows
    // text-mode stream would turn CR LF into LF and take the byte 1A as the end of the file, so
    // either change would show here.
    EXPECT_EQ(platform::read_whole_file(path), bytes);
    EXPECT_EQ(testing_support::read_file(path), bytes);
    std::vector<std::string> names = platform::list_folder(folder);
    EXPECT_EQ(names, std::vector<std::string>{"lệnh.txt"});
}

TEST(WindowsFiles, CreateOrTruncateEmptiesAnExistingFile)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("1_commands.txt");
    testing_support::write_file(path, "old content that is longer\r\n");
    // The new text is shorter than the old, so an open that only overwrote from the start would
    // leave the tail "content that is longer" behind it and fail the comparison.
    OutputFile file(path, OutputFile::Mode::CreateOrTruncate);
    file.write("new");
    file.close();
    EXPECT_EQ(platform::read_whole_file(path), "new");
}

TEST(WindowsFiles, CreateNewRefusesATakenNameWhateverItNames)
{
    ScratchFolder scratch;
    const std::string file_name = scratch.file("tess_taken");
    testing_support::write_file(file_name, "x");
    const std::string folder_name = scratch.file("tess_folder");
    windows_testing::make_folder(folder_name);

    // A file and a folder both take a name, and CreateNew must refuse each with an error that
    // is_name_taken recognises. A caller can then try another name instead of giving up.
    for (const std::string& taken : {file_name, folder_name}) {
        try {
            OutputFile file(taken, OutputFile::Mode::CreateNew);
            // ADD_FAILURE does not leave the test, so the folder's name is still tried if the
            // file's name was wrongly accepted.
            ADD_FAILURE() << "created " << taken;
        } catch (const bridge::SystemError& error) {
            EXPECT_TRUE(OutputFile::is_name_taken(error.error_number())) << error.what();
            EXPECT_NE(std::string(error.what()).find("cannot open file '" + taken + "' for writing"), std::string::npos)
                << error.what();
        }
    }
    // The refused attempt must leave the file that holds the name with its content, and the same
    // mode must still open a free name.
    EXPECT_EQ(platform::read_whole_file(file_name), "x");
    OutputFile fresh(scratch.file("tess_fresh"), OutputFile::Mode::CreateNew);
    EXPECT_TRUE(fresh.is_open());
}

TEST(WindowsFiles, AMissingFolderIsNoTakenName)
{
    ScratchFolder scratch;
    const std::string path = scratch.str() + "\\missing\\1_commands.txt";
    try {
        OutputFile file(path, OutputFile::Mode::CreateOrTruncate);
        FAIL() << "opened " << path;
    } catch (const bridge::SystemError& error) {
        // The missing part is the folder, not the file, yet the number is the same ENOENT as for a
        // missing file. It must not count as a taken name, since another name in that folder would
        // fail as well.
        EXPECT_EQ(error.error_number(), ENOENT) << error.what();
        EXPECT_FALSE(OutputFile::is_name_taken(error.error_number()));
        EXPECT_EQ(std::string(error.what()), "cannot open file '" + path + "' for writing: No such file or directory");
    }
    // A failed open does not create the missing folder on the way.
    EXPECT_FALSE(windows_testing::exists(scratch.str() + "\\missing"));
}

TEST(WindowsFiles, AFolderInTheFilesPlaceCannotBeOpenedForWriting)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("1_commands.txt");
    windows_testing::make_folder(path);
    try {
        OutputFile file(path, OutputFile::Mode::CreateOrTruncate);
        FAIL() << "opened a folder";
    } catch (const bridge::SystemError& error) {
        // The folder exists, so the error is a refusal of access and not ENOENT, even in the mode
        // that accepts an existing file.
        EXPECT_EQ(error.error_number(), EACCES) << error.what();
    }
}

TEST(WindowsFiles, RemoveFileTellsAMissingFileFromAFailure)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("tess_x.txt");
    testing_support::write_file(path, "");
    // True means that this call removed the file. False means that there was nothing to remove,
    // whether the file or its whole parent folder is absent, a case Windows reports with a
    // different code.
    EXPECT_TRUE(platform::remove_file(path));
    EXPECT_FALSE(platform::remove_file(path));
    EXPECT_FALSE(platform::remove_file(scratch.str() + "\\gone\\tess_x.txt"));

    const std::string folder = scratch.file("tess_folder");
    windows_testing::make_folder(folder);
    // A folder is present but is not removed as a file, so this throws rather than returning the
    // false that stands for "already gone".
    EXPECT_THROW(platform::remove_file(folder), bridge::SystemError);
}

TEST(WindowsFiles, ReadingAMissingFileNamesIt)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("tess_y.txt");
    try {
        platform::read_whole_file(path);
        FAIL();
    } catch (const bridge::SystemError& error) {
        EXPECT_EQ(error.error_number(), ENOENT);
        EXPECT_EQ(std::string(error.what()), "cannot open file '" + path + "' for reading: No such file or directory");
    }
}

TEST(WindowsFiles, ListsAFolderWithoutDotEntries)
{
    ScratchFolder scratch;
    for (const char* name : {"a.txt", "Đã.txt", "tess_1"})
        testing_support::write_file(scratch.str() + "\\" + name, "");
    windows_testing::make_folder(scratch.file("sub"));
    std::vector<std::string> names = platform::list_folder(scratch.str());
    // The test does not depend on the order of the listing. Strings compare by unsigned bytes, so
    // "Đã.txt", which starts with the byte C4, sorts after the ASCII names. The subfolder is
    // listed like a file, while "." and ".." are absent.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub", "tess_1", "Đã.txt"}));
    EXPECT_THROW(platform::list_folder(scratch.file("missing")), bridge::SystemError);
}

TEST(WindowsFiles, AbsolutePathsFollowTheCurrentFolder)
{
    ScratchFolder scratch;
    const std::string folder = scratch.str() + "\\" + vietnamese;
    windows_testing::make_folder(folder);
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    // The current folder belongs to the whole process. The checks up to the restoring call are
    // EXPECTs, which do not leave the test, so a mismatch cannot skip that call.
    ASSERT_TRUE(SetCurrentDirectoryW(std::filesystem::path(scratch.path() / std::filesystem::u8path(vietnamese)).c_str()));

    std::string here = platform::absolute_path(".");
    // An empty path means the current folder, "..\x" is resolved against its parent, and a path
    // that already has a drive and root comes back unchanged.
    EXPECT_EQ(platform::absolute_path(""), here);
    EXPECT_EQ(platform::absolute_path("tess_a"), here + "\\tess_a");
    EXPECT_EQ(platform::absolute_path("..\\x"), scratch.str() + "\\x");
    EXPECT_EQ(platform::absolute_path("C:\\Temp"), "C:\\Temp");
    // Restored before the scratch folder is destroyed, because Windows does not remove a folder
    // that is a process's current one.
    SetCurrentDirectoryW(saved);
    EXPECT_EQ(here.substr(here.size() - vietnamese.size()), vietnamese);
}

} // namespace
