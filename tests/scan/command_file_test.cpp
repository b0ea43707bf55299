// The command-file writer on real files in a scratch folder.

#include "scan/command_file.hpp"

#include "core/error.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::CapturedOutput;
using testing_support::read_file;
using testing_support::ScratchFolder;
using testing_support::write_file;
using Lines = std::vector<std::string>;

std::string confirmation_line(const std::string& notation)
{
    return "EA đã thực hiện lệnh " + notation + ", lệnh sẽ không bị lặp lại\n";
}

// Each test names the folder's command file as the chosen one and runs
// with a UTF-8 character set for text files unless it says otherwise.
class CommandFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        command_file = folder.file(scan::command_file_name);
        scan::file_path = command_file;
    }
    void TearDown() override
    {
        scan::file_path.clear();
        std::setlocale(LC_ALL, "C");
    }

    ScratchFolder folder;
    std::string command_file;
};

TEST_F(CommandFile, WritesTheEighteenByteExampleThenConfirms)
{
    CapturedOutput output;
    scan::save_to_file({"buy,0.01", "sell,2"});
    EXPECT_EQ(read_file(command_file), "buy,0.01\r\nsell,2\r\n");
    EXPECT_EQ(read_file(command_file).size(), 18u);
    EXPECT_EQ(output.out(), confirmation_line("['buy,0.01', 'sell,2']"));
    EXPECT_EQ(output.err(), "");
}

TEST_F(CommandFile, SingleLine)
{
    CapturedOutput output;
    scan::save_to_file({"closesell,-1e3"});
    EXPECT_EQ(read_file(command_file), "closesell,-1e3\r\n");
    EXPECT_EQ(output.out(), confirmation_line("['closesell,-1e3']"));
}

