// The command-file writer on real files in a scratch folder.

#include "scan/command_file.hpp"

#include "core/error.hpp"
#include "support/captured_output.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <exception>
#include <filesystem>
#include <functional>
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

// Lists that are written: the file holds each line as read, ended by CR LF,
// and one confirmation line follows each write. Each case starts in a
// folder of its own.
TEST_F(CommandFile, WritesEachLineAndConfirms)
{
    struct Case {
        const char* what;
        // The command file before the first write; none when null.
        const char* before;
        Lines lines;
        int writes;
        std::string bytes;
        // The list as the confirmation line shows it.
        std::string notation;
    };
    const Case cases[] = {
        {"the eighteen-byte example", nullptr, {"buy,0.01", "sell,2"}, 1,
         "buy,0.01\r\nsell,2\r\n", "['buy,0.01', 'sell,2']"},
        {"a single line", nullptr, {"closesell,-1e3"}, 1, "closesell,-1e3\r\n", "['closesell,-1e3']"},
        {"a shorter rewrite leaves no old bytes", "closelongshort,123456789\r\nclosesell,987654321\r\n",
         {"buy,1"}, 1, "buy,1\r\n", "['buy,1']"},
        {"the same list twice rewrites and confirms twice", nullptr, {"buy,1"}, 2, "buy,1\r\n", "['buy,1']"},
        {"duplicates stay duplicate", nullptr, {"buy,1", "buy,1"}, 1, "buy,1\r\nbuy,1\r\n", "['buy,1', 'buy,1']"},
        {"blanks after the comma are written as read and shown escaped", nullptr,
         {"sell,\t2", "buy, 1", "buy,\u00a01", "sell,\r3"}, 1,
         "sell,\x09" "2\r\nbuy,\x20" "1\r\nbuy,\xc2\xa0" "1\r\nsell,\r3\r\n",
         "['sell,\\t2', 'buy, 1', 'buy,\\xa01', 'sell,\\r3']"},
        {"digits of other scripts in a UTF-8 character set", nullptr, {"sell,\u0661\u0662"}, 1,
         "sell,\xd9\xa1\xd9\xa2\r\n", "['sell,\u0661\u0662']"},
    };
    EXPECT_EQ(cases[0].bytes.size(), 18u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder place;
        const std::string file = place.file(scan::command_file_name);
        scan::file_path = file;
        if (c.before != nullptr)
            write_file(file, c.before);
        std::string out, err;
        {
            // Ended before the checks, so that their messages are not captured.
            CapturedOutput output;
            for (int i = 0; i < c.writes; ++i)
                scan::save_to_file(c.lines);
            out = output.out();
            err = output.err();
        }
        std::string confirmations;
        for (int i = 0; i < c.writes; ++i)
            confirmations += confirmation_line(c.notation);
        EXPECT_EQ(read_file(file), c.bytes);
        EXPECT_EQ(out, confirmations);
        EXPECT_EQ(err, "");
    }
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

// A file that cannot be opened or written: the system's error passes on
// with the path, no console line is printed, and nothing is made in the
// file's place. Each case starts in a folder of its own.
TEST_F(CommandFile, FailuresPassOnWithoutAConsoleLine)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Prepares the folder and returns the command file's path.
        std::function<std::string(const fs::path& folder)> prepare;
        int error_number;
        // The message is `before_path`, the path, then `after_path`.
        const char* before_path;
        const char* after_path;
        // What the folder and the path hold afterwards.
        std::function<void(const fs::path& folder, const std::string& path)> check;
    };
    const Case cases[] = {
        {"the folder deleted",
         [](const fs::path& folder) {
             fs::remove(folder);
             return (folder / scan::command_file_name).string();
         },
         ENOENT, "cannot open file '", "' for writing: No such file or directory",
         [](const fs::path& folder, const std::string&) {
             EXPECT_FALSE(fs::exists(folder)) << "the folder was created";
         }},
        {"a folder in the file's place",
         [](const fs::path& folder) {
             fs::create_directory(folder / scan::command_file_name);
             return (folder / scan::command_file_name).string();
         },
         EISDIR, "cannot open file '", "' for writing: Is a directory",
         [](const fs::path&, const std::string& path) {
             EXPECT_TRUE(fs::is_directory(path));
             EXPECT_TRUE(fs::is_empty(path));
         }},
        // A device that refuses every write (disk full).
        {"a full disk", [](const fs::path&) { return std::string("/dev/full"); }, ENOSPC,
         "cannot write file '", "': No space left on device", [](const fs::path&, const std::string&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder place;
        const std::string path = c.prepare(place.path());
        if (path == "/dev/full" && !fs::exists(path)) {
            ADD_FAILURE() << "no /dev/full to make a write fail";
            continue;
        }
        scan::file_path = path;
        std::exception_ptr failure;
        std::string out;
        {
            // Ended before the checks, so that their messages are not captured.
            CapturedOutput output;
            try {
                scan::save_to_file({"buy,1"});
            } catch (...) {
                failure = std::current_exception();
            }
            out = output.out();
        }
        try {
            if (failure)
                std::rethrow_exception(failure);
            ADD_FAILURE() << "no error";
        } catch (const bridge::SystemError& error) {
            EXPECT_EQ(error.error_number(), c.error_number);
            EXPECT_EQ(std::string(error.what()), c.before_path + path + c.after_path);
        }
        EXPECT_EQ(out, "");
        c.check(place.path(), path);
    }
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
