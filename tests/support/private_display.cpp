/*
 * Runs a separate Xvfb server for a test, and programs that draw on it. The PrivateDisplay
 * constructor walks through the display numbers until try_start gets a server that reports itself
 * ready over a pipe. Its name then goes to a ChildProgram, or through make_default() into this
 * process's environment. Both classes hold a process id that is positive only while there is a
 * child to end, and their destructors terminate and reap that child.
 */
#include "support/private_display.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

const char* const xvfb = "/usr/bin/Xvfb";

// Display numbers kept for these tests, away from the test run's shared
// display and from the ones developers start by hand. Several test
// processes run at once, so each takes the first number that is free.
constexpr int first_number = 500;
constexpr int last_number = 999;

// Either trace is enough to call a number taken: for 500 these are /tmp/.X500-lock and
// /tmp/.X11-unix/X500. Another process may still take the number after this check, so try_start
// has the final say.
bool lock_exists(int number)
{
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0;
}

// Reads the display number that Xvfb writes once it is ready; false when
// the server ends first (the number was taken after all) or is too slow.
bool wait_until_ready(int fd)
{
    std::string answer;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Waits up to 20 seconds for each piece of the answer. A signal that interrupts the wait
        // starts it again.
        int n = poll(&p, 1, 20000);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        char buffer[32];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes mean that the write end has closed, which happens when the server ends
        // without reporting.
        if (got <= 0)
            return false;
        answer.append(buffer, static_cast<std::size_t>(got));
        // The number may arrive in pieces, and only the newline shows that it is complete. Its
        // value is not needed, as the caller chose the display.
        if (answer.find('\n') != std::string::npos)
            return true;
    }
}

} // namespace

bool PrivateDisplay::available()
{
    return access(xvfb, X_OK) == 0;
}

PrivateDisplay::PrivateDisplay(int width, int height, const std::vector<std::string>& extra_arguments, int depth)
{
    std::vector<std::string> arguments{"-screen", "0",
                                       std::to_string(width) + "x" + std::to_string(height) + "x"
                                           + std::to_string(depth),
                                       "-nolisten", "tcp", "-noreset"};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    // Numbers that look taken are passed over at first; later rounds try
    // them too, as Xvfb itself clears a lock left by a server that died.
    for (int round = 0; round < 3; ++round) {
        for (int number = first_number; number <= last_number; ++number) {
            // The first round skips numbers that look taken; rounds two and three try every
            // number. The first server that comes up ends the search.
            if ((round > 0 || !lock_exists(number)) && try_start(number, arguments))
                return;
        }
    }
    throw std::runtime_error("cannot start Xvfb on any display from :" + std::to_string(first_number) + " to :"
                             + std::to_string(last_number));
}

// Returns false when this number did not work out, so that the caller goes on to the next. It
// throws when no pipe or process can be made, since another number would not help.
bool PrivateDisplay::try_start(int number, const std::vector<std::string>& arguments)
{
    int ready[2];
    // Close-on-exec keeps both pipe ends out of the server. The copy made as descriptor 3 below
    // does not carry the flag, so that is the one the server writes to, as "-displayfd 3" tells
    // it.
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    std::string name = ":" + std::to_string(number);
    std::vector<std::string> words{xvfb, name, "-displayfd", "3"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, xvfb, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, a server that died would never show up as end of
    // file, and each such number would cost the full timeout.
    close(ready[1]);
    if (failed != 0) {
        close(ready[0]);
        throw std::runtime_error("cannot start " + std::string(xvfb));
    }
    bool up = wait_until_ready(ready[0]);
    close(ready[0]);
    if (!up) {
        // The server may be slow rather than dead, so it is told to stop before being reaped;
        // otherwise waitpid could block.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    // Stored only on success, so failed attempts leave nothing for the destructor to end.
    pid_ = pid;
    name_ = name;
    return true;
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

ChildProgram::ChildProgram(const std::string& display_name, const std::vector<std::string>& words)
{
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (auto& word : copy)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string display = "DISPLAY=" + display_name;
    std::vector<char*> env;
    // Drops the inherited DISPLAY so that the one added below is the only one. The other entries
    // are borrowed pointers into this process's environment.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0)
            env.push_back(*e);
    env.push_back(display.data());
    env.push_back(nullptr);

    char error_file[] = "/tmp/bridge-test-program-XXXXXX";
    int error_fd = mkstemp(error_file);
    if (error_fd < 0)
        throw std::runtime_error("cannot make a file for the error stream of " + words.front());
    error_file_ = error_file;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, error_fd, 2);
    int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(error_fd);
    // The destructor does not run for an object whose constructor throws, so the file is removed
    // here.
    if (failed != 0) {
        unlink(error_file_.c_str());
        throw std::runtime_error("cannot start " + words.front());
    }
}

bool ChildProgram::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child has just been reaped and its id may be reused, so it is forgotten to keep the
        // destructor from signalling a stranger.
        pid_ = -1;
        return false;
    }
    return true;
}

// The file stays until the destructor, so the text can still be read after the program has ended.
std::string ChildProgram::error_output() const
{
    std::ifstream in(error_file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ChildProgram::~ChildProgram()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!error_file_.empty())
        unlink(error_file_.c_str());
}

bool ChildProgram::installed(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// Replaces a DISPLAY that is already set. Only connections opened and children started afterwards
// see the change.
void PrivateDisplay::make_default() const
{
    setenv("DISPLAY", name_.c_str(), 1);
}

} // namespace testing_support
