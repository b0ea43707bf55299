// platform::run_to_end with /bin/sh as the child program.

#include "core/error.hpp"
#include "platform/process.hpp"
#include "scoped_env.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::write_file;

namespace {

platform::FinishedProcess shell(const std::string& script)
{
    return platform::run_to_end({"/bin/sh", "-c", script});
}

int open_descriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// True when this process has no child left, not even a zombie.
bool no_children()
{
    int status;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(RunToEnd, ExitStatus)
{
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 7", 7},
        {"exit 255", 255},
        {"kill -TERM $$", -SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(shell(c.script).exit_status, c.status);
    }
}

TEST(RunToEnd, KeepsTheErrorOutputAndDropsTheOutput)
{
    platform::FinishedProcess finished = shell("echo out; printf 'err\\n\\0001\\n' >&2; echo more out");
    EXPECT_EQ(finished.exit_status, 0);
    EXPECT_EQ(finished.error_output, std::string("err\n\0" "1\n", 7));
}

TEST(RunToEnd, DrainsBothStreamsTogether)
{
    // Each stream gets far more than a pipe holds, in turns: reading one
    // stream to its end before the other would stall the child.
    const char* script = "for i in 1 2 3 4; do"
                         " yes o | head -c 262144;"
                         " yes e | head -c 262144 >&2;"
                         " done";
    platform::FinishedProcess finished = shell(script);
    EXPECT_EQ(finished.exit_status, 0);
    EXPECT_EQ(finished.error_output.size(), 4u * 262144);
}

TEST(RunToEnd, StandardInputIsClosedAtOnce)
{
    // cat would wait for ever on an input that stays open.
    platform::FinishedProcess finished = shell("cat >&2; echo end >&2");
    EXPECT_EQ(finished.error_output, "end\n");
}

TEST(RunToEnd, InheritsEnvironmentAndCurrentFolder)
{
    ocr_tests::ScopedEnv env_;
    env_.set("BRIDGE_RUN_TO_END_PROBE", "value with blanks");
    platform::FinishedProcess finished = shell("printf '%s|' \"$BRIDGE_RUN_TO_END_PROBE\" >&2; /bin/pwd >&2");
    EXPECT_EQ(finished.error_output, "value with blanks|" + fs::canonical(fs::current_path()).string() + "\n");
}

TEST(RunToEnd, ArgumentsArePassedAsTheyAre)
{
    // No shell sees these: blanks, quotes and $ reach the program unchanged.
    platform::FinishedProcess finished =
        platform::run_to_end({"/bin/sh", "-c", "printf '<%s>' \"$@\" >&2", "sh", "a b", "'q'", "$HOME", ""});
    EXPECT_EQ(finished.error_output, "<a b><'q'><$HOME><>");
}

TEST(RunToEnd, ProgramsThatCannotStart)
{
    ScratchFolder folder;
    write_file(folder.file("plain-file"), "");
    write_file(folder.file("not-executable"), "#!/bin/sh\n");
    ::chmod(folder.file("not-executable").c_str(), 0644);
    write_file(folder.file("not-a-program"), "just words\n");
    ::chmod(folder.file("not-a-program").c_str(), 0755);

    struct Case {
        std::string path;
        int error_number;
    };
    const Case cases[] = {
        {folder.file("missing"), ENOENT},
        {folder.file("missing-folder") + "/program", ENOENT},
        {folder.file("plain-file") + "/program", ENOTDIR},
        {folder.file("not-executable"), EACCES},
        {folder.str(), EACCES},
        {folder.file("not-a-program"), ENOEXEC},
        {"sh", ENOENT}, // no search of PATH
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            platform::run_to_end({c.path});
            ADD_FAILURE() << "started";
        } catch (const bridge::SystemError& error) {
            EXPECT_EQ(error.error_number(), c.error_number);
            EXPECT_EQ(std::string(error.what()), "cannot start '" + c.path + "': " + std::strerror(c.error_number));
        }
    }
}

TEST(RunToEnd, LeavesNoDescriptorAndNoChildBehind)
{
    shell("exit 0"); // lets the runtime open what it opens once
    const int before = open_descriptors();
    for (int i = 0; i < 20; ++i) {
        shell("echo out; echo err >&2; exit 1");
        EXPECT_THROW(platform::run_to_end({"/nonexistent/program"}), bridge::SystemError);
    }
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_TRUE(no_children());
}

TEST(RunToEnd, ChildGetsNoDescriptorOfOurs)
{
    // The child holds its three standard streams and whatever this process
    // itself inherited without close-on-exec (the test runner's own); none
    // of the pipes that run_to_end opens.
    std::set<std::string> expected = {"0", "1", "2"};
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            expected.insert(entry.path().filename().string());
    }
    platform::FinishedProcess finished = shell("exec >&2; ls /proc/$$/fd; true");
    std::set<std::string> held;
    std::istringstream lines(finished.error_output);
    for (std::string line; std::getline(lines, line);)
        held.insert(line);
    EXPECT_EQ(held, expected);
}

} // namespace
