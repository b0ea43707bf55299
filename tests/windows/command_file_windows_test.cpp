// The files the bridge writes for the Expert Advisor, on Windows: the
// command file in the ANSI code page with CR LF, and the connect step's
// 43 files, in a folder whose name is Vietnamese.

#include "core/error.hpp"
#include "setup/connect_step.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "scan/command_file.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"
#include "support/windows_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <windows.h>

namespace {

using testing_support::ScratchFolder;

class MqlFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        windows_testing::make_folder(scratch_.str() + "\\Thư mục MT5");
        windows_testing::make_folder(folder_);
        // As the chooser answers: forward slashes, then the Windows join.
        std::string answer = folder_;
        std::replace(answer.begin(), answer.end(), '\\', '/');
        scan::file_path = platform::join_path(answer, scan::command_file_name);
        setup::file_names = setup::extra_file_names();
    }
    void TearDown() override { scan::file_path.clear(); }

    ScratchFolder scratch_;
    std::string folder_ = scratch_.str() + "\\Thư mục MT5\\Tệp lệnh";
    std::string command_file_ = folder_ + "\\1_commands.txt";
};

TEST_F(MqlFolder, TheCommandFileGetsCrLfLinesAndTheLineIsPrinted)
{
    testing_support::CapturedOutput output;
    scan::save_to_file({"buy,0.01", "sell,2"});
    EXPECT_EQ(testing_support::read_file(command_file_), "buy,0.01\r\nsell,2\r\n");
    EXPECT_EQ(output.out(), "EA đã thực hiện lệnh ['buy,0.01', 'sell,2'], lệnh sẽ không bị lặp lại\r\n");
}

TEST_F(MqlFolder, ALineTheCodePageLacksStopsTheFileAfterTheLinesBeforeIt)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "for the code page 1252";
    testing_support::CapturedOutput output;
    EXPECT_THROW(scan::save_to_file({"buy,0.01", "sell,\xe1\xbb\x87", "long,1"}), bridge::EncodeError);
    EXPECT_EQ(testing_support::read_file(command_file_), "buy,0.01\r\n");
    EXPECT_EQ(output.out(), "");
    // A character of the code page is written as its byte.
    scan::save_to_file({"buy,\xc2\xa0" "1"});
    EXPECT_EQ(testing_support::read_file(command_file_), "buy,\xa0" "1\r\n");
}

TEST_F(MqlFolder, TheConnectStepWrites43FilesBesideEachOther)
{
    testing_support::write_file(command_file_, "buy,1\r\n");
    testing_support::CapturedOutput output;
    setup::create_file();
    EXPECT_EQ(output.out(), "EA đã được kết nối\r\nĐã kết nối MT5\r\n");
    EXPECT_EQ(testing_support::read_file(command_file_), "");
    std::vector<std::string> names = platform::list_folder(folder_);
    EXPECT_EQ(names.size(), 43u);
    for (const std::string& name : setup::file_names) {
        std::string content = testing_support::read_file(folder_ + "\\" + name);
        EXPECT_EQ(content.size(), 100u) << name;
        EXPECT_EQ(content.find_first_of("\r\n"), std::string::npos) << name;
    }
}

TEST_F(MqlFolder, ADriveRootKeepsTheFilesInTheRoot)
{
    // The folder part of "X:/1_commands.txt" is "X:/", not "X:".
    EXPECT_EQ(platform::folder_part(platform::join_path("D:/", scan::command_file_name)), "D:/");
    EXPECT_EQ(platform::folder_part(platform::join_path("D:\\", scan::command_file_name)), "D:\\");
}

} // namespace
