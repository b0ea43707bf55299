#include "platform/process.hpp"

#include "core/error.hpp"
#include "platform/posix/unique_fd.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {

namespace {

using posix::UniqueFd;

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

// A descriptor at 3 or above. If the bridge runs with one of its standard
// streams closed, pipe() can hand out 0, 1 or 2, and the child's dup2 onto
// those numbers would then overwrite one pipe end with another.
UniqueFd above_standard_streams(UniqueFd fd)
{
    if (fd.get() > 2)
        return fd;
    int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0)
        throw bridge::SystemError(errno, "cannot create a pipe for the child program");
    return UniqueFd(moved);
}

// Both ends close on exec: the child gets only the copies that the spawn's
// file actions put on 0, 1 and 2, and no other child program started
// meanwhile inherits them.
Pipe make_pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw bridge::SystemError(errno, "cannot create a pipe for the child program");
    UniqueFd read_end(fds[0]);
    UniqueFd write_end(fds[1]);
    return Pipe{above_standard_streams(std::move(read_end)), above_standard_streams(std::move(write_end))};
}

class SpawnFileActions {
public:
    SpawnFileActions()
    {
        if (int error = ::posix_spawn_file_actions_init(&actions_))
            throw bridge::SystemError(error, "cannot prepare the child program's streams");
    }
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    void put_on(int fd, int target)
    {
        if (int error = ::posix_spawn_file_actions_adddup2(&actions_, fd, target))
            throw bridge::SystemError(error, "cannot prepare the child program's streams");
    }
    const posix_spawn_file_actions_t* get() const noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes()
    {
        if (int error = ::posix_spawnattr_init(&attributes_))
            throw bridge::SystemError(error, "cannot prepare the child program's attributes");
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // The child starts with no signal blocked and with SIGPIPE at its
    // default action: both are inherited across exec, and a toolkit or
    // library in this process may have changed them for itself.
    void reset_signals()
    {
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        int error = ::posix_spawnattr_setsigmask(&attributes_, &none);
        if (error == 0)
            error = ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        if (error == 0)
            error = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (error != 0)
            throw bridge::SystemError(error, "cannot prepare the child program's attributes");
    }
    const posix_spawnattr_t* get() const noexcept { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int waitpid_retrying(pid_t pid, int* status) noexcept
{
    int result;
    do {
        result = ::waitpid(pid, status, 0);
    } while (result < 0 && errno == EINTR);
    return result;
}

// A started child program, reaped exactly once. If the normal path did not
// get to wait for it (an error while reading its streams), the destructor
// kills and reaps it, so that no zombie and no orphan is left behind.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int ignored;
            waitpid_retrying(pid_, &ignored);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit status, or minus the number of the signal that ended it.
    int wait(const std::string& program)
    {
        int status = 0;
        int result = waitpid_retrying(pid_, &status);
        pid_ = -1;
        if (result < 0)
            throw bridge::SystemError(errno, "cannot wait for '" + program + "'");
        if (WIFSIGNALED(status))
            return -WTERMSIG(status);
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_;
};

// Reads the child's standard output and error output at the same time
// until both have ended: the output is dropped, the error output returned.
// Reading only one of them at a time could leave the child blocked on a
// full pipe of the other.
std::string drain(UniqueFd& output, UniqueFd& error_output)
{
    std::string kept;
    char buffer[65536];
    while (output.is_open() || error_output.is_open()) {
        pollfd fds[2] = {{output.get(), POLLIN, 0}, {error_output.get(), POLLIN, 0}};
        // poll() passes over entries with a negative descriptor, so an
        // ended stream simply drops out.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw bridge::SystemError(errno, "cannot wait for the child program's output");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            UniqueFd& stream = i == 0 ? output : error_output;
            ssize_t n = ::read(stream.get(), buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                throw bridge::SystemError(errno, "cannot read the child program's output");
            }
            if (n == 0)
                stream.reset();
            else if (i == 1)
                kept.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return kept;
}

} // namespace

FinishedProcess run_to_end(const std::vector<std::string>& argv)
{
    if (argv.empty())
        throw bridge::SystemError("cannot start a program without a name");

    Pipe input = make_pipe();
    Pipe output = make_pipe();
    Pipe error_output = make_pipe();

    SpawnFileActions actions;
    actions.put_on(input.read_end.get(), STDIN_FILENO);
    actions.put_on(output.write_end.get(), STDOUT_FILENO);
    actions.put_on(error_output.write_end.get(), STDERR_FILENO);
    SpawnAttributes attributes;
    attributes.reset_signals();

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // posix_spawn, not posix_spawnp: the path is used as given, with no
    // search of PATH. glibc reports a failed exec as the call's result, so
    // a missing program shows here as ENOENT.
    pid_t pid = -1;
    int error = ::posix_spawn(&pid, argv[0].c_str(), actions.get(), attributes.get(), args.data(), environ);
    if (error != 0)
        throw bridge::SystemError(error, "cannot start '" + argv[0] + "'");
    Child child(pid);

    // The child holds its own copies now. Closing ours of the write ends
    // lets the reads below see the end of the streams; closing the input
    // at once gives the child an empty standard input.
    input.read_end.reset();
    input.write_end.reset();
    output.write_end.reset();
    error_output.write_end.reset();

    FinishedProcess finished;
    finished.error_output = drain(output.read_end, error_output.read_end);
    finished.exit_status = child.wait(argv[0]);
    return finished;
}

} // namespace platform
