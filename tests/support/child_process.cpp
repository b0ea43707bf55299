/*
 * Starts a program with its streams redirected and lets a test poll for its output or its end. The
 * constructor builds the environment and the descriptor actions, then spawns; the waiting methods
 * reread the output files from the start each time. The exit status is collected once and kept in
 * status_, on which running(), the waits and the destructor all rely.
 */
#include "support/child_process.hpp"

#include "support/scratch_folder.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

// mkstemp fills in the X characters in place and creates the file, so the spawn actions can open
// it without O_CREAT.
std::string temp_name(const char* what)
{
    std::string pattern = "/tmp/bridge-child-" + std::string(what) + "-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return pattern;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& changes,
                           Output output)
    : out_path_(temp_name("out")), err_path_(temp_name("err"))
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const auto& change : changes) {
        std::string name = change.substr(0, change.find('='));
        // Comparing with the "=" included keeps longer names apart: for "PATH=/x" the five
        // characters "PATH=" must match, so "PATHS=1" stays. A change without "=" is used whole as
        // the name and is only removed.
        std::erase_if(environment, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            environment.push_back(change);
    }
    std::vector<char*> env_pointers, arg_pointers;
    for (auto& e : environment)
        env_pointers.push_back(e.data());
    env_pointers.push_back(nullptr);
    // The spawn call wants writable char pointers, so the arguments are copied. Pointers are taken
    // once the vector is complete, as growth could move the strings.
    std::vector<std::string> args = argv;
    for (auto& a : args)
        arg_pointers.push_back(a.data());
    arg_pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipe_ends[2] = {-1, -1};
    switch (output) {
    case Output::ToFile:
        posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_TRUNC, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Output::BrokenPipe:
        if (::pipe(pipe_ends) != 0)
            throw std::runtime_error("pipe failed");
        ::close(pipe_ends[0]); // the reader is gone before the child starts
        // The child's writes to this pipe fail, or raise SIGPIPE if it has not changed the
        // default.
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
        break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_TRUNC, 0);
    int error = posix_spawn(&pid_, arg_pointers[0], &actions, nullptr, arg_pointers.data(), env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_ends[1] >= 0)
        ::close(pipe_ends[1]);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess()
{
    // No status means the child has not been reaped, so the process id is still its own. After
    // reaping, the system may give that id to another process, which must not be killed.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    ::unlink(out_path_.c_str());
    ::unlink(err_path_.c_str());
}

// Checks before looking at the clock, so a limit of 0 still makes one check. Later calls return
// the stored status, since a child can be reaped only once.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status;
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // An exit with 3 gives 3, and an end by SIGKILL gives -9.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ChildProcess::running()
{
    return !wait_for_exit(std::chrono::milliseconds(0)).has_value();
}

std::string ChildProcess::out() const
{
    return read_file(out_path_);
}

std::string ChildProcess::err() const
{
    return read_file(err_path_);
}

bool ChildProcess::wait_for_output(const std::string& text, std::chrono::milliseconds limit, int count)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (count_of(out(), text) < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

ChildProcess::Watch ChildProcess::wait_for_output_or_error(const std::string& text, std::chrono::milliseconds limit,
                                                           int count)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The error stream first: output that comes with a report still
        // ends the wait on the report.
        std::string error = err();
        int seen = count_of(out(), text);
        if (!error.empty())
            return {false, "the program reported an error after " + std::to_string(seen) + " of " +
                               std::to_string(count) + ":\n" + error};
        if (seen >= count)
            return {true, ""};
        // A false answer from running() means status_ has been set, so it can be read here.
        if (!running())
            return {false, "the program ended (status " + std::to_string(*status_) + ") after " +
                               std::to_string(seen) + " of " + std::to_string(count)};
        if (std::chrono::steady_clock::now() >= deadline)
            return {false, "no more after " + std::to_string(limit.count() / 1000) + " s: " + std::to_string(seen) +
                               " of " + std::to_string(count)};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int count_of(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa". The needle must not be empty, as the
    // search moves on by its length.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace testing_support
