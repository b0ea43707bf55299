#include "platform/console.hpp"

#include "core/error.hpp"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// Writes all of `bytes` to `fd`; returns 0 or the errno of the failure.
int write_all(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

void prepare_console()
{
    // A standard stream that the bridge was started without must not be
    // taken over by the next file or connection opened (the X display, an
    // image file), or a console line would land there. A read-only
    // /dev/null keeps its place, and writes to it fail as they should.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int placeholder = ::open("/dev/null", O_RDONLY);
            if (placeholder >= 0 && placeholder != fd) {
                ::dup2(placeholder, fd);
                ::close(placeholder);
            }
        }
    }
    std::setlocale(LC_ALL, "");
    // A pipe whose reader has gone must fail the write that meets it, not
    // end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void print_line(std::string_view line)
{
    std::string out;
    out.reserve(line.size() + 1);
    out.append(line);
    out += '\n';
    if (int error = write_all(STDOUT_FILENO, out); error != 0)
        throw bridge::SystemError(error, "cannot write to standard output");
}

void print_error(std::string_view text) noexcept
{
    (void)write_all(STDERR_FILENO, text);
}

} // namespace platform