TEST_F(CommandFile, NoFolderChosenPrintsTheNoCommandLineAndOpensNothing)
{
    // Run in the scratch folder so that a file opened by a relative name
    // would show up there.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    scan::file_path.clear();
    CapturedOutput output;
    scan::save_to_file({"buy,1"});
    std::filesystem::current_path(before);
    EXPECT_EQ(output.out(), std::string(scan::no_command_line) + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(CommandFile, EmptyListLeavesAMissingFileMissing)
{
    CapturedOutput output;
    scan::save_to_file({});
    EXPECT_EQ(output.out(), std::string(scan::no_command_line) + "\n");
    EXPECT_FALSE(std::filesystem::exists(command_file));
}

TEST_F(CommandFile, EmptyListLeavesAnExistingFileAlone)
{
    write_file(command_file, "sell,2\r\n");
    CapturedOutput output;
    scan::save_to_file({});
    EXPECT_EQ(output.out(), std::string(scan::no_command_line) + "\n");
    EXPECT_EQ(read_file(command_file), "sell,2\r\n");
}

TEST_F(CommandFile, ShorterRewriteLeavesNoOldBytes)
{
    write_file(command_file, "closelongshort,123456789\r\nclosesell,987654321\r\n");
    CapturedOutput output;
    scan::save_to_file({"buy,1"});
    EXPECT_EQ(read_file(command_file), "buy,1\r\n");
}

TEST_F(CommandFile, SameListTwiceRewritesAndConfirmsTwice)
{
    CapturedOutput output;
    scan::save_to_file({"buy,1"});
    scan::save_to_file({"buy,1"});
    EXPECT_EQ(read_file(command_file), "buy,1\r\n");
    EXPECT_EQ(output.out(), confirmation_line("['buy,1']") + confirmation_line("['buy,1']"));
}

TEST_F(CommandFile, DuplicatesStayDuplicate)
{
    CapturedOutput output;
    scan::save_to_file({"buy,1", "buy,1"});
    EXPECT_EQ(read_file(command_file), "buy,1\r\nbuy,1\r\n");
    EXPECT_EQ(output.out(), confirmation_line("['buy,1', 'buy,1']"));
}

TEST_F(CommandFile, BlanksAfterTheCommaAreWrittenAsReadAndShownEscaped)
{
    CapturedOutput output;
    scan::save_to_file({"sell,\t2", "buy, 1", "buy,\u00a01", "sell,\r3"});
    EXPECT_EQ(read_file(command_file), "sell,\x09" "2\r\nbuy,\x20" "1\r\nbuy,\xc2\xa0" "1\r\nsell,\r3\r\n");
    EXPECT_EQ(output.out(), confirmation_line("['sell,\\t2', 'buy, 1', 'buy,\\xa01', 'sell,\\r3']"));
}

TEST_F(CommandFile, DigitsOfOtherScriptsInAUtf8CharacterSet)
{
    CapturedOutput output;
    scan::save_to_file({"sell,\u0661\u0662"});
    EXPECT_EQ(read_file(command_file), "sell,\xd9\xa1\xd9\xa2\r\n");
    EXPECT_EQ(output.out(), confirmation_line("['sell,\u0661\u0662']"));
}

TEST_F(CommandFile, DeletedFolderFailsWithoutAConsoleLine)
{
    std::filesystem::remove(folder.path());
    CapturedOutput output;
    try {
        scan::save_to_file({"buy,1"});
        FAIL() << "no error";
    } catch (const bridge::SystemError& error) {
        EXPECT_EQ(error.error_number(), ENOENT);
        EXPECT_EQ(std::string(error.what()),
                  "cannot open file '" + command_file + "' for writing: No such file or directory");
    }
    EXPECT_EQ(output.out(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.path())) << "the folder was created";
}

TEST_F(CommandFile, FolderInTheFilesPlaceFailsCleanly)
{
    std::filesystem::create_directory(command_file);
    CapturedOutput output;
    try {
        scan::save_to_file({"buy,1"});
        FAIL() << "no error";
    } catch (const bridge::SystemError& error) {
        EXPECT_EQ(error.error_number(), EISDIR);
        EXPECT_EQ(std::string(error.what()), "cannot open file '" + command_file + "' for writing: Is a directory");
    }
    EXPECT_EQ(output.out(), "");
    EXPECT_TRUE(std::filesystem::is_directory(command_file));
    EXPECT_TRUE(std::filesystem::is_empty(command_file));
}

TEST_F(CommandFile, FullDiskFailsWithoutAConsoleLine)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    scan::file_path = "/dev/full";
    CapturedOutput output;
    try {
        scan::save_to_file({"buy,1"});
        FAIL() << "no error";
    } catch (const bridge::SystemError& error) {
        EXPECT_EQ(error.error_number(), ENOSPC);
        EXPECT_EQ(std::string(error.what()), "cannot write file '/dev/full': No space left on device");
    }
    EXPECT_EQ(output.out(), "");
}

TEST_F(CommandFile, UnencodableLineAfterAGoodOneLeavesTheGoodLine)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr); // ASCII only
    write_file(command_file, "closelongshort,1\r\nclosesell,2\r\n");
    CapturedOutput output;
    try {
        scan::save_to_file({"buy,1", "sell,\u0661\u0662", "buy,3"});
        FAIL() << "no error";
    } catch (const bridge::EncodeError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot encode character U+0661 in position 5 in the character set ANSI_X3.4-1968");
    }
    EXPECT_EQ(read_file(command_file), "buy,1\r\n");
    EXPECT_EQ(output.out(), "");
}

TEST_F(CommandFile, UnencodableFirstLineLeavesAnEmptyFile)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    write_file(command_file, "sell,2\r\n");
    CapturedOutput output;
    EXPECT_THROW(scan::save_to_file({"buy,\u00a01"}), bridge::EncodeError);
    EXPECT_EQ(read_file(command_file), "");
    EXPECT_EQ(output.out(), "");
}

TEST_F(CommandFile, OpenFailureWinsOverAnUnencodableLine)
{
    // The file is opened before any line goes in: with no folder there is
    // nothing to write the good lines into, and the open's error is the one
    // that counts.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::filesystem::remove(folder.path());
    CapturedOutput output;
    EXPECT_THROW(scan::save_to_file({"buy,1", "sell,\u0661"}), bridge::SystemError);
    EXPECT_EQ(output.out(), "");
}

TEST(CommandFileBytes, EncodesEachLineWithCrLf)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const scan::CommandFileBytes all = scan::encode_command_lines({"buy,0.01", "sell,2"});
    EXPECT_EQ(all.bytes, "buy,0.01\r\nsell,2\r\n");
    EXPECT_FALSE(all.unencodable);

    const scan::CommandFileBytes cut = scan::encode_command_lines({"buy,1", "buy,\u30001", "sell,2"});
    EXPECT_EQ(cut.bytes, "buy,1\r\n");
    ASSERT_TRUE(cut.unencodable);
    EXPECT_THROW(std::rethrow_exception(cut.unencodable), bridge::EncodeError);
}

} // namespace
